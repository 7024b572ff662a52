// The floating panels on a real X server with a window manager and no
// compositing manager: rounded panels show what lies below at their corners,
// never black, and follow a compositing manager that comes and goes; tool
// tips show over panels that never take the focus.
#include "annotate/PinnedImage.h"
#include "language/Tr.h"
#include "platform/X11.h"
#include "shelf/Shelf.h"
#include "shelf/ShelfFiles.h"
#include "shelf/ShelfItem.h"
#include "shelf/ShelfPanel.h"
#include "shelf/ShelfView.h"
#include "support/FakeDragWatcher.h"
#include "support/TestMain.h"
#include "system/Toast.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QScreen>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {

const QColor kBelow(10, 200, 30);

QColor pixelAt(const QPoint& global)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage().pixelColor(0, 0);
}

// Moves the real pointer, in two steps so that the last one is a motion over
// the target whatever was under the pointer before.
void pointTo(const QPoint& global)
{
    xcb_connection_t* c = X11::connection();
    for (const QPoint& at : {global + QPoint(3, 3), global}) {
        xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, X11::rootWindow(), int16_t(at.x()),
                            int16_t(at.y()), 0);
        xcb_flush(c);
        QTest::qWait(0);
    }
}

// Where the X server has a window now (Qt's idea of it can lag behind the
// window manager's placement).
QRect onScreen(QWidget* window)
{
    xcb_connection_t* c = X11::connection();
    xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, xcb_window_t(window->winId()), X11::rootWindow(), 0, 0), nullptr);
    if (!at)
        return {};
    const QRect r(at->dst_x, at->dst_y, window->width(), window->height());
    free(at);
    return r;
}

// The window that shows a tool tip, while one is up.
QWidget* visibleToolTip()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->inherits("QTipLabel") && w->isVisible())
            return w;
    }
    return nullptr;
}

QUrl makeFile(const QString& name)
{
    const QString path = QuilloTest::root() + "/" + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    return QUrl::fromLocalFile(path);
}

} // namespace

class PanelsX11Test : public QObject {
    Q_OBJECT

    // A flat window under the panels, active, so that they are never the
    // active window themselves.
    QWidget m_below;
    FakeDragWatcher m_watcher;
    std::unique_ptr<Shelf> m_shelf;

    QWidget* open(const QString& which)
    {
        if (which == "shelf") {
            m_shelf->show();
            return m_shelf->panel();
        }
        if (which == "pinned shot") {
            QImage shot(300, 200, QImage::Format_RGB32);
            shot.fill(QColor(30, 60, 220));
            return PinnedImage::show(shot, 1.0);
        }
        Toast::show(QStringLiteral("Panoya kopyalandı"), QStringLiteral("doc.on.clipboard"));
        return Toast::current();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(X11::available());
        QVERIFY(X11::hasExtension("XTEST"));
        QVERIFY(!X11::compositing());
        QPalette palette = m_below.palette();
        palette.setColor(QPalette::Window, kBelow);
        m_below.setPalette(palette);
        m_below.setAutoFillBackground(true);
        m_below.setWindowTitle(QStringLiteral("below"));
        m_below.setWindowFlag(Qt::FramelessWindowHint);
        // Short of the whole screen, which the window manager would take for full-screen.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        m_below.setGeometry(area.adjusted(area.width() / 4, 0, -area.width() / 4, -40));
        m_below.show();
        m_below.activateWindow();
        QTRY_VERIFY_WITH_TIMEOUT(m_below.isActiveWindow(), 10000);
        m_shelf = std::make_unique<Shelf>(&m_watcher);
        m_shelf->add({makeFile("one.txt"), makeFile("two.txt")});
    }

    void cleanup()
    {
        m_shelf->hide();
        for (QWidget* pinned : PinnedImage::panels())
            pinned->close();
        pointTo(QPoint(5, 500));
        QToolTip::hideText();
        QTRY_VERIFY_WITH_TIMEOUT(!visibleToolTip(), 5000);
    }

    void cornersShowWhatLiesBelow_data()
    {
        QTest::addColumn<QString>("panel");
        QTest::newRow("shelf") << "shelf";
        QTest::newRow("pinned shot") << "pinned shot";
        QTest::newRow("toast") << "toast";
    }
    void cornersShowWhatLiesBelow()
    {
        QFETCH(QString, panel);
        QPointer<QWidget> shown = open(panel);
        QVERIFY(shown);
        QTRY_VERIFY_WITH_TIMEOUT(shown->windowHandle() && shown->windowHandle()->isExposed(), 10000);
        // Over the window below, wherever the window manager put it (under
        // load it may leave a pinned shot at the screen's corner).
        if (!m_below.geometry().contains(onScreen(shown))) {
            QPoint target = m_below.geometry().center() - QPoint(shown->width() / 2, shown->height() / 2);
            // A move to where Qt already thinks the panel is would be dropped.
            if (shown->pos() == target)
                target += QPoint(8, 8);
            shown->move(target);
        }
        QTRY_VERIFY_WITH_TIMEOUT(m_below.geometry().contains(onScreen(shown)), 5000);
        const QRect frame = onScreen(shown);
        // The middle of the top edge is the panel's own.
        const QPoint edge(frame.center().x(), frame.top() + 4);
        QTRY_VERIFY_WITH_TIMEOUT(pixelAt(edge) != kBelow, 10000);
        QVERIFY(pixelAt(edge) != QColor(Qt::black));
        // All four corners show the window below (once the window manager,
        // which frames the panel, has taken over its shape).
        for (const QPoint& corner : {frame.topLeft(), frame.topRight(), frame.bottomLeft(), frame.bottomRight()})
            QTRY_COMPARE_WITH_TIMEOUT(pixelAt(corner), kBelow, 5000);
    }

