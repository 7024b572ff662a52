/*
 * Runs the update cycle as a state machine: fetch the manifest, decode and verify it, compare its
 * version with the running one, and hand an offered release to Installation. A check starts in
 * check() and ends in finishCheck(), which decides the next state; install() goes on only from
 * Available. Views follow through signals sent when a value really changes. The automatic-check
 * setting, the time of the last verified check and an optional feed address live in Defaults, so
 * they outlast the process. While a download or installation is under way, checks neither start
 * nor touch the state.
 */
#include "updater/Updater.h"

#include "language/Tr.h"
#include "platform/Bundle.h"
#include "platform/Defaults.h"
#include "platform/MainThread.h"
#include "updater/Fetch.h"
#include "updater/Installation.h"
#include "updater/UpdateBuild.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <charconv>
#include <cmath>

namespace {

// The names under which the settings are stored; changing one makes existing installations lose
// that value.
const QString kAutoCheckKey = QStringLiteral("guncellemeOtomatik");
const QString kLastCheckKey = QStringLiteral("guncellemeSonDenetim");
const QString kFeedKey = QStringLiteral("guncellemeAdresi");

// 21,600,000 ms, well within the int that QTimer takes.
constexpr int kCheckIntervalMs = 21600 * 1000; // 6 hours
constexpr int kFirstCheckDelayMs = 4000;
// A manifest is a few hundred bytes; a body past this is not one.
constexpr qint64 kManifestLimit = 1 << 20;

// One piece of a version: an optional sign and ASCII digits within 64 bits;
// anything else counts as 0.
qint64 versionPiece(const QString& piece)
{
    // The explicit [0-9] admits ASCII digits only, so "12b" and an empty piece give 0.
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    if (!pattern.match(piece).hasMatch())
        return 0;
    QByteArray digits = piece.toLatin1();
    // std::from_chars accepts a leading minus but no plus.
    if (digits.startsWith('+'))
        digits.remove(0, 1);
    qint64 value = 0;
    const char* end = digits.constData() + digits.size();
    const auto [last, error] = std::from_chars(digits.constData(), end, value, 10);
    // A number beyond 64 bits reports an error and becomes 0, as does one that was not read to its
    // end.
    return error == std::errc() && last == end ? value : 0;
}

} // namespace

// State

Updater::State Updater::State::available(Release release)
{
    State state(Kind::Available);
    state.m_release = std::move(release);
    return state;
}

Updater::State Updater::State::downloading(double fraction)
{
    State state(Kind::Downloading);
    state.m_fraction = fraction;
    return state;
}

Updater::State Updater::State::failed(QString message)
{
    State state(Kind::Failed);
    state.m_message = std::move(message);
    return state;
}

// Decides whether setState() announces a change. Only the value belonging to the kind is compared,
// so two Downloading states with different fractions differ, while two Checking states are equal.
bool Updater::State::operator==(const State& other) const
{
    if (m_kind != other.m_kind)
        return false;
    switch (m_kind) {
    case Kind::Available:
        return m_release == other.m_release;
    case Kind::Downloading:
        return m_fraction == other.m_fraction; // false for NaN, as it should be
    case Kind::Failed:
        return m_message == other.m_message;
    default:
        return true;
    }
}

// The updater

Updater& Updater::shared()
{
    // Created on first use and never deleted, so the reference stays valid until the process ends.
    static Updater* instance = new Updater();
    return *instance;
}

Updater::Updater(QObject* parent)
    : QObject(parent)
    , m_lastCheck(Defaults::standard().dateValue(kLastCheckKey))
    , m_network(new QNetworkAccessManager(this))
{
    // Starts the program detached, so it can outlive this process, with no standard input to wait
    // on. `error` may be null and is written only when the start fails.
    m_starter = [](const QString& program, const QStringList& arguments, QString* error) {
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        process.setStandardInputFile(QProcess::nullDevice());
        if (process.startDetached())
            return true;
        if (error)
            *error = process.errorString();
        return false;
    };
    m_quit = [] { QCoreApplication::quit(); };
}

Updater::~Updater() = default;

