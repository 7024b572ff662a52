#include "updater/Installation.h"

#include "language/Tr.h"
#include "platform/Bundle.h"
#include "updater/Fetch.h"
#include "updater/PathText.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QProcess>
#include <QSaveFile>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

using Error = Updater::UpdateError;

namespace {

const char* const kUnzip = "/usr/bin/unzip";
const char* const kSetsid = "/usr/bin/setsid";
const char* const kShell = "/bin/sh";

Error described(QString text)
{
    return {Error::Kind::Described, std::move(text)};
}

QString systemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The SHA-256 of a whole file as 64 lower-case hex digits, read through a
// memory mapping; runs on a worker. Empty with the reason when unreadable.
struct Digest {
    QString hex;
    QString error;
};

Digest digestOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, file.errorString()};
    const qint64 size = file.size();
    const uchar* data = size > 0 ? file.map(0, size) : nullptr;
    QByteArray read;
    if (size > 0 && !data) {
        // No mapping on this file system: read it whole instead.
        read = file.readAll();
        if (read.size() != size)
            return {{}, file.errorString()};
        data = reinterpret_cast<const uchar*>(read.constData());
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    static const unsigned char empty = 0;
    if (EVP_Digest(data ? data : &empty, size_t(size), digest, &length, EVP_sha256(), nullptr) != 1)
        return {{}, QStringLiteral("SHA-256")};
    return {QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex()), {}};
}

// The checks of the unpacked bundle; runs on a worker.
struct BundleCheck {
    bool sound = false;
    bool identityMatches = false;
};

BundleCheck checkBundle(const QString& bundle, const QString& version)
{
    BundleCheck out;
    // The archive's stored modes could leave the installed bundle writable by
    // other users, or hide a folder from the checks below.
    out.sound = Bundle::restrictModes(bundle) && Bundle::isSound(bundle);
    if (!out.sound)
        return out;
    const Bundle::Info info = Bundle::readInfo(bundle);
    // Text equality, not the version order: 1.4 and 1.4.0 differ here.
    out.identityMatches = info.readable && info.identifier == QStringLiteral(QUILLO_DOMAIN) && info.version == version;
    return out;
}

} // namespace

QByteArray Updater::replacementScript()
{
    // Paths come in only as arguments, never in the text. The flag tells the
    // rollback whether the running bundle was moved aside by this run: a
    // backup it did not make is never put back over the running bundle.
    return QByteArrayLiteral("#!/bin/sh\n"
                             "PID=\"$1\"; YENI=\"$2\"; HEDEF=\"$3\"; IS=\"$4\"\n"
                             "while kill -0 \"$PID\" 2>/dev/null; do sleep 0.2; done\n"
                             "rm -rf \"$HEDEF.eski\"; TASINDI=0\n"
                             "if mv -T \"$HEDEF\" \"$HEDEF.eski\" && TASINDI=1 && cp -a -T \"$YENI\" \"$HEDEF\"; then\n"
                             "  rm -rf \"$HEDEF.eski\"\n"
                             "else\n"
                             "  if [ \"$TASINDI\" = 1 ]; then rm -rf \"$HEDEF\"; mv -T \"$HEDEF.eski\" \"$HEDEF\"; fi\n"
                             "fi\n"
                             "setsid \"$HEDEF/quillo\" &\n"
                             "rm -rf \"$IS\"");
}

Installation::Installation(Updater& updater, Updater::Release release)
    : QObject(&updater)
    , m_updater(updater)
    , m_release(std::move(release))
{
}

Installation::~Installation() = default;

QString Installation::path(const char* name) const
{
    return m_work + QLatin1Char('/') + QLatin1String(name);
}

QString Installation::newBundle() const
{
    return path("acilan") + QLatin1Char('/') + QLatin1String(Bundle::kFolderName);
}

