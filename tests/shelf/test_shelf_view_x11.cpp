// The shelf's panel under a real pointer: tiles that move under a pointer
// standing still (the wheel scrolls the row, a tile before them goes) take
// the hover with them.
#include "platform/X11.h"
#include "shelf/Shelf.h"
#include "shelf/ShelfItem.h"
#include "shelf/ShelfPanel.h"
#include "shelf/ShelfView.h"
#include "support/FakeDragWatcher.h"
#include "support/TestMain.h"

#include <QAbstractButton>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {

void pointTo(const QPoint& global)
{
    xcb_connection_t* c = X11::connection();
    for (const QPoint& at : {global + QPoint(2, 2), global}) {
        xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, X11::rootWindow(), int16_t(at.x()),
                            int16_t(at.y()), 0);
        xcb_flush(c);
        QTest::qWait(0);
    }
}

// One notch of the real wheel: button 5 scrolls down (on the shelf, onwards).
void wheelDown()
{
    xcb_connection_t* c = X11::connection();
    xcb_test_fake_input(c, XCB_BUTTON_PRESS, 5, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 5, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c);
}

QList<ShelfItem*> hovered(const ShelfView& view)
{
    QList<ShelfItem*> out;
    for (ShelfItem* tile : view.tiles()) {
        if (tile->hover())
            out.append(tile);
    }
    return out;
}

} // namespace

class ShelfViewX11Test : public QObject {
    Q_OBJECT

    FakeDragWatcher m_watcher;
    std::unique_ptr<Shelf> m_shelf;
    ShelfView* m_view = nullptr;

private slots:
    void initTestCase()
    {
        QVERIFY(X11::available());
        QVERIFY(X11::hasExtension("XTEST"));
    }

    void init()
    {
        m_shelf = std::make_unique<Shelf>(&m_watcher);
        QList<QUrl> files;
        // More tiles than the card shows at once.
        for (int i = 0; i < 9; ++i) {
            const QString path = QuilloTest::root() + QStringLiteral("/file-%1.txt").arg(i);
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            files.append(QUrl::fromLocalFile(path));
        }
        m_shelf->add(files);
        m_shelf->show();
        QWidget* panel = m_shelf->panel();
        QTRY_VERIFY_WITH_TIMEOUT(panel->windowHandle() && panel->windowHandle()->isExposed(), 10000);
        m_view = panel->findChild<ShelfView*>();
        QVERIFY(m_view);
        QTRY_COMPARE_WITH_TIMEOUT(m_view->tiles().size(), 9, 5000);
    }

    void cleanup()
    {
        pointTo(QPoint(5, 700));
        m_shelf.reset();
    }

    void hoverFollowsTheWheel()
    {
        ShelfItem* first = m_view->tiles().first();
        const QPoint at = first->mapToGlobal(first->rect().center());
        pointTo(at);
        QTRY_COMPARE_WITH_TIMEOUT(hovered(*m_view), QList<ShelfItem*>{first}, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(first->removeButton()->isVisible(), 5000);

        // Two notches move the row by more than a tile; the pointer stays.
        QScrollBar* bar = m_view->findChild<QScrollArea*>()->horizontalScrollBar();
        const int before = bar->value();
        wheelDown();
        wheelDown();
        QTRY_VERIFY_WITH_TIMEOUT(bar->value() - before > first->width(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!first->hover(), 5000);
        QVERIFY(!first->removeButton()->isVisible());
        // The tile that came under the pointer has it now, and only that one.
        const QList<ShelfItem*> now = hovered(*m_view);
        QCOMPARE(now.size(), 1);
        QVERIFY(now.first()->rect().contains(now.first()->mapFromGlobal(at)));
    }

    // Removing a tile with its button slides the next one under the pointer.
    void hoverFollowsARemoval()
    {
        ShelfItem* first = m_view->tiles().first();
        ShelfItem* second = m_view->tiles().at(1);
        const QUrl secondUrl = second->url();
        pointTo(first->mapToGlobal(first->rect().center()));
        QTRY_VERIFY_WITH_TIMEOUT(first->removeButton()->isVisible(), 5000);
        pointTo(first->removeButton()->mapToGlobal(first->removeButton()->rect().center()));
        xcb_connection_t* c = X11::connection();
        xcb_test_fake_input(c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(c);
        QTRY_COMPARE_WITH_TIMEOUT(m_view->tiles().size(), 8, 5000);
        QCOMPARE(m_view->tiles().first()->url(), secondUrl);
        QTRY_COMPARE_WITH_TIMEOUT(hovered(*m_view), QList<ShelfItem*>{m_view->tiles().first()}, 5000);
    }
};

QUILLO_TEST_MAIN(ShelfViewX11Test)
#include "test_shelf_view_x11.moc"
