#include "keepawake/KeepAwake.h"

#include "language/Tr.h"
#include "platform/Defaults.h"
#include "platform/MainThread.h"
#include "platform/Paths.h"
#include "platform/PowerAssertion.h"

#include <QDir>
#include <QPointer>
#include <QTimer>
#include <limits>

using namespace std::chrono;

const QString KeepAwake::kAssertionName = QStringLiteral("Quillo: Uyanık Tut");
const QString KeepAwake::kApplicationName = QStringLiteral("Quillo");
const QString KeepAwake::kDisplaySetting = QStringLiteral("uyanikEkran");

namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 out = 0;
    if (__builtin_add_overflow(a, b, &out))
        return b > 0 ? kMax : kMin;
    return out;
}

} // namespace

// --- Mode ---

KeepAwake::Mode KeepAwake::Mode::until(Moment end)
{
    Mode m(Kind::Until);
    m.m_end = end;
    return m;
}

KeepAwake::Mode KeepAwake::Mode::untilAppQuits(qint32 pid, const QString& name)
{
    Mode m(Kind::UntilAppQuits);
    m.m_pid = pid;
    m.m_name = name;
    return m;
}

bool KeepAwake::Mode::operator==(const Mode& other) const
{
    if (m_kind != other.m_kind)
        return false;
    switch (m_kind) {
    case Kind::Until:
        return m_end == other.m_end;
    case Kind::UntilAppQuits:
        return m_pid == other.m_pid && m_name == other.m_name;
    default:
        return true;
    }
}

// --- KeepAwake ---

KeepAwake& KeepAwake::shared()
{
    static KeepAwake* instance = new KeepAwake();
    return *instance;
}

KeepAwake::KeepAwake(QObject* parent)
    : QObject(parent)
{
    // Absent, or holding anything but a Boolean, counts as on; nothing is written back.
    m_keepDisplayOn = Defaults::standard().boolValue(kDisplaySetting).value_or(true);
    m_now = currentTime();
}

KeepAwake::~KeepAwake()
{
    // Nothing outlives the controller: the assertion goes with it.
    release();
}

void KeepAwake::setClock(std::function<Moment()> clock)
{
    m_clock = std::move(clock);
    // As at creation: `now` starts from the clock in use.
    m_now = currentTime();
}

KeepAwake::Moment KeepAwake::currentTime() const
{
    if (m_clock)
        return m_clock();
    return time_point_cast<milliseconds>(system_clock::now());
}

KeepAwake::Moment KeepAwake::addMinutes(Moment base, qint64 minutes)
{
    qint64 ms = 0;
    // Past the range already: the farthest moment either way, whatever the base.
    if (__builtin_mul_overflow(minutes, qint64(60 * 1000), &ms))
        return minutes < 0 ? Moment::min() : Moment::max();
    return Moment(milliseconds(saturatingAdd(base.time_since_epoch().count(), ms)));
}

qint64 KeepAwake::secondsBetween(Moment from, Moment to)
{
    const qint64 a = to.time_since_epoch().count();
    const qint64 b = from.time_since_epoch().count();
    qint64 ms = 0;
    if (__builtin_sub_overflow(a, b, &ms))
        ms = a > b ? kMax : kMin;
    return ms / 1000; // C++ division cuts toward zero
}

// --- Field writes ---

void KeepAwake::setMode(const Mode& mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    emit modeChanged();
    emit changed();
}

void KeepAwake::setAssertionID(uint32_t id)
{
    if (m_assertionID == id)
        return;
    m_assertionID = id;
    emit assertionIDChanged();
    emit changed();
}

void KeepAwake::setNow(Moment now)
{
    if (m_now == now)
        return;
    m_now = now;
    emit nowChanged();
    emit changed();
}

void KeepAwake::setDownloadIdleTicks(qint64 ticks)
{
    if (m_downloadIdleTicks == ticks)
        return;
    m_downloadIdleTicks = ticks;
    emit downloadIdleTicksChanged();
    emit changed();
}

void KeepAwake::setKeepDisplayOn(bool on)
{
    if (m_keepDisplayOn != on) {
        m_keepDisplayOn = on;
        emit keepDisplayOnChanged();
        emit changed();
    }
    Defaults::standard().set(kDisplaySetting, on);
    if (isOn())
        apply(m_mode);
}

// --- Operations ---

void KeepAwake::turnOn(qint64 minutes)
{
    apply(Mode::until(addMinutes(currentTime(), minutes)));
}

void KeepAwake::turnOnUntilQuit(const RunningApplication& application)
{
    if (application.pid <= 0)
        return;
    const QString name = application.name.isEmpty() ? Tr::text("Uygulama") : application.name;
    apply(Mode::untilAppQuits(application.pid, name));
}

void KeepAwake::turnOnUntilDownloads()
{
    apply(Mode::untilDownloadsFinish());
}

void KeepAwake::turnOnIndefinitely()
{
    apply(Mode::indefinite());
}

void KeepAwake::turnOff()
{
    apply(Mode::off());
}

void KeepAwake::toggle()
{
    if (isOn())
        turnOff();
    else
        turnOnIndefinitely();
}

