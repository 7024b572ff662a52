#pragma once

#include "plvortak/PLVSistem.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Desktop entries (the freedesktop.org format) as the link library reads
// them: an application with identifier `id` is the entry "<id>.desktop" in the
// "applications" folder of the XDG data dirs, the first found winning; its
// version is the entry's key "X-PLV-Version" (the build setting PLV_VERSION_KEY).
namespace PLVMasaustu {

// The keys of an entry's [Desktop Entry] group, values unescaped (\s \n \t \r \\).
struct Girdi {
    QString dosya; // path of the entry
    QHash<QString, QString> anahtarlar;

    QString deger(const QString& anahtar) const { return anahtarlar.value(anahtar); }
};

// Reads the [Desktop Entry] group of an entry's text; none when it has none.
std::optional<Girdi> ayristir(const QByteArray& metin, const QString& dosya = {});
std::optional<Girdi> oku(const QString& dosya);

// The key that holds a sibling's version.
QString surumAnahtari();

// Splits an entry's Exec value into a program and its arguments and expands
// its field codes: %u %f (the first URL), %U %F (every URL, each an argument of
// its own), %i (--icon and the Icon value), %c (the name), %k (the entry's
// path), %% (a percent sign); the deprecated %d %D %n %N %v %m are dropped.
// When the line takes no URL code, the URLs follow as arguments of their own.
// None when the line is malformed: empty, an unterminated quote, a dangling
// backslash, an unknown field code or a field code in the program itself. Nothing here ever goes through a shell.
std::optional<QStringList> execGenislet(const QString& exec, const QStringList& urller, const Girdi& girdi);

// The real backend: desktop entries in the XDG data dirs, processes started
// directly, xdg-mime and xdg-open for the scheme's default handler.
class Sistem : public PLVSistem {
public:
    QString kendiKimligi() const override;
    std::optional<QString> kendiSurumu() const override;
    std::optional<QString> konum(const QString& bundleID) const override;
    std::optional<QString> surum(const QString& konum) const override;
    QIcon simge(const QString& konum) const override;
    bool ileAc(const QString& url, const QString& konum) override;
    bool uygulamayiAc(const QString& konum) override;
    bool varsayilanlaAc(const QString& url) override;
    void sayfaAc(const QUrl& sayfa) override;

private:
    bool baslat(const QString& konum, const QStringList& urller);
};

} // namespace PLVMasaustu
