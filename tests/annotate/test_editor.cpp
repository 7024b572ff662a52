/*
 * Drives the annotation editor through real widgets, from canvas geometry and marking to undo,
 * shortcuts, saving, copying and closing. Most tests build an Editor, send it mouse or key events
 * or press buttons found by object name, then read the result from the model, the clipboard, the
 * toast or the shots folder. Work that ends later is awaited with the QTRY macros, which keep the
 * event loop running. Defaults, clipboard, toast and the shots folder are shared by the whole run,
 * so one test can see what an earlier one left there.
 */
#include "annotate/EditorModel.h"
#include "annotate/EditorView.h"
#include "annotate/PinnedImage.h"
#include "app/WindowContent.h"
#include "platform/Defaults.h"
#include "plvortak/PLVPencere.h"
#include "support/TestMain.h"
#include "system/Toast.h"
#include "system/WindowManager.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QToolButton>

namespace {

// The fill is needed because a QImage made from a size alone starts with undefined pixels.
QImage shot(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// Owns one view for the length of a test. The callback given to the view only counts close
// requests, so the view outlives them and can still be inspected; the destructor is what deletes
// it.
struct Editor {
    explicit Editor(const QImage& image = shot(400, 300), double scale = 1)
        : view(new EditorView(new EditorModel(image, scale), [this] { ++closes; }))
    {
        view->resize(900, 600);
        view->show();
    }
    ~Editor() { delete view; }
    EditorView* view;
    int closes = 0;
};

// Gives the message of the current toast, or a null string when there is no toast or no label in
// it. Line breaks become spaces, so a message broken over two lines still compares equal to a
// one-line literal.
QString toastText()
{
    QWidget* panel = Toast::current();
    auto* label = panel ? panel->findChild<QLabel*>(QStringLiteral("toastMessage")) : nullptr;
    return label ? label->text().replace(QLatin1Char('\n'), QLatin1Char(' ')) : QString();
}

} // namespace

class EditorTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void canvasGeometry_data();
    void canvasGeometry();
    void dragMakesDraftThenCommits();
    void clickWithTextToolCommitsTextAtTheClick();
    void textFieldOnlyForTextTool();
    void toolBarFitsWithTheTextField();
    void undoButtonFollowsMarks();
    void clickingTheCurrentChoiceKeepsItMarked_data();
    void clickingTheCurrentChoiceKeepsItMarked();
    void closedEditorWindowFreesItsShot();
    void shortcutsInATextFieldActOnTheText();
    void saveShowsTheSavedLineAndStaysOpen();
    void failedSaveLeavesTheLineAndStaysOpen();
    void copyAndCloseCopiesClosesAndToasts();
    void closedEditorStillGetsItsShot();
    void canvasStaysLeftToRight();
};

void EditorTest::init()
{
    WindowContent::install();
    // Runs before each test function and data row. Setting the folder again matters after
    // failedSaveLeavesTheLineAndStaysOpen, which leaves the setting on a path that can't be
    // created.
    Defaults::standard().set("kayitKlasoru", QuilloTest::root() + "/shots");
    QDir().mkpath(QuilloTest::root() + "/shots");
}

void EditorTest::canvasGeometry_data()
{
    QTest::addColumn<QSizeF>("area");
    QTest::addColumn<QSizeF>("image");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("fit");
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<double>("k");
    // The image size is in points, and fit is the smallest of width ratio, height ratio and 1:
    // here 720/1440 = 0.5. k turns canvas points into bitmap pixels as scale / fit, so 2 / 0.5 =
    // 4.
    QTest::newRow("retina shot in a small canvas") << QSizeF(720, 450) << QSizeF(1440, 900) << 2.0 << 0.5
                                                   << QPointF(0, 0) << 4.0;
    // The ratios are 4 and 6, so the cap of 1 applies. The free space is halved on both sides:
    // (800 - 200) / 2 = 300 and (600 - 100) / 2 = 250.
    QTest::newRow("small shot is centred, not enlarged") << QSizeF(800, 600) << QSizeF(200, 100) << 1.0 << 1.0
                                                         << QPointF(300, 250) << 1.0;
    // The height decides: 400/800 = 0.5. The image is then 200 wide, which leaves (800 - 200) / 2
    // = 300 at the left, and k is 1 / 0.5 = 2.
    QTest::newRow("tall shot fits the height") << QSizeF(800, 400) << QSizeF(400, 800) << 1.0 << 0.5
                                               << QPointF(300, 0) << 2.0;
}