void Updater::setState(const State& state)
{
    if (m_state == state)
        return;
    // Stored before the signal, because the connected slots read state() again.
    m_state = state;
    emit stateChanged();
}

void Updater::setBannerDismissed(bool dismissed)
{
    if (m_bannerDismissed == dismissed)
        return;
    m_bannerDismissed = dismissed;
    emit bannerDismissedChanged();
}

void Updater::setLastCheck(const std::optional<QDateTime>& date)
{
    if (m_lastCheck == date)
        return;
    m_lastCheck = date;
    emit lastCheckChanged();
}

void Updater::setStarterForTesting(Starter starter, std::function<void()> quit)
{
    m_starter = std::move(starter);
    m_quit = std::move(quit);
}

// Covers the download as well as the installation itself. check() tests it before starting, and
// finishCheck() tests it again when the answer arrives.
bool Updater::installing() const
{
    return m_state.is(State::Kind::Downloading) || m_state.is(State::Kind::Installing);
}

// Settings and scheduling

bool Updater::autoCheck() const
{
    return Defaults::standard().boolOr(kAutoCheckKey, true);
}

void Updater::setAutoCheck(bool on)
{
    // Stored first, since scheduleChecks() reads the setting back through autoCheck() and would
    // otherwise return.
    Defaults::standard().set(kAutoCheckKey, on);
    if (on) {
        scheduleChecks();
    } else if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
        // Cleared so that the next scheduleChecks() does not touch a timer already due for
        // deletion.
        m_timer = nullptr;
        emit timerChanged();
    }
}

void Updater::scheduleChecks()
{
    if (!autoCheck())
        return;
    // A repeated call replaces the running timer, so one interval timer exists at a time and its 6
    // hours start afresh.
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
    }
    m_timer = new QTimer(this);
    m_timer->setInterval(kCheckIntervalMs);
    connect(m_timer, &QTimer::timeout, this, [this] { MainThread::post([this] { check(false); }); });
    m_timer->start();
    emit timerChanged();
    // A precise timer: a coarse one may fire a little early, and the first
    // check waits its full 4 s.
    QTimer::singleShot(kFirstCheckDelayMs, Qt::PreciseTimer, this, [this] { check(false); });
}

// The check

void Updater::check(bool userInitiated, std::function<void()> done)
{
    // `done` is called even when the check is declined, so a caller waiting for it is not left
    // hanging.
    if (installing()) {
        if (done)
            done();
        return;
    }
    setState(State::checking());

    Fetch::Options options;
    options.idleTimeoutMs = m_timeouts.manifestMs;
    options.maxBytes = kManifestLimit;
    options.tooLarge = {UpdateError::Kind::Described,
                        Tr::f("Sürüm bilgisi okunamadı: %@", {Tr::text("yanıt 1 MB sınırını aşıyor")})};
    options.noCache = true;
    options.userAgent = "Quillo/" + currentVersion().toUtf8();
    auto* fetch = new Fetch(m_network, feedURL(), options, this);
    connect(fetch, &Fetch::finished, this, [this, fetch, userInitiated, done](std::optional<UpdateError> error) {
        // The fetch is still emitting its signal here, so it may only be deleted later; its body
        // stays readable for the rest of this handler.
        fetch->deleteLater();
        std::optional<Release> release;
        // The steps run in order and the first fault wins: transport, then decoding, then the
        // signature. When `error` is empty, `release` is therefore set and verified, which
        // finishCheck() relies on when it dereferences it.
        if (!error) {
            QString fault;
            release = Release::decode(fetch->body(), &fault);
            if (!release)
                error = UpdateError{UpdateError::Kind::Described, Tr::f("Sürüm bilgisi okunamadı: %@", {fault})};
            else if (!verify(*release))
                error = UpdateError{UpdateError::Kind::Signature, {}};
        }
        finishCheck(userInitiated, error, release);
        if (done)
            done();
    });
}

