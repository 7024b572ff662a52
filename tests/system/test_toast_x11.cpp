/*
 * Proves on a real X server that a toast lets clicks through and leaves the focus alone. A
 * coloured window is placed under the spot where the toast appears, the screen is read back to
 * confirm that the toast is drawn over it, and a click is then injected at the toast's centre. The
 * window must receive that click and still be active. The order matters: without the pixel check,
 * a toast that was never drawn would pass as well.
 */
#include "support/TestMain.h"

#include "platform/X11.h"
#include "system/Toast.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {

// A plain window that counts the clicks it gets.
class Target : public QWidget {
public:
    QList<QPoint> presses;

protected:
    // Keeps screen coordinates, so a press can be compared directly with the point given to
    // clickAt().
    void mousePressEvent(QMouseEvent* event) override { presses << event->globalPosition().toPoint(); }
};

// A real click through the X server at a global position.
void clickAt(const QPoint& global)
{
    // Button events carry no position of their own and act where the pointer is, so the motion has
    // to come first. Its detail of 0 makes the coordinates absolute.
    xcb_connection_t* c = X11::connection();
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, X11::rootWindow(), int16_t(global.x()),
                        int16_t(global.y()), 0);
    xcb_test_fake_input(c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    // xcb buffers requests; without the flush the click might never reach the server while the
    // test waits for it.
    xcb_flush(c);
}

} // namespace

class ToastX11Test : public QObject {
    Q_OBJECT

private slots:
    // A failure here keeps the test functions from running at all, so clickAt() is never used
    // without XTEST.
    void initTestCase()
    {
        QVERIFY(X11::available());
        QVERIFY(X11::hasExtension("XTEST"));
    }

    void clicksReachTheWindowBelow()
    {
        Target below;
        below.setWindowTitle(QStringLiteral("below"));
        QPalette palette = below.palette();
        palette.setColor(QPalette::Window, QColor(10, 200, 30));
        below.setPalette(palette);
        below.setAutoFillBackground(true);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // 800 pixels wide around the middle of the screen and starting 20 below its top, so that
        // the toast, centred and 40 below the top, falls inside.
        below.setGeometry(area.x() + area.width() / 2 - 400, area.y() + 20, 800, 300);
        below.show();
        below.activateWindow();
        // Without this the focus check at the end would say nothing: the window has to be active
        // before the toast appears.
        QTRY_VERIFY_WITH_TIMEOUT(below.isActiveWindow(), 10000);

        Toast::show(QStringLiteral("Kopyalandı"), QStringLiteral("doc.on.doc"));
        QPointer<QWidget> toast = Toast::current();
        QVERIFY(toast);
        QTRY_VERIFY_WITH_TIMEOUT(toast->windowHandle() && toast->windowHandle()->isExposed(), 10000);
        const QRect frame = toast->frameGeometry();
        QVERIFY(below.frameGeometry().contains(frame));

        // The toast is really there, above the window: its centre does not show the window's colour.
        const QPoint centre = frame.center();
        // Window 0 means the whole screen, so the pixel is what the user sees and not the toast's
        // own drawing. It is polled because exposure does not guarantee that the painting has
        // arrived; the corner can then be read once.
        QTRY_VERIFY_WITH_TIMEOUT(
            QGuiApplication::primaryScreen()->grabWindow(0, centre.x(), centre.y(), 1, 1).toImage().pixelColor(0, 0)
                != QColor(10, 200, 30),
            10000);
        // Without a compositor its corners still show the window below, never black.
        const QColor corner =
            QGuiApplication::primaryScreen()->grabWindow(0, frame.x(), frame.y(), 1, 1).toImage().pixelColor(0, 0);
        QCOMPARE(corner, QColor(10, 200, 30));

        clickAt(centre);
        QTRY_COMPARE_WITH_TIMEOUT(below.presses.size(), 1, 10000);
        QCOMPARE(below.presses.constFirst(), centre);
        // And it never took the focus.
        QVERIFY(below.isActiveWindow());
        QVERIFY(!toast->isActiveWindow());
    }
};

QUILLO_TEST_MAIN(ToastX11Test)
#include "test_toast_x11.moc"