void EditorTest::canvasGeometry()
{
    QFETCH(QSizeF, area);
    QFETCH(QSizeF, image);
    QFETCH(double, scale);
    QFETCH(double, fit);
    QFETCH(QPointF, offset);
    QFETCH(double, k);
    const CanvasGeometry g = CanvasGeometry::compute(area, image, scale);
    QCOMPARE(g.fit, fit);
    QCOMPARE(g.offset, offset);
    QCOMPARE(g.k, k);
    // With a zero offset toBitmap comes down to a multiplication by k: (110, 60) times 4 is (440,
    // 240).
    if (scale == 2.0) {
        QCOMPARE(g.toBitmap({10, 10}), QPointF(40, 40));
        QCOMPARE(g.toBitmap({110, 60}), QPointF(440, 240));
    }
}

void EditorTest::dragMakesDraftThenCommits()
{
    // 2880 × 1800 pixels at scale 2 are 1440 × 900 points, so this canvas has the numbers of the
    // first canvasGeometry row. Drag points, counted from the area's corner, become bitmap pixels
    // times 4.
    Editor e(shot(2880, 1800), 2);
    EditorCanvas* canvas = e.view->canvas();
    canvas->setFixedSize(760, 490); // a 720 × 450 area inside the padding
    // The area must have settled before its corner is read, as the event positions below are
    // counted from it.
    QTRY_COMPARE(canvas->area().size(), QSize(720, 450));
    const QPoint origin = canvas->area().topLeft();
    QTest::mousePress(canvas, Qt::LeftButton, {}, origin + QPoint(10, 10));
    // The move names no changed button but the left one as held, which is how a widget sees a
    // drag. sendEvent delivers it at once, so the draft can be checked on the next line.
    QMouseEvent move(QEvent::MouseMove, QPointF(origin + QPoint(110, 60)), canvas->mapToGlobal(QPointF(origin + QPoint(110, 60))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &move);
    QVERIFY(e.view->model()->draft());
    QCOMPARE(e.view->model()->draft()->start, QPointF(40, 40));
    QCOMPARE(e.view->model()->draft()->end, QPointF(440, 240));
    // While the button is down the drawing exists only as the draft; the release clears the draft
    // and adds the mark.
    QVERIFY(e.view->model()->marks().isEmpty());
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, origin + QPoint(110, 60));
    QVERIFY(!e.view->model()->draft());
    QCOMPARE(e.view->model()->marks().size(), 1);
    // No tool was set, so this also pins Arrow as the starting tool.
    QCOMPARE(e.view->model()->marks().first().tool, Mark::Tool::Arrow);
}

void EditorTest::clickWithTextToolCommitsTextAtTheClick()
{
    Editor e;
    e.view->model()->setTool(Mark::Tool::Text);
    EditorCanvas* canvas = e.view->canvas();
    const CanvasGeometry g = canvas->geometryNow();
    // The shot is centred inside the area, so the offset has to be added for the click to land on
    // it, 30 right and 40 down from the image's corner.
    const QPoint at = canvas->area().topLeft() + g.offset.toPoint() + QPoint(30, 40);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, at);
    QCOMPARE(e.view->model()->marks().size(), 1);
    const Mark m = e.view->model()->marks().first();
    QCOMPARE(m.tool, Mark::Tool::Text);
    // A text mark is placed at a single point, so both ends hold the click position in bitmap
    // pixels.
    QCOMPARE(m.start, m.end);
    QCOMPARE(m.start, g.toBitmap(at - canvas->area().topLeft()));
    // Nothing was typed, so the mark carries the text the model starts with.
    QCOMPARE(m.text, QStringLiteral("Not"));
}

