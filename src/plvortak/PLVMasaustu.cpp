/*
 * Finds applications through their desktop entries and starts them. Sistem::konum() turns an
 * identifier into an entry path, and the other methods take that path and read the entry afresh
 * through oku() and ayristir(), so nothing is cached between calls. To launch, baslat() passes the
 * Exec value to execGenislet(), which splits it first and expands field codes afterwards, then
 * starts the program detached. PLVSistem::etkin() hands out this backend unless setEtkin() has put
 * another in its place.
 */
#include "plvortak/PLVMasaustu.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace PLVMasaustu {

namespace {

// How long the scheme's registered handler may take to be named.
constexpr int kSorguSuresiMs = 3000;

// Undoes the escapes of a string value in one pass, before any Exec quoting is read. An unknown
// pair such as \" keeps its backslash, because parcala() still needs it.
QString kacisCoz(QStringView deger)
{
    QString out;
    out.reserve(deger.size());
    for (qsizetype i = 0; i < deger.size(); ++i) {
        const QChar c = deger.at(i);
        // A lone backslash at the end has nothing to escape and is kept as it is.
        if (c != u'\\' || i + 1 >= deger.size()) {
            out += c;
            continue;
        }
        const QChar n = deger.at(++i);
        switch (n.unicode()) {
        case 's': out += u' '; break;
        case 'n': out += u'\n'; break;
        case 't': out += u'\t'; break;
        case 'r': out += u'\r'; break;
        case '\\': out += u'\\'; break;
        default:
            // Not a string escape: left for the Exec quoting rules to read.
            out += u'\\';
            out += n;
        }
    }
    return out;
}

// Splits an Exec value into arguments by its quoting rules; none when malformed.
std::optional<QStringList> parcala(const QString& exec)
{
    QStringList args;
    QString cur;
    // Tells an argument in progress from the gap between two, so a run of blanks adds no empty
    // arguments: "a  b" gives "a" and "b".
    bool inArg = false;
    bool inQuote = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (inQuote) {
            // Inside quotes a backslash takes the next character literally, so \" does not close
            // the quote.
            if (c == u'\\') {
                if (i + 1 >= exec.size())
                    return std::nullopt;
                cur += exec.at(++i);
            } else if (c == u'"') {
                inQuote = false;
            } else {
                cur += c;
            }
        } else if (c == u' ' || c == u'\t' || c == u'\n') {
            if (inArg)
                args << cur;
            cur.clear();
            inArg = false;
        } else if (c == u'"') {
            // A quote may open in the middle of an argument: a"b c"d gives the single argument "ab
            // cd".
            inQuote = true;
            inArg = true;
        } else if (c == u'\\') {
            if (i + 1 >= exec.size())
                return std::nullopt;
            cur += exec.at(++i);
            inArg = true;
        } else {
            cur += c;
            inArg = true;
        }
    }
    if (inQuote)
        return std::nullopt;
    if (inArg)
        args << cur;
    return args;
}

// Gives a file URL's local path for %f and %F. Other URLs have no path and pass through unchanged.
QString dosyaIcin(const QString& url)
{
    const QUrl u(url);
    return u.isLocalFile() ? u.toLocalFile() : url;
}

// An entry without a Type is accepted as an application; one with another type, such as Link, is
// not.
bool uygulamaGirdisi(const Girdi& g)
{
    const QString tur = g.deger(u"Type"_s);
    return tur.isEmpty() || tur == u"Application"_s;
}

} // namespace

std::optional<Girdi> ayristir(const QByteArray& metin, const QString& dosya)
{
    Girdi g;
    g.dosya = dosya;
    bool grupta = false;
    bool bulundu = false;
    const QStringList satirlar = QString::fromUtf8(metin).split(u'\n');
    for (QString satir : satirlar) {
        if (satir.endsWith(u'\r'))
            satir.chop(1);
        // The trimmed copy serves only to classify the line. The value is cut from the untrimmed
        // line, so its trailing blanks survive.
        const QString kirpik = satir.trimmed();
        if (kirpik.isEmpty() || kirpik.startsWith(u'#'))
            continue;
        if (kirpik.startsWith(u'[')) {
            // Any other group header switches reading off, so the Exec of an action group further
            // down cannot be mistaken for the main one.
            grupta = kirpik == u"[Desktop Entry]"_s;
            bulundu = bulundu || grupta;
            continue;
        }
        if (!grupta)
            continue;
        const qsizetype esit = satir.indexOf(u'=');
        // Skips lines without "=" and lines that begin with it, which have no key.
        if (esit <= 0)
            continue;
        const QString anahtar = satir.left(esit).trimmed();
        // The first occurrence of a key wins. A localised key such as "Name[tr]" is a different
        // key and is stored under its full text.
        if (anahtar.isEmpty() || g.anahtarlar.contains(anahtar))
            continue;
        QStringView deger = QStringView(satir).mid(esit + 1);
        while (!deger.isEmpty() && (deger.front() == u' ' || deger.front() == u'\t'))
            deger = deger.mid(1);
        g.anahtarlar.insert(anahtar, kacisCoz(deger));
    }
    // Fails only when the group header is missing; a group with no keys still gives an entry.
    if (!bulundu)
        return std::nullopt;
    return g;
}