void Updater::finishCheck(bool userInitiated, const std::optional<UpdateError>& error,
                          const std::optional<Release>& release)
{
    // Any verified answer counts as a check, even if it offers nothing new or an installation has
    // begun meanwhile. A failed check leaves the old time in place.
    if (!error) {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        setLastCheck(now);
        Defaults::standard().set(kLastCheckKey, now);
    }
    // An installation that started while this check was out keeps its state:
    // an offer written over it would let a second installation start.
    if (installing())
        return;
    if (error) {
        // A failed automatic check returns quietly to Idle; only a user who asked sees the
        // message.
        setState(userInitiated ? State::failed(message(*error)) : State::idle());
        return;
    }
    // An equal or older release counts as up to date, so a downgrade is not offered.
    if (compare(release->surum, currentVersion()) <= 0) {
        setState(State::upToDate());
        return;
    }
    // The state changes before the banner flag. After an automatic check the flag keeps its value,
    // so a dismissed banner stays away; a check by the user brings it back.
    setState(State::available(*release));
    if (userInitiated)
        setBannerDismissed(false);
}

// The installation (the steps are in Installation.cpp)

void Updater::install()
{
    // A second click finds either another state or an existing installation and does nothing.
    // After fail() the state is Failed, so a check has to offer a release again first.
    if (!m_state.is(State::Kind::Available) || m_installation)
        return;
    m_installation = new Installation(*this, m_state.release());
    m_installation->start();
}

void Updater::fail(const UpdateError& error)
{
    setState(State::failed(message(error)));
}

// Addresses, versions and texts

QString Updater::currentVersion()
{
    return Bundle::runningVersion(QStringLiteral(QUILLO_VERSION));
}

QUrl Updater::defaultFeed()
{
    static const QUrl url(QStringLiteral("https://%1/quillo/surum.json").arg(UpdateBuild::host()), QUrl::StrictMode);
    return url;
}

QUrl Updater::downloadPage()
{
    static const QUrl url(QStringLiteral("https://%1/quillo/").arg(UpdateBuild::host()), QUrl::StrictMode);
    return url;
}

QUrl Updater::feedURL()
{
    // A stored address replaces the default only if it parses strictly and allowed() accepts it;
    // otherwise it is ignored without an error. It is read anew for each check, and a manifest
    // from it must pass the same verification.
    if (const std::optional<QString> text = Defaults::standard().stringValue(kFeedKey)) {
        const QUrl url(*text, QUrl::StrictMode);
        if (url.isValid() && allowed(url))
            return url;
    }
    return defaultFeed();
}

bool Updater::allowed(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    return url.scheme() == QLatin1String("http") && url.host() == QLatin1String("127.0.0.1");
}

int Updater::compare(const QString& a, const QString& b)
{
    // Empty parts are dropped, so "1..2" reads as "1.2".
    const QStringList left = a.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    const QStringList right = b.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    const qsizetype count = std::max(left.size(), right.size());
    for (qsizetype i = 0; i < count; ++i) {
        // Pieces are compared as numbers and missing ones count as 0: "1.10" is newer than "1.9",
        // and "1.2" equals "1.2.0". A piece that is no number is also 0, which makes "2.0-beta"
        // equal to "2.0".
        const qint64 x = i < left.size() ? versionPiece(left.at(i)) : 0;
        const qint64 y = i < right.size() ? versionPiece(right.at(i)) : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

QString Updater::message(const UpdateError& error)
{
    switch (error.kind) {
    case UpdateError::Kind::Server:
        return Tr::text("Güncelleme sunucusuna ulaşılamadı.");
    case UpdateError::Kind::Signature:
        return Tr::text("Sürüm bilgisi doğrulanamadı; güncelleme yapılmadı.");
    case UpdateError::Kind::Checksum:
        return Tr::text("İndirilen dosya bozuk; güncelleme yapılmadı.");
    case UpdateError::Kind::Bundle:
        return Tr::text("İndirilen paket beklenen Quillo sürümü değil.");
    case UpdateError::Kind::Tool:
        return Tr::f("Kurulum adımı başarısız (%@).", {error.detail});
    case UpdateError::Kind::Connection:
        return Tr::text("İnternet bağlantısı yok ya da sunucu yanıt vermedi.");
    case UpdateError::Kind::Described:
        // Described errors carry their finished text in `detail`, which is returned below
        // unchanged.
        break;
    }
    return error.detail;
}