void EditorTest::textFieldOnlyForTextTool()
{
    Editor e;
    auto* field = e.view->findChild<QLineEdit*>("markText");
    // isVisible() is true only when the parents are shown too, so these checks rely on Editor
    // having shown the view.
    QVERIFY(!field->isVisible());
    e.view->findChild<QToolButton*>("tool-text")->click();
    QCOMPARE(e.view->model()->tool(), Mark::Tool::Text);
    QVERIFY(field->isVisible());
    // The key lands after the starting text, giving "NotX", and reaches the model without Enter or
    // a change of focus.
    QTest::keyClicks(field, "X");
    QCOMPARE(e.view->model()->text(), QStringLiteral("NotX"));
    e.view->findChild<QToolButton*>("tool-blur")->click();
    QVERIFY(!field->isVisible());
}

void EditorTest::toolBarFitsWithTheTextField()
{
    // A window at the smallest editor size: showing the text field must make
    // room for it instead of squeezing the tool labels under their text.
    Editor e;
    e.view->resize(e.view->minimumSize());
    e.view->findChild<QToolButton*>("tool-text")->click();
    auto* field = e.view->findChild<QLineEdit*>("markText");
    auto* undo = e.view->findChild<QToolButton*>("undo");
    QTRY_VERIFY(field->isVisible());
    // The view may grow only after the field has appeared, so both conditions are awaited before
    // any width is read.
    QTRY_VERIFY(e.view->width() >= e.view->layout()->totalMinimumSize().width());
    // A button narrower than its size hint would cut its label; on failure the message names the
    // button.
    for (auto* button : e.view->findChildren<QToolButton*>())
        QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->objectName()));
    QVERIFY(field->geometry().right() < undo->geometry().left());
    QVERIFY(e.view->minimumWidth() >= 640 && e.view->minimumHeight() >= 440);
}

void EditorTest::undoButtonFollowsMarks()
{
    Editor e;
    auto* undo = e.view->findChild<QToolButton*>("undo");
    QVERIFY(!undo->isEnabled());
    // The mark is set straight on the model, with no canvas event, so the button has to follow the
    // model and not the mouse.
    e.view->model()->setMarks({Mark{QUuid::createUuid(), Mark::Tool::Rect, {1, 1}, {20, 20}, Qt::red, {}}});
    QVERIFY(undo->isEnabled());
    undo->click();
    QVERIFY(e.view->model()->marks().isEmpty());
    QVERIFY(!undo->isEnabled());
}

void EditorTest::clickingTheCurrentChoiceKeepsItMarked_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("tool") << QStringLiteral("tool");
    QTest::newRow("swatch") << QStringLiteral("swatch");
}

