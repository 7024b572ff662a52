#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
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

    // The search form of a text: lower case after the user's locale, with
    // accents and other marks kept.
    static QString fold(const QString& text);

    // Values derived from the fields and kept with the entry: its JSON form
    // and its folded search texts. Whoever changes a field calls touch().
    void touch() { m_derived.reset(); }
    const QByteArray& encoded() const;
    // The folded caption and text in UTF-8 (a byte search is fast, and
    // finds a UTF-8 needle exactly where the text holds its characters).
    const QByteArray& foldedTitle() const;
    const QByteArray& foldedText() const;
    // Whether the folded caption or text holds `foldedNeedle` (UTF-8).
    bool matches(const QByteArray& foldedNeedle) const;

private:
    struct Derived {
        QByteArray json;
        bool haveJson = false;
        QByteArray title;
        QByteArray text;
        bool haveFolded = false;
    };
    Derived& derived() const;
    mutable std::shared_ptr<Derived> m_derived;
};
