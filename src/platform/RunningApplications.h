#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QSocketNotifier;

// One running application: its process and the name to show for it (empty
// when it has none).
struct RunningApplication {
    qint32 pid = 0;
    QString name;

    bool operator==(const RunningApplication&) const = default;
};

// The applications running on this desktop, and notice of one of them exiting.
//
// Linux backend (X11RunningApplications): the applications are the processes
// that own a regular window among those the window manager lists (EWMH
// _NET_CLIENT_LIST with each window's _NET_WM_PID), each process once, by the
// first such window: one typed NORMAL (the first EWMH type in its
// _NET_WM_WINDOW_TYPE list) or untyped, and not marked SKIP_TASKBAR. Docks,
// panels, notifications, tool windows and processes with only a tray icon
// are left out, as programs without a place in the task bar. The name is the
// "Name" of the desktop entry matching that window's WM_CLASS when one is
// installed (its "Name[…]" in the user's language where it has one, as the
// desktop's own menus show it), else the WM_CLASS class, else the window
// title. Without X11 the list is empty.
// Exit watches use a pidfd (pidfd_open) on the process, so the exit is seen at
// once and a later process that reuses the number is never mistaken for it.
class RunningApplications {
public:
    virtual ~RunningApplications();

    // The regular applications, one entry a process, in window-list order.
    virtual QList<RunningApplication> list() const = 0;
    // Whether a live (not yet exited) process has this id.
    virtual bool isRunning(qint32 pid) const = 0;
    // Calls `exited` on the main thread once, as soon as process `pid` exits.
    // Dropping the returned watch cancels it. A process that is already gone
    // when the watch starts is not reported here (isRunning tells).
    virtual std::unique_ptr<QObject> watchExit(qint32 pid, std::function<void()> exited) = 0;

    // The program's backend, created on first use. Tests may install another
    // (the caller keeps ownership; nullptr restores the real one).
    static RunningApplications& shared();
    static void setShared(RunningApplications* applications);
};

class X11RunningApplications : public RunningApplications {
public:
    QList<RunningApplication> list() const override;
    bool isRunning(qint32 pid) const override;
    std::unique_ptr<QObject> watchExit(qint32 pid, std::function<void()> exited) override;

    // The name a desktop entry (its text) gives: its "Name[…]" for the first
    // of `locales` it has one for, each locale ("de_AT.UTF-8@euro") tried as
    // lang_COUNTRY@MODIFIER, lang_COUNTRY, lang@MODIFIER and lang; else its
    // "Name"; empty when it has none.
    static QString entryName(const QString& entry, const QStringList& locales);
    // The user's message locales as gettext reads them: LANGUAGE's list,
    // then the first of LC_ALL, LC_MESSAGES and LANG; "C" and "POSIX" left out.
    static QStringList messageLocales();
};

// The watch of one process through its pidfd; exposed for the backend only.
class ProcessExitWatch : public QObject {
    Q_OBJECT
public:
    ProcessExitWatch(qint32 pid, std::function<void()> exited);
    ~ProcessExitWatch() override;
    // False when no pidfd could be opened (the process is already gone).
    bool isWatching() const { return m_fd >= 0; }

private:
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    std::function<void()> m_exited;
};