// A tool or colour that is already chosen stays shown as chosen when it is
// clicked again, and the other choices stay unmarked.
void EditorTest::clickingTheCurrentChoiceKeepsItMarked()
{
    QFETCH(QString, kind);
    Editor e;
    QList<QAbstractButton*> buttons;
    if (kind == "tool") {
        // Mark::tools() sets the order of the list, so index 0 is the arrow and index 2 the text
        // tool.
        for (Mark::Tool tool : Mark::tools())
            buttons << e.view->findChild<QToolButton*>("tool-" + Mark::rawValue(tool));
    } else {
        // Swatches are recognised by kind: checkable, but not a QToolButton. Their child order has
        // to match EditorView::swatches(), as the last check compares by index.
        for (QAbstractButton* b : e.view->findChildren<QAbstractButton*>()) {
            if (!qobject_cast<QToolButton*>(b) && b->isCheckable())
                buttons << b;
        }
    }
    // Four tools or six colours; adding one of either means changing this count.
    QCOMPARE(buttons.size(), kind == "tool" ? 4 : 6);
    // Returns the indexes of all checked buttons, so one comparison shows both that the right one
    // is on and that no other is.
    auto checked = [&buttons] {
        QList<int> on;
        for (int i = 0; i < buttons.size(); ++i) {
            if (buttons.at(i)->isChecked())
                on << i;
        }
        return on;
    };
    QCOMPARE(checked(), QList<int>{0}); // arrow, red
    // Button 0 is already chosen. A checkable button standing alone would switch itself off on
    // this click.
    buttons.at(0)->click();
    QCOMPARE(checked(), QList<int>{0});
    buttons.at(2)->click();
    QCOMPARE(checked(), QList<int>{2});
    buttons.at(2)->click();
    QCOMPARE(checked(), QList<int>{2});
    if (kind == "tool")
        QCOMPARE(e.view->model()->tool(), Mark::Tool::Text);
    else
        QCOMPARE(e.view->model()->color(), EditorView::swatches().at(2));
}

// Closing an editor window lets go of its model and with it the shot.
void EditorTest::closedEditorWindowFreesItsShot()
{
    WindowManager& wm = WindowManager::shared();
    wm.showEditor(shot(640, 480), 1);
    // The first key with this prefix is taken, so no other editor window may be open at this
    // point.
    const QString key = wm.keys().filter(QStringLiteral("duzenle-")).constFirst();
    // A QPointer turns null when its object is destroyed, so the release can be seen without
    // touching freed memory.
    QPointer<EditorModel> model = wm.window(key)->findChild<EditorModel*>();
    QVERIFY(model);
    QPointer<EditorView> view = wm.window(key)->findChild<EditorView*>();
    // Pinning also closes the editor window, which is what lets the model go.
    view->pin();
    QTRY_VERIFY(model.isNull());
    QVERIFY(!wm.keys().contains(key));
    // The pinned copy lives on its own until it is closed.
    QCOMPARE(PinnedImage::panels().size(), 1);
    QPointer<QWidget> panel = PinnedImage::panels().constFirst();
    panel->close();
    QTRY_VERIFY(panel.isNull());
}

void EditorTest::shortcutsInATextFieldActOnTheText()
{
    Editor e;
    e.view->model()->setTool(Mark::Tool::Text);
    // Gives undo something to remove: if Ctrl+Z reached the editor instead of the field, the count
    // checked below would drop to 0, and a Ctrl+C that got through would raise closes.
    e.view->model()->setMarks({Mark{QUuid::createUuid(), Mark::Tool::Rect, {1, 1}, {20, 20}, Qt::red, {}}});
    auto* field = e.view->findChild<QLineEdit*>("markText");
    e.view->activateWindow();
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    // The selection gives the field's own copy something to work on.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(e.closes, 0);
    QCOMPARE(e.view->model()->marks().size(), 1);
    // A click on the shot places the text and takes the keyboard: the same
    // keys, wherever the focus now is, act on the shot.
    EditorCanvas* canvas = e.view->canvas();
    const QPoint onShot = canvas->area().topLeft() + canvas->geometryNow().offset.toPoint() + QPoint(40, 40);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, onShot);
    QCOMPARE(e.view->model()->marks().size(), 2);
    QCOMPARE(QApplication::focusWidget(), canvas);
    // Undo takes the newest mark, the text just placed, so the rectangle stays.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(e.view->model()->marks().size(), 1);
    QCOMPARE(e.view->model()->marks().first().tool, Mark::Tool::Rect);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(e.closes, 1);
}

void EditorTest::saveShowsTheSavedLineAndStaysOpen()
{
    Editor e;
    QVERIFY(e.view->savedText().isEmpty());
    e.view->save();
    QCOMPARE(e.closes, 0);
    QTRY_VERIFY(!e.view->savedText().isEmpty());
    // Exactly one file is expected, so no earlier test may leave a PNG here. Qt Test runs the
    // slots in the order of their declaration.
    const QStringList files = QDir(QuilloTest::root() + "/shots").entryList({"*.png"});
    QCOMPARE(files.size(), 1);
    QCOMPARE(e.view->savedText(), QStringLiteral("Kaydedildi: ") + files.first());
}