void KeepAwake::apply(const Mode& mode)
{
    const bool reapplied = m_mode == mode;
    release();
    setMode(mode);
    if (mode.isOff())
        return;

    const auto kind = m_keepDisplayOn ? PowerAssertion::Kind::PreventUserIdleDisplaySleep
                                      : PowerAssertion::Kind::PreventUserIdleSystemSleep;
    QPointer<KeepAwake> self(this);
    // The services may still refuse the assertion after it was asked for, or
    // never grant it: that ends the mode as a failed creation does. A loss of
    // an assertion given up already is stale.
    const auto lost = [self](uint32_t id) {
        if (self && id != 0 && self->m_assertionID == id)
            self->apply(Mode::off());
    };
    setAssertionID(PowerAssertion::shared().create(kind, kAssertionName, kApplicationName, lost));
    if (m_assertionID == 0) {
        setMode(Mode::off());
        return;
    }

    m_timer = new QTimer(this);
    m_timer->setInterval(m_tickIntervalMs);
    QPointer<QTimer> firing(m_timer);
    connect(m_timer, &QTimer::timeout, this, [self, firing] {
        MainThread::post([self, firing] {
            // A step posted by a timer that has since been dropped is stale.
            if (self && firing && self->m_timer == firing)
                self->tick();
        });
    });
    m_timer->start();
    emit timerChanged();
    emit changed();

    if (mode.kind() == Mode::Kind::UntilAppQuits) {
        // Looked at before the watch starts, so a process that ends in
        // between is seen by one or the other. Applying the same mode again
        // (a keepDisplayOn write) keeps what the first look found.
        m_appGoneAtApply = (reapplied && m_appGoneAtApply) || !RunningApplications::shared().isRunning(mode.pid());
        const Mode watched = mode;
        m_appObserver = RunningApplications::shared().watchExit(mode.pid(), [self, watched] {
            // The watch posts this as a step of its own; it only ends the mode it watched.
            if (self && self->m_mode == watched)
                self->apply(Mode::off());
        });
        emit appObserverChanged();
        emit changed();
    }
}

void KeepAwake::release()
{
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
        m_timer = nullptr;
        emit timerChanged();
        emit changed();
    }
    if (m_appObserver) {
        m_appObserver.reset();
        emit appObserverChanged();
        emit changed();
    }
    if (m_assertionID != 0) {
        PowerAssertion::shared().release(m_assertionID);
        setAssertionID(0);
    }
    setDownloadIdleTicks(0);
}

void KeepAwake::tick()
{
    setNow(currentTime());
    switch (m_mode.kind()) {
    case Mode::Kind::UntilDownloadsFinish:
        if (!activeDownloads().isEmpty()) {
            setDownloadIdleTicks(0);
        } else {
            setDownloadIdleTicks(m_downloadIdleTicks + 1);
            if (m_downloadIdleTicks >= kDownloadIdleLimit)
                apply(Mode::off());
        }
        break;
    case Mode::Kind::UntilAppQuits:
        if (m_appGoneAtApply || !RunningApplications::shared().isRunning(m_mode.pid()))
            apply(Mode::off());
        break;
    case Mode::Kind::Until:
        if (m_mode.end() <= m_now)
            apply(Mode::off());
        break;
    case Mode::Kind::Indefinite:
    case Mode::Kind::Off:
        break;
    }
}

// --- Texts and downloads ---

QString KeepAwake::remainingText(qint64 r)
{
    if (r < 0)
        return Tr::f("%d:%02d kaldı", {qlonglong(0), qlonglong(0)});
    if (r < 3600)
        return Tr::f("%d:%02d kaldı", {qlonglong(r / 60), qlonglong(r % 60)});
    return Tr::f("%d sa %02d dk kaldı", {qlonglong(r / 3600), qlonglong((r % 3600) / 60)});
}

QString KeepAwake::statusText() const
{
    switch (m_mode.kind()) {
    case Mode::Kind::Off:
        return Tr::text("Kapalı");
    case Mode::Kind::Indefinite:
        return Tr::text("Süresiz açık");
    case Mode::Kind::UntilDownloadsFinish:
        return Tr::f("İndirmeler bitene kadar (%d sürüyor)", {qlonglong(activeDownloads().size())});
    case Mode::Kind::UntilAppQuits:
        return Tr::f("%@ kapanana kadar", {m_mode.name()});
    case Mode::Kind::Until:
        return remainingText(secondsBetween(m_now, m_mode.end()));
    }
    return {};
}

bool KeepAwake::isPartialDownloadName(const QString& name)
{
    // The extension is what follows the last dot; a leading dot alone (a
    // hidden name such as ".part") marks no extension.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == name.size() - 1)
        return false;
    const QString extension = name.mid(dot + 1).toLower();
    static const QStringList partial = {
        QStringLiteral("download"), QStringLiteral("crdownload"), QStringLiteral("part"),
        QStringLiteral("partial"), QStringLiteral("opdownload"),
    };
    return partial.contains(extension);
}

QStringList KeepAwake::activeDownloads()
{
    return activeDownloads(Paths::downloads());
}

QStringList KeepAwake::activeDownloads(const QString& folder)
{
    if (folder.isEmpty())
        return {};
    const QDir dir(folder);
    const QStringList names = dir.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    QStringList out;
    for (const QString& name : names) {
        if (isPartialDownloadName(name))
            out.append(name);
    }
    return out;
}
