/*
 * Checks against a live X server and window manager that fronted windows really become active. The
 * helpers read window properties straight from the server through xcb, so a test compares Qt's own
 * view of focus with what the window manager has published. The first test drives WindowManager
 * inside this process; the second starts the program as a child process and can see it only
 * through those properties. Focus changes arrive asynchronously, so each step waits for the
 * previous one to settle before it acts.
 */
#include "support/TestMain.h"

#include "app/WindowContent.h"
#include "system/WindowManager.h"
#include "platform/X11.h"

#include <QProcess>
#include <QWidget>
#include <xcb/xcb.h>

namespace {

// The window the window manager reports as active, from the root window.
uint32_t activeWindow()
{
    xcb_connection_t* c = X11::connection();
    // The length argument counts 32-bit units, so this asks for a single window id.
    auto cookie = xcb_get_property(c, 0, X11::rootWindow(), X11::atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    uint32_t window = 0;
    // An unset property still gives a reply, with an empty value; the length check keeps 0, which
    // no widget's id matches.
    if (reply && xcb_get_property_value_length(reply) >= 4)
        window = *static_cast<uint32_t*>(xcb_get_property_value(reply));
    // The caller owns an xcb reply, and free accepts the null of a failed request.
    free(reply);
    return window;
}

// Whether `widget` (its client window, or the frame around it) is the active window.
bool isActive(QWidget* widget)
{
    return widget && widget->isActiveWindow() && activeWindow() == uint32_t(widget->winId());
}

QList<uint32_t> windowList(uint32_t of, const char* property)
{
    xcb_connection_t* c = X11::connection();
    // Up to 1024 ids are read; a longer list is cut there.
    auto cookie = xcb_get_property(c, 0, of, X11::atom(property), XCB_ATOM_WINDOW, 0, 1024);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    QList<uint32_t> out;
    if (reply) {
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        // The length is in bytes: 12 bytes hold 3 ids.
        for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
            out << data[i];
    }
    free(reply);
    return out;
}

QString windowName(uint32_t window)
{
    xcb_connection_t* c = X11::connection();
    auto cookie = xcb_get_property(c, 0, window, X11::atom("_NET_WM_NAME"), X11::atom("UTF8_STRING"), 0, 256);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    QString name;
    if (reply)
        name = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)),
                                 xcb_get_property_value_length(reply));
    free(reply);
    return name;
}

// The titles of the managed windows on the server, ours and other processes'.
QStringList clientTitles()
{
    QStringList titles;
    // A window may vanish after the list was read; its name then comes back empty.
    for (uint32_t window : windowList(X11::rootWindow(), "_NET_CLIENT_LIST"))
        titles << windowName(window);
    return titles;
}

} // namespace

class WindowsX11Test : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A failure here makes QtTest skip the tests that follow.
        QVERIFY(X11::available());
        WindowContent::install();
    }

    void frontingRaisesAndFocuses()
    {
        QWidget other;
        other.setWindowTitle(QStringLiteral("other"));
        other.resize(900, 700);
        other.show();
        other.activateWindow();
        QTRY_VERIFY_WITH_TIMEOUT(isActive(&other), 10000);

        WindowManager& wm = WindowManager::shared();
        wm.showSettings();
        QWidget* settings = wm.window(QStringLiteral("ayarlar"));
        QTRY_VERIFY_WITH_TIMEOUT(isActive(settings), 10000);

        // Already open, behind another window: comes forward again.
        other.raise();
        other.activateWindow();
        QTRY_VERIFY_WITH_TIMEOUT(isActive(&other), 10000);
        wm.showSettings();
        QCOMPARE(wm.window(QStringLiteral("ayarlar")), settings);
        QTRY_VERIFY_WITH_TIMEOUT(isActive(settings), 10000);

        // An editor behind the other window.
        wm.showEditor(QImage(800, 600, QImage::Format_RGB32), 1.0);
        // constFirst needs a non-empty list, so the editor's key must be registered when
        // showEditor returns.
        QWidget* editor = wm.window(wm.keys().filter(QStringLiteral("duzenle-")).constFirst());
        QTRY_VERIFY_WITH_TIMEOUT(isActive(editor), 10000);
        other.raise();
        other.activateWindow();
        QTRY_VERIFY_WITH_TIMEOUT(isActive(&other), 10000);
        QVERIFY(wm.bringEditorsToFront());
        QTRY_VERIFY_WITH_TIMEOUT(isActive(editor), 10000);

        for (const QString& key : wm.keys())
            wm.close(key);
        QTRY_VERIFY_WITH_TIMEOUT(wm.keys().isEmpty(), 5000);
    }

    // The running program opens its onboarding window through the registry at
    // a first launch, focused.
    void programOpensOnboardingAtFirstLaunch()
    {
        QProcess quillo;
        quillo.setProcessChannelMode(QProcess::ForwardedChannels);
        quillo.start(QStringLiteral(QUILLO_BINARY), {});
        QVERIFY(quillo.waitForStarted(10000));
        // The window belongs to another process, so its title is looked up among the server's
        // clients.
        QTRY_VERIFY_WITH_TIMEOUT(clientTitles().contains(QStringLiteral("Hoş geldin")), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(windowName(activeWindow()), QStringLiteral("Hoş geldin"), 10000);
        quillo.terminate();
        // If an earlier check returns from the test, the QProcess destructor kills the child
        // instead.
        if (!quillo.waitForFinished(10000)) {
            quillo.kill();
            quillo.waitForFinished(5000);
        }
    }
};

QUILLO_TEST_MAIN(WindowsX11Test)
#include "test_windows_x11.moc"