    // A compositing manager that starts: the cut goes, since it blends the
    // corners itself; when it stops, the cut is back.
    void followsACompositingManager()
    {
        QPointer<QWidget> pinned = open("pinned shot");
        QTRY_VERIFY_WITH_TIMEOUT(pinned->windowHandle() && pinned->windowHandle()->isExposed(), 10000);
        QVERIFY(!pinned->mask().isEmpty());

        xcb_connection_t* c = X11::connection();
        const xcb_window_t manager = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, manager, X11::rootWindow(), -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(c, manager, X11::atom("_NET_WM_CM_S0"), XCB_CURRENT_TIME);
        xcb_flush(c);
        QTRY_VERIFY_WITH_TIMEOUT(pinned->mask().isEmpty(), 5000);
        // A panel opened meanwhile starts uncut.
        QPointer<QWidget> second = open("pinned shot");
        QVERIFY(second->mask().isEmpty());

        // The manager's window goes with it.
        xcb_destroy_window(c, manager);
        xcb_flush(c);
        QTRY_VERIFY_WITH_TIMEOUT(!pinned->mask().isEmpty() && !second->mask().isEmpty(), 5000);
        QCOMPARE(pinned->mask(), second->mask());
    }

    void toolTipsShowOverPanelsThatNeverTakeTheFocus_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("shelf's hide button") << "hide";
        QTest::newRow("shelf tile") << "tile";
        QTest::newRow("pinned shot's close button") << "close";
    }
    void toolTipsShowOverPanelsThatNeverTakeTheFocus()
    {
        QFETCH(QString, target);
        QWidget* panel = nullptr;
        QPoint at;
        QString expected;
        if (target == "close") {
            panel = open("pinned shot");
            QTRY_VERIFY_WITH_TIMEOUT(panel->windowHandle() && panel->windowHandle()->isExposed(), 10000);
            auto* view = panel->findChild<PinnedView*>();
            QVERIFY(view);
            at = view->mapToGlobal(view->closeButtonRect().center());
            expected = Tr::text("Kapat");
        } else {
            panel = open("shelf");
            QTRY_VERIFY_WITH_TIMEOUT(panel->windowHandle() && panel->windowHandle()->isExposed(), 10000);
            auto* view = panel->findChild<ShelfView*>();
            QVERIFY(view);
            QTRY_COMPARE_WITH_TIMEOUT(view->tiles().size(), 2, 5000);
            QWidget* widget = target == "hide" ? static_cast<QWidget*>(view->hideButton()) : view->tiles().first();
            at = widget->mapToGlobal(widget->rect().center());
            expected = target == "hide" ? Tr::text("Rafı gizle") : ShelfFiles::displayPath(view->tiles().first()->url());
        }
        QVERIFY(!panel->isActiveWindow());
        pointTo(at);
        QTRY_VERIFY_WITH_TIMEOUT(visibleToolTip() != nullptr, 10000);
        QCOMPARE(QToolTip::text(), expected);
        QWidget* tip = visibleToolTip();
        QTRY_VERIFY_WITH_TIMEOUT(tip->windowHandle() && tip->windowHandle()->isExposed(), 5000);
        // Over the panel, near the pointer, and the panel still did not take the focus.
        QVERIFY((tip->frameGeometry().center() - at).manhattanLength() < 200);
        // Drawn on the screen, not left an empty (black) window: most of it
        // is the tool tip's own base colour.
        const QColor base = QToolTip::palette().color(QPalette::ToolTipBase);
        const auto baseShare = [&] {
            const QRect r = tip->geometry();
            const QImage shown = QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
            int same = 0;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    same += shown.pixelColor(x, y) == base;
            return shown.isNull() ? 0.0 : double(same) / (double(shown.width()) * shown.height());
        };
        QTRY_VERIFY2_WITH_TIMEOUT(baseShare() > 0.5, qPrintable(QString::number(baseShare())), 5000);
        QVERIFY(m_below.isActiveWindow());
    }
};

QUILLO_TEST_MAIN(PanelsX11Test)
#include "test_panels_x11.moc"
