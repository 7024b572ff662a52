#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUuid>
#include <memory>
#include <optional>

// One entry of the clipboard history: a text, an image or a list of files,
// with its pin, the application it came from and its content hash.
struct ClipItem {
    enum class Kind { Text, Image, Files };

    QUuid id;
    Kind kind = Kind::Text;
    std::optional<QString> text;
    std::optional<QString> imageFile;
    std::optional<QStringList> paths;
    // Seconds since 2001-01-01 00:00:00 UTC.
    double date = 0;
    bool pinned = false;
    std::optional<QString> sourceApp;
    QString hash;

    // The one-line caption every list shows.
    QString title() const;
    // The start of the caption, for a row that shows one line of it: the
    // caption itself, or its first `maxChars` characters or so when it is
    // longer (so a huge text is never copied whole to draw a row). True in
    // `cut` when characters were left off.
    QString caption(qsizetype maxChars, bool* cut = nullptr) const;

    // All nine fields equal (the date exactly).
    bool operator==(const ClipItem& other) const;
    bool operator!=(const ClipItem& other) const { return !(*this == other); }

    static QString kindName(Kind kind);
    static std::optional<Kind> kindFromName(const QString& name);

    // Dates: seconds since 2001-01-01 UTC and back.
    static double referenceSeconds(const QDateTime& time);
    static QDateTime fromReferenceSeconds(double seconds);
    static double now();

    // An image file name is 24 lower-case hex digits and ".png"; nothing else
    // (no folder part, no "..") may name a file of the image folder.
    static bool isValidImageFile(const QString& name);

    // JSON form of one entry; compact, keys in field order.
    QByteArray toJson() const;
    // A list to the history file's array and back. Decoding fails as a whole
    // when the text is no JSON array or any element fails: a required key
    // ("id", "kind", "date", "pinned", "hash") missing, a wrong type, an
    // unknown kind or an identifier that is no UUID. Null and absent both
    // mean an absent optional field; unknown keys are ignored.
    static QByteArray encodeList(const QList<ClipItem>& items);
    static std::optional<QList<ClipItem>> decodeList(const QByteArray& json);

    // The search form of a text: fully case-folded after the user's locale
    // (CaseFold), in UTF-8, with accents and other marks kept.
    static QByteArray fold(QStringView text);

    // Values derived from the fields and kept with the entry: its JSON form
    // and its folded search text. Whoever changes a field calls touch().
    void touch() { m_derived.reset(); }
    const QByteArray& encoded() const;
    // The folded text of a text entry, or the folded caption of the others:
    // one copy per entry, made at its first search.
    const QByteArray& folded() const;
    // Whether the caption or the text holds `foldedNeedle` (folded, UTF-8,
    // without blanks at its ends, as the search trims its query). A text's
    // caption is not kept folded beside its text: it is the trimmed text
    // with " ⏎ " for each line break, so only a needle with a ⏎ in it can be
    // in the caption and not in the text, and that case reads the folded
    // text as the caption.
    bool matches(const QByteArray& foldedNeedle) const;

    // Whether `folded` (a folded text) read as its caption holds `needle`.
    static bool captionOfTextHolds(const QByteArray& folded, const QByteArray& needle);

private:
    struct Derived {
        QByteArray json;
        bool haveJson = false;
        QByteArray folded;
        bool haveFolded = false;
    };
    Derived& derived() const;
    mutable std::shared_ptr<Derived> m_derived;
};