void Installation::start()
{
    // This copy must be a bundle in a folder we may change.
    const std::optional<QString> target = Bundle::mainPath();
    if (!target) {
        QDesktopServices::openUrl(Updater::downloadPage());
        fail(described(Tr::text("Bu kurulum kendini güncelleyemiyor; yeni sürüm indirme sayfasında.")));
        return;
    }
    m_target = QDir::cleanPath(QFileInfo(*target).absoluteFilePath());
    const QString folder = QFileInfo(m_target).absolutePath();
    if (!Bundle::folderWritable(folder)) {
        QDesktopServices::openUrl(Updater::downloadPage());
        fail(described(Tr::f("Bu hesapla %@ klasörüne yazılamıyor; yeni sürüm indirme sayfasında.", {pathText(folder)})));
        return;
    }
    // The address that is checked is the one that is fetched.
    const QUrl url(m_release.adres, QUrl::StrictMode);
    if (!url.isValid() || !Updater::allowed(url)) {
        fail(described(Tr::text("Geçersiz indirme adresi.")));
        return;
    }
    m_updater.setState(Updater::State::downloading(0));

    // A fresh private work folder: made here, by this user, for this run only.
    const QString temp = QDir::tempPath();
    m_work = temp + QStringLiteral("/quillo-guncelleme-")
        + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (!QDir().mkpath(temp) || ::mkdir(QFile::encodeName(m_work).constData(), 0700) != 0
        || ::chmod(QFile::encodeName(m_work).constData(), 0700) != 0) {
        fail(described(Tr::f("“%@” klasörü oluşturulamadı: %@", {pathText(m_work), systemReason()})));
        return;
    }
    download(url);
}

void Installation::download(const QUrl& url)
{
    m_partial = new QFile(path("indirilen.tmp"), this);
    if (!m_partial->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        fail(described(Tr::f("“%@” dosyasına yazılamadı: %@", {pathText(m_partial->fileName()), m_partial->errorString()})));
        return;
    }
    Fetch::Options options;
    options.idleTimeoutMs = m_updater.m_timeouts.archiveMs;
    // The size is not signed, but an archive longer than announced cannot
    // match its digest, and an endless body must not fill the disk.
    if (m_release.boyut) {
        options.maxBytes = std::max<qint64>(*m_release.boyut, 0);
        options.tooLarge = {Error::Kind::Checksum, {}};
    }
    options.sink = m_partial;
    m_fetch = new Fetch(m_updater.m_network, url, options, this);
    const std::optional<qint64> expected = m_release.boyut;
    connect(m_fetch, &Fetch::progress, this, [this, expected](qint64 received, qint64 total) {
        const qint64 whole = total > 0 ? total : expected.value_or(0);
        // A late report never overwrites a later state.
        if (whole <= 0 || !m_updater.m_state.is(Updater::State::Kind::Downloading))
            return;
        m_updater.setState(Updater::State::downloading(std::min(1.0, double(received) / double(whole))));
    });
    connect(m_fetch, &Fetch::finished, this, &Installation::downloaded);
}

void Installation::downloaded(const std::optional<Updater::UpdateError>& error)
{
    m_fetch->deleteLater();
    m_fetch = nullptr;
    std::optional<Updater::UpdateError> failure = error;
    if (!failure && !m_partial->flush())
        failure = described(Tr::f("“%@” dosyasına yazılamadı: %@", {pathText(m_partial->fileName()), m_partial->errorString()}));
    m_partial->close();
    if (!failure && !QFile::rename(m_partial->fileName(), path("Quillo.zip")))
        failure = described(Tr::f("“%@” dosyasına yazılamadı: %@", {pathText(path("Quillo.zip")), systemReason()}));
    if (failure) {
        // Nothing of a failed download stays behind.
        QFile::remove(m_partial->fileName());
        fail(*failure);
        return;
    }
    m_updater.setState(Updater::State::installing());

    auto* watcher = new QFutureWatcher<Digest>(this);
    connect(watcher, &QFutureWatcher<Digest>::finished, this, [this, watcher] {
        const Digest digest = watcher->result();
        watcher->deleteLater();
        digested(digest.hex, digest.error);
    });
    watcher->setFuture(QtConcurrent::run(digestOf, path("Quillo.zip")));
}

