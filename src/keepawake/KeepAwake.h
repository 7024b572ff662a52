#pragma once

#include "platform/RunningApplications.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

class QTimer;

// Keeps the computer (and, when wanted, its display) awake: indefinitely, for
// a number of minutes, until an application quits or until the partial
// downloads in the Downloads folder are gone. It holds at most one power
// assertion, and ends the timed and conditional modes by itself, checking
// once a second. The mode is never stored; every launch starts off. Only
// keepDisplayOn is kept, under the setting "uyanikEkran". The assertion is
// asked for without waiting (PowerAssertion); one that the services refuse,
// or never grant, after it was asked for ends its mode as a failed creation
// does.
//
// Observable: each field has its own signal, sent only when a write changes
// the value; changed() follows any of them.
class KeepAwake : public QObject {
    Q_OBJECT
public:
    // Moments are whole milliseconds of the system clock, so that any end
    // moment a caller can ask for is representable (they saturate at the ends
    // of the range instead of wrapping).
    using Moment = std::chrono::time_point<std::chrono::system_clock, std::chrono::milliseconds>;

    class Mode {
    public:
        enum class Kind { Off, Indefinite, Until, UntilAppQuits, UntilDownloadsFinish };

        Mode() = default;
        static Mode off() { return Mode(); }
        static Mode indefinite() { return Mode(Kind::Indefinite); }
        static Mode until(Moment end);
        static Mode untilAppQuits(qint32 pid, const QString& name);
        static Mode untilDownloadsFinish() { return Mode(Kind::UntilDownloadsFinish); }

        Kind kind() const { return m_kind; }
        bool isOff() const { return m_kind == Kind::Off; }
        // The payloads; meaningful only for their own case.
        Moment end() const { return m_end; }
        qint32 pid() const { return m_pid; }
        QString name() const { return m_name; }

        // Same case and equal payloads (the end moment; both pid and name).
        bool operator==(const Mode& other) const;
        bool operator!=(const Mode& other) const { return !(*this == other); }

    private:
        explicit Mode(Kind kind) : m_kind(kind) {}
        Kind m_kind = Kind::Off;
        Moment m_end{};
        qint32 m_pid = 0;
        QString m_name;
    };

    // The power assertion's name (not localised) and the application it is held for.
    static const QString kAssertionName;
    static const QString kApplicationName;
    // The setting that keeps keepDisplayOn.
    static const QString kDisplaySetting;
    // Ticks in a row without a partial download that end untilDownloadsFinish.
    static constexpr qint64 kDownloadIdleLimit = 10;

    static KeepAwake& shared();

    // The program uses shared(); tests make instances of their own. The power
    // assertion and the running applications come from PowerAssertion::shared()
    // and RunningApplications::shared() at each use.
    explicit KeepAwake(QObject* parent = nullptr);
    ~KeepAwake() override;

    // The fields.
    Mode mode() const { return m_mode; }
    bool isOn() const { return !m_mode.isOff(); }
    bool keepDisplayOn() const { return m_keepDisplayOn; }
    uint32_t assertionID() const { return m_assertionID; }
    bool hasTimer() const { return m_timer != nullptr; }
    bool hasAppObserver() const { return m_appObserver != nullptr; }
    Moment now() const { return m_now; }
    qint64 downloadIdleTicks() const { return m_downloadIdleTicks; }

    // Stores the setting and, while on, applies the current mode again (a new
    // assertion of the fitting type, a fresh timer and idle count). Runs on
    // every write, equal or not.
    void setKeepDisplayOn(bool on);

    // Awake until the current time (read now) plus `minutes`; 0 or a negative
    // number ends at the first tick.
    void turnOn(qint64 minutes);
    // Awake until that application quits. An application without a name is
    // shown as "Uygulama". A process id of 0 or below is refused: nothing changes.
    void turnOnUntilQuit(const RunningApplication& application);
    void turnOnUntilDownloads();
    void turnOnIndefinitely();
    void turnOff();
    // Off when on, else indefinite.
    void toggle();

    // One line describing the current mode.
    QString statusText() const;

    // The partial downloads in the user's Downloads folder (top level, files
    // and folders, hidden ones too), by name in listing order. Empty when the
    // folder is unknown or cannot be listed.
    static QStringList activeDownloads();
    static QStringList activeDownloads(const QString& folder);
    // Whether a name ends in one of the partial-download extensions (any case).
    static bool isPartialDownloadName(const QString& name);

    // The once-a-second step, driven by the timer while a mode is active.
    // Public so that tests can step it without waiting.
    void tick();

    // For tests: the clock read for "the current time" (`now` restarts from
    // it), and the timer's interval (1000 ms).
    void setClock(std::function<Moment()> clock);
    void setTickInterval(int ms) { m_tickIntervalMs = ms; }

    // `base` plus `minutes`, saturated to the range of Moment.
    static Moment addMinutes(Moment base, qint64 minutes);
    // Whole seconds from `from` to `to`, cut toward zero, saturated.
    static qint64 secondsBetween(Moment from, Moment to);
    // The text for an `until` mode with `seconds` left.
    static QString remainingText(qint64 seconds);

signals:
    void modeChanged();
    void keepDisplayOnChanged();
    void assertionIDChanged();
    void timerChanged();
    void appObserverChanged();
    void nowChanged();
    void downloadIdleTicksChanged();
    // After any of the above.
    void changed();

private:
    void apply(const Mode& mode);
    void release();
    void setMode(const Mode& mode);
    void setAssertionID(uint32_t id);
    void setNow(Moment now);
    void setDownloadIdleTicks(qint64 ticks);
    Moment currentTime() const;

    Mode m_mode;
    bool m_keepDisplayOn = true;
    uint32_t m_assertionID = 0;
    QTimer* m_timer = nullptr;
    std::unique_ptr<QObject> m_appObserver;
    // The watched process was already gone when its mode was applied: the
    // next tick ends the mode even if another process has taken its number.
    bool m_appGoneAtApply = false;
    Moment m_now{};
    qint64 m_downloadIdleTicks = 0;

    std::function<Moment()> m_clock;
    int m_tickIntervalMs = 1000;
};