std::optional<Girdi> oku(const QString& dosya)
{
    QFile f(dosya);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Desktop entries are small; a huge file is not one.
    if (f.size() > 1024 * 1024)
        return std::nullopt;
    return ayristir(f.readAll(), dosya);
}

QString surumAnahtari()
{
    return QStringLiteral(PLV_VERSION_KEY);
}

// Splitting comes before expansion, so blanks or quotes in a URL can never create extra arguments.
// With two URLs, "app --open %u" gives app, --open and the first URL; "app %U" gives app and both;
// plain "app" also gets both, added at the end.
std::optional<QStringList> execGenislet(const QString& exec, const QStringList& urller, const Girdi& girdi)
{
    const auto parcalar = parcala(exec);
    if (!parcalar || parcalar->isEmpty())
        return std::nullopt;
    // The program is the entry's own text: a field code there would let a URL
    // or a name pick what runs.
    if (QString(parcalar->first()).remove(u"%%"_s).contains(u'%'))
        return std::nullopt;
    QStringList out;
    // Set as soon as a URL code is seen, even with no URLs to insert, and decides whether they are
    // appended at the end.
    bool urlAlindi = false;
    for (const QString& arg : *parcalar) {
        // Only a %U or %F that stands alone can grow into several arguments. Inside a longer
        // argument the loop below inserts just the first URL.
        if (arg == u"%U"_s || arg == u"%F"_s) {
            for (const QString& u : urller)
                out << (arg == u"%F"_s ? dosyaIcin(u) : u);
            urlAlindi = true;
            continue;
        }
        // Alone, %i becomes two arguments, or none without an icon. Within other text it becomes
        // the bare Icon value.
        if (arg == u"%i"_s) {
            const QString icon = girdi.deger(u"Icon"_s);
            if (!icon.isEmpty())
                out << u"--icon"_s << icon;
            continue;
        }
        QString yeni;
        // Stays true while the argument has held nothing but codes other than %%. It lets a code
        // that expands to nothing vanish instead of leaving an empty argument.
        bool sadeceKod = true;
        for (qsizetype i = 0; i < arg.size(); ++i) {
            if (arg.at(i) != u'%') {
                yeni += arg.at(i);
                sadeceKod = false;
                continue;
            }
            if (i + 1 >= arg.size())
                return std::nullopt;
            const QChar kod = arg.at(++i);
            switch (kod.unicode()) {
            case '%': yeni += u'%'; sadeceKod = false; break;
            case 'u': case 'U':
                if (!urller.isEmpty()) yeni += urller.first();
                urlAlindi = true;
                break;
            case 'f': case 'F':
                if (!urller.isEmpty()) yeni += dosyaIcin(urller.first());
                urlAlindi = true;
                break;
            case 'c': yeni += girdi.deger(u"Name"_s); break;
            case 'k': yeni += girdi.dosya; break;
            case 'i': yeni += girdi.deger(u"Icon"_s); break;
            case 'd': case 'D': case 'n': case 'N': case 'v': case 'm': break;
            default: return std::nullopt;
            }
        }
        // With no URLs, "%u" disappears but "--file=%u" remains as "--file=", since it has text of
        // its own.
        if (!yeni.isEmpty() || !sadeceKod)
            out << yeni;
    }
    if (!urlAlindi)
        out << urller;
    // Callers may take the first element as the program without checking again.
    if (out.isEmpty() || out.first().isEmpty())
        return std::nullopt;
    return out;
}

QString Sistem::kendiKimligi() const
{
    QString id = QGuiApplication::desktopFileName();
    // The desktop file name may be set with or without its suffix; 8 is the length of ".desktop".
    if (id.endsWith(u".desktop"_s))
        id.chop(8);
    return id;
}

std::optional<QString> Sistem::kendiSurumu() const
{
    const QString v = QCoreApplication::applicationVersion();
    if (v.isEmpty())
        return std::nullopt;
    return v;
}

