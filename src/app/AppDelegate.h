#pragma once

#include <QObject>
#include <QPointer>

class AppInstance;
class QMenu;
class QTimer;
class StatusItem;

// Wires the program together at launch, owns the tray icon and its popover,
// and keeps the icon in step with keep-awake.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(AppInstance* instance, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The launch sequence.
    void applicationDidFinishLaunching();
    void togglePopover();
    void updateIcon();
    // A second launch without a URL (or a click on a launcher): front the
    // open editors, else start an area capture.
    void reopen();
    // On the way out: keep-awake off.
    void applicationWillTerminate();

    StatusItem* statusItem() const { return m_statusItem; }

private:
    AppInstance* m_instance = nullptr;
    StatusItem* m_statusItem = nullptr;
    QMenu* m_trayMenu = nullptr;
    QTimer* m_iconTimer = nullptr;
    bool m_terminated = false;
};
