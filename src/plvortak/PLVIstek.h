#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

// A request received from a sibling application (the receiving side of the
// request URL described in PLVBaglanti.h). Values are read fully decoded; only
// "dosya" values that are absolute paths of existing files or folders are kept.
struct PLVIstek {
    QString yol;                   // the action word: the host, lower-cased
    std::optional<QString> kaynak; // the sender's slug, from the first "kaynak"
    QList<QUrl> dosyalar;          // file URLs, in the order sent

    // The sender's display name, when it is a catalogue row.
    std::optional<QString> kaynakAdi() const;

    // Reads `url` for the application whose scheme is `sema`; none when the
    // URL is for another scheme or does not parse.
    static std::optional<PLVIstek> oku(const QString& url, const QString& sema);
    static std::optional<PLVIstek> oku(const QUrl& url, const QString& sema);
};