void Installation::digested(const QString& digest, const QString& readError)
{
    if (digest.isEmpty()) {
        fail(described(Tr::f("“%@” dosyası okunamadı: %@", {pathText(path("Quillo.zip")), readError})));
        return;
    }
    if (digest != m_release.sha256.toLower()) {
        fail({Error::Kind::Checksum, {}});
        return;
    }
    unpack();
}

void Installation::unpack()
{
    const QString target = path("acilan");
    if (::mkdir(QFile::encodeName(target).constData(), 0700) != 0) {
        fail(described(Tr::f("“%@” klasörü oluşturulamadı: %@", {pathText(target), systemReason()})));
        return;
    }
    m_unzip = new QProcess(this);
    m_unzip->setProgram(QString::fromLatin1(kUnzip));
    // Never "-:", so no entry is written outside the folder. And not "-q":
    // quiet, Debian's unzip drops the "../" of an entry and still ends with
    // status 0; it reports the skipped climb (status 1) only when it talks.
    // Its talk goes to the null device either way.
    m_unzip->setArguments({path("Quillo.zip"), QStringLiteral("-d"), target});
    // unzip also takes options from these variables, "-:" among them.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("UNZIP"));
    environment.remove(QStringLiteral("UNZIPOPT"));
    m_unzip->setProcessEnvironment(environment);
    // unzip asks on standard input when an entry comes twice; nobody answers.
    m_unzip->setStandardInputFile(QProcess::nullDevice());
    m_unzip->setStandardOutputFile(QProcess::nullDevice());
    m_unzip->setStandardErrorFile(QProcess::nullDevice());
    connect(m_unzip, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        unpacked(status == QProcess::NormalExit && code == 0);
    });
    connect(m_unzip, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return; // a crash is reported by finished()
        fail(described(Tr::f("“%@” başlatılamadı: %@", {pathText(QString::fromLatin1(kUnzip)), m_unzip->errorString()})));
    });
    m_unzip->start();
}

void Installation::unpacked(bool ok)
{
    if (!ok) {
        fail({Error::Kind::Tool, QStringLiteral("unzip")});
        return;
    }
    auto* watcher = new QFutureWatcher<BundleCheck>(this);
    connect(watcher, &QFutureWatcher<BundleCheck>::finished, this, [this, watcher] {
        const BundleCheck result = watcher->result();
        watcher->deleteLater();
        checked(result.sound, result.identityMatches);
    });
    watcher->setFuture(QtConcurrent::run(checkBundle, newBundle(), m_release.surum));
}

void Installation::checked(bool sound, bool identityMatches)
{
    if (!sound || !identityMatches) {
        fail({Error::Kind::Bundle, {}});
        return;
    }
    relaunch();
}

void Installation::relaunch()
{
    const QString script = path("degistir.sh");
    QSaveFile file(script);
    const QByteArray text = Updater::replacementScript();
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || !file.commit()) {
        fail(described(Tr::f("“%@” dosyasına yazılamadı: %@", {pathText(script), file.errorString()})));
        return;
    }
    QString error;
    const QStringList arguments = {QString::fromLatin1(kShell), script, QString::number(::getpid()), newBundle(),
                                   m_target, m_work};
    if (!m_updater.m_starter(QString::fromLatin1(kSetsid), arguments, &error)) {
        fail(described(Tr::f("“%@” başlatılamadı: %@", {pathText(QString::fromLatin1(kShell)), error})));
        return;
    }
    // The state stays `installing` while the program ends; the script takes over.
    end();
    m_updater.m_quit();
}

void Installation::fail(const Updater::UpdateError& error)
{
    m_updater.fail(error);
    end();
}

void Installation::end()
{
    if (m_unzip)
        m_unzip->disconnect(this);
    deleteLater();
}