std::optional<QString> Sistem::konum(const QString& bundleID) const
{
    // A slash would turn the identifier into a path leading out of the applications folders.
    if (bundleID.isEmpty() || bundleID.contains(u'/'))
        return std::nullopt;
    const QString ad = bundleID + u".desktop"_s;
    for (const QString& klasor : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        QString aday = klasor + u'/' + ad;
        // The exact name is tried first because it needs no listing; only when it is missing is
        // the folder searched for a name that differs in case.
        if (!QFileInfo(aday).isFile()) {
            aday.clear();
            const QStringList adlar = QDir(klasor).entryList({u"*.desktop"_s}, QDir::Files);
            for (const QString& n : adlar) {
                if (n.compare(ad, Qt::CaseInsensitive) == 0) {
                    aday = klasor + u'/' + n;
                    break;
                }
            }
        }
        if (aday.isEmpty())
            continue;
        const auto g = oku(aday);
        // An entry that cannot be read or is not an application does not end the search; the next
        // folder is tried.
        if (!g || !uygulamaGirdisi(*g))
            continue;
        // A hidden entry stands for a removed application and masks the rest.
        if (g->deger(u"Hidden"_s) == u"true"_s)
            return std::nullopt;
        return aday;
    }
    return std::nullopt;
}

std::optional<QString> Sistem::surum(const QString& konum) const
{
    const auto g = oku(konum);
    // A missing key means no version is known. A key that is present but empty gives an empty
    // string instead.
    if (!g || !g->anahtarlar.contains(surumAnahtari()))
        return std::nullopt;
    return g->deger(surumAnahtari());
}

QIcon Sistem::simge(const QString& konum) const
{
    const auto g = oku(konum);
    if (!g)
        return {};
    const QString icon = g->deger(u"Icon"_s);
    if (icon.isEmpty())
        return {};
    // Icon holds either an absolute file path or a name to look up in the icon theme.
    if (QFileInfo(icon).isAbsolute())
        return QIcon(icon);
    return QIcon::fromTheme(icon);
}

bool Sistem::baslat(const QString& konum, const QStringList& urller)
{
    const auto g = oku(konum);
    if (!g)
        return false;
    auto args = execGenislet(g->deger(u"Exec"_s), urller, *g);
    if (!args)
        return false;
    QString program = args->takeFirst();
    // A bare program name is searched for in PATH, and comes back empty when it is not found. A
    // name with a slash is used as written.
    if (!program.contains(u'/'))
        program = QStandardPaths::findExecutable(program);
    if (program.isEmpty())
        return false;
    QString calismaKlasoru = g->deger(u"Path"_s);
    // A working folder that does not exist is ignored, so it cannot stop the launch; the new
    // process then inherits the current one.
    if (!calismaKlasoru.isEmpty() && !QFileInfo(calismaKlasoru).isDir())
        calismaKlasoru.clear();
    // Success means that the process started, not that it accepted the URLs.
    return QProcess::startDetached(program, *args, calismaKlasoru);
}

bool Sistem::ileAc(const QString& url, const QString& konum)
{
    return baslat(konum, {url});
}

bool Sistem::uygulamayiAc(const QString& konum)
{
    return baslat(konum, {});
}

bool Sistem::varsayilanlaAc(const QString& url)
{
    static const QRegularExpression semaBicimi(u"^([A-Za-z][A-Za-z0-9+.-]*):"_s);
    const auto m = semaBicimi.match(url);
    if (!m.hasMatch())
        return false;
    // xdg-open answers success even when nothing handles the scheme, so the
    // registered handler is asked for first, and must be an entry we can find.
    QProcess sorgu;
    sorgu.start(u"xdg-mime"_s, {u"query"_s, u"default"_s, u"x-scheme-handler/"_s + m.captured(1).toLower()});
    // This blocks the calling thread until the answer or the time limit. It also returns false
    // when xdg-mime could not be started.
    if (!sorgu.waitForFinished(kSorguSuresiMs)) {
        sorgu.kill();
        // Gives the killed process a moment to end before its QProcess object is destroyed.
        sorgu.waitForFinished(500);
        return false;
    }
    if (sorgu.exitStatus() != QProcess::NormalExit || sorgu.exitCode() != 0)
        return false;
    // Only the first line is used. No output means no handler and fails the suffix test below.
    QString isleyici = QString::fromUtf8(sorgu.readAllStandardOutput()).section(u'\n', 0, 0).trimmed();
    if (!isleyici.endsWith(u".desktop"_s))
        return false;
    isleyici.chop(8);
    // konum() expects the identifier without its suffix, and also turns down a handler whose entry
    // is hidden.
    if (!konum(isleyici))
        return false;
    return QProcess::startDetached(u"xdg-open"_s, {url});
}

void Sistem::sayfaAc(const QUrl& sayfa)
{
    if (sayfa.isValid())
        QProcess::startDetached(u"xdg-open"_s, {sayfa.toString(QUrl::FullyEncoded)});
}

} // namespace PLVMasaustu

namespace {
// Not owned: whoever sets it must keep the object alive for as long as it is set.
PLVSistem* g_etkin = nullptr;
}

PLVSistem& PLVSistem::etkin()
{
    static PLVMasaustu::Sistem gercek;
    // The real backend is created on the first call and kept, so setting null brings back the same
    // object.
    return g_etkin ? *g_etkin : gercek;
}

void PLVSistem::setEtkin(PLVSistem* sistem)
{
    g_etkin = sistem;
}
