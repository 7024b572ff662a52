/*
 * Checks the floating panels made from a shot: their size, resizing by drag, the hover state,
 * closing, and copying to the clipboard and on into the history. A panel made by show() stays
 * listed in PinnedImage::panels() until it is closed and freed. The list is shared by all tests
 * and compared exactly, so a test that opens panels also closes them.
 */
#include <QPointer>
#include <QMouseEvent>
#include "annotate/PinnedImage.h"
#include "clipboard/ClipboardStore.h"
#include "support/TestMain.h"

#include <QClipboard>
#include <QMimeData>

class PinnedTest : public QObject {
    Q_OBJECT

private slots:
    void panelSize_data();
    void panelSize();
    void pinsAreSeparateAndCloseFreesThem();
    void copyLeavesOnlyTheImage();
    void resizeKeepsProportionsAndHoverShowsClose();
    void copyIsRecordedInTheHistory();
};

void PinnedTest::panelSize_data()
{
    QTest::addColumn<QSizeF>("points");
    QTest::addColumn<QSizeF>("expected");
    // Only the width is limited, to 700, and the height shrinks in proportion: 800 × 700 / 1200 is
    // about 466.67. The next row shows that a height of 900 is left alone.
    QTest::newRow("wide") << QSizeF(1200, 800) << QSizeF(700, 700 * 800.0 / 1200);
    QTest::newRow("tall keeps its size") << QSizeF(600, 900) << QSizeF(600, 900);
    QTest::newRow("exactly 700") << QSizeF(700, 10) << QSizeF(700, 10);
}

void PinnedTest::panelSize()
{
    QFETCH(QSizeF, points);
    QFETCH(QSizeF, expected);
    const QSizeF got = PinnedImage::panelSize(points);
    // The scaled height is not a whole number, so the comparison allows for rounding.
    QVERIFY(qFuzzyCompare(got.width(), expected.width()));
    QVERIFY(qFuzzyCompare(got.height(), expected.height()));
}

void PinnedTest::pinsAreSeparateAndCloseFreesThem()
{
    QImage shot(2400, 1600, QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::gray);
    QWidget* first = PinnedImage::show(shot, 2);
    QWidget* second = PinnedImage::show(shot, 2);
    QCOMPARE(PinnedImage::panels(), (QList<QWidget*>{first, second}));
    // 2400 × 1600 pixels at scale 2 are 1200 × 800 points, limited to 700 × 466.67 and rounded to
    // whole widget pixels.
    QCOMPARE(first->size(), QSize(700, 467));
    // A pinned shot must not take the keyboard from the window being worked in.
    QVERIFY(first->windowFlags() & Qt::WindowDoesNotAcceptFocus);

    QPointer<QWidget> gone(first);
    auto* view = first->findChild<PinnedView*>();
    QVERIFY(view);
    // A double click closes; the panel and its bitmap are freed.
    QTest::mouseDClick(view, Qt::LeftButton);
    // The panel is deleted some time after the double click, so the test waits and from here on no
    // longer uses first.
    QTRY_VERIFY(gone.isNull());
    QCOMPARE(PinnedImage::panels(), QList<QWidget*>{second});
    second->close();
    QTRY_VERIFY(PinnedImage::panels().isEmpty());
}

void PinnedTest::resizeKeepsProportionsAndHoverShowsClose()
{
    QImage shot(600, 400, QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::gray);
    QPointer<QWidget> panel = PinnedImage::show(shot, 1);
    auto* view = panel->findChild<PinnedView*>();
    QCOMPARE(panel->size(), QSize(600, 400));

    // Dragging the bottom-right corner: the width leads, the height follows.
    const QPoint grip(595, 395);
    // Takes positions in the view's own coordinates and works out the global one anew for each
    // event, as the view changes size during the drag.
    auto send = [view](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), view->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &event);
    };
    send(QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    // 300 to the left makes the width 600 - 300 = 300, and the height becomes 300 × 400 / 600 =
    // 200. The 50 downwards has no effect.
    send(QEvent::MouseMove, grip + QPoint(-300, 50), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, grip + QPoint(-300, 50), Qt::LeftButton, Qt::NoButton);
    QTRY_COMPARE(panel->size(), QSize(300, 200));

    // The close button is there only while the pointer is over the shot.
    QVERIFY(!view->isHovered());
    QEnterEvent enter(QPointF(150, 100), QPointF(150, 100), view->mapToGlobal(QPointF(150, 100)));
    QCoreApplication::sendEvent(view, &enter);
    QVERIFY(view->isHovered());
    // The button acts on the press, with no release needed. Its rectangle is read after the
    // resize, so the point fits the smaller view.
    send(QEvent::MouseButtonPress, view->closeButtonRect().center(), Qt::LeftButton, Qt::LeftButton);
    QTRY_VERIFY(panel.isNull());
    QVERIFY(PinnedImage::panels().isEmpty());
}

void PinnedTest::copyLeavesOnlyTheImage()
{
    QImage shot(20, 10, QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::red);
    QWidget* panel = PinnedImage::show(shot, 1);
    auto* view = panel->findChild<PinnedView*>();
    view->copyToClipboard();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data->hasImage());
    // With text or a link on the clipboard as well, a paste target could choose that over the
    // picture.
    QVERIFY(!data->hasText());
    QVERIFY(!data->hasUrls());
    QCOMPARE(qvariant_cast<QImage>(data->imageData()).size(), QSize(20, 10));
    panel->close();
}

// The real clipboard, as the running program has it: a copy from a pinned
// shot (an image object, no image bytes) still lands in the history.
void PinnedTest::copyIsRecordedInTheHistory()
{
    ClipboardStore store(QuilloTest::root() + "/history");
    // The store is started before the copy, so that it is already following the clipboard when the
    // image arrives.
    store.start();
    QImage shot(40, 30, QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::blue);
    QWidget* panel = PinnedImage::show(shot, 1);
    panel->findChild<PinnedView*>()->copyToClipboard();
    // Evaluated again on each poll of the wait below. Pending work is finished first so that a
    // recorded image is counted; each comparison adds 1 or 0.
    auto imageEntries = [&store] {
        store.finishPending();
        int n = 0;
        for (const ClipItem& item : store.items())
            n += item.kind == ClipItem::Kind::Image;
        return n;
    };
    QTRY_COMPARE_WITH_TIMEOUT(imageEntries(), 1, 5000);
    const ClipItem& item = store.items().first();
    // The file name is optional and is dereferenced next; a failed QVERIFY leaves the test before
    // that.
    QVERIFY(item.imageFile);
    QCOMPARE(QImage(store.imagesDir() + "/" + *item.imageFile).size(), QSize(40, 30));
    panel->close();
}

QUILLO_TEST_MAIN(PinnedTest)
#include "test_pinned.moc"