void EditorTest::failedSaveLeavesTheLineAndStaysOpen()
{
    const QString folder = QuilloTest::root() + "/no/such/folder/\x01";
    Defaults::standard().set("kayitKlasoru", folder);
    // A plain file called "no" stands where the first folder of the path would go, so creating the
    // path fails whatever rights the user has.
    QFile blocker(QuilloTest::root() + "/no");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Editor e;
    e.view->save();
    QTRY_COMPARE(toastText(), "Kaydedilemedi: " + folder);
    // sendToPdf fails with the same words as save, so the old toast is replaced first; otherwise
    // the next check would pass on the message left by save.
    Toast::show(QStringLiteral("-"), QString());
    e.view->sendToPdf();
    QTRY_COMPARE(toastText(), "Kaydedilemedi: " + folder);
    // Gives a late close request the chance to arrive before the count is checked.
    QCoreApplication::processEvents();
    QCOMPARE(e.closes, 0);
    QVERIFY(e.view->savedText().isEmpty());
    // No hand-over was made, so no guidance about the other program either.
    QVERIFY(!PLVPencere::mevcut());
    QFile::remove(QuilloTest::root() + "/no");
}

void EditorTest::copyAndCloseCopiesClosesAndToasts()
{
    Editor e(shot(300, 200), 2);
    e.view->copyAndClose();
    // The close request comes at once, while the clipboard is filled later and has to be awaited.
    QCOMPARE(e.closes, 1);
    QTRY_COMPARE(QImage::fromData(QGuiApplication::clipboard()->mimeData()->data("image/png"), "PNG").size(),
                 QSize(300, 200));
    QCOMPARE(toastText(), QStringLiteral("Panoya kopyalandı"));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data->hasImage());
    // The PNG bytes hold the full 300 × 200 pixels. The image object also carries the scale of 2,
    // so its size in points is 150 × 100.
    QCOMPARE(qvariant_cast<QImage>(data->imageData()).deviceIndependentSize(), QSizeF(150, 100));
}

void EditorTest::closedEditorStillGetsItsShot()
{
    // The window goes away, as after "Kopyala ve Kapat", before the worker
    // is done: the file and the clipboard still arrive, nothing touches the
    // deleted view.
    const QDir shots(QuilloTest::root() + "/shots");
    // Removes what earlier tests saved, so that the one file counted below can only come from this
    // save.
    for (const QString& name : shots.entryList({"*.png"}))
        QFile::remove(shots.filePath(name));
    {
        Editor e(shot(640, 480));
        e.view->save();
    }
    QTRY_COMPARE(shots.entryList({"*.png"}).size(), 1);
    {
        // No other test copies a 320 × 240 shot, so an image left on the clipboard can't satisfy
        // the wait below.
        Editor e(shot(320, 240));
        e.view->copyAndClose();
    }
    QTRY_COMPARE(QImage::fromData(QGuiApplication::clipboard()->mimeData()->data("image/png"), "PNG").size(),
                 QSize(320, 240));
    QCOMPARE(toastText(), QStringLiteral("Panoya kopyalandı"));
    // Still one file: copying and closing saves nothing to the folder.
    QCOMPARE(shots.entryList({"*.png"}).size(), 1);
}

void EditorTest::canvasStaysLeftToRight()
{
    Editor e;
    // Qt hands a parent's direction down to children that have not set their own, so the canvas
    // has to set its direction explicitly to pass.
    e.view->setLayoutDirection(Qt::RightToLeft);
    QCOMPARE(e.view->canvas()->layoutDirection(), Qt::LeftToRight);
}

QUILLO_TEST_MAIN(EditorTest)
#include "test_editor.moc"
