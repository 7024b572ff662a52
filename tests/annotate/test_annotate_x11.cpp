// The editor and pinned shots on a real X display, with another X client
// reading the clipboard and a fake sibling application receiving the PDF request.
#include "annotate/EditorModel.h"
#include "annotate/EditorView.h"
#include "annotate/PinnedImage.h"
#include "app/WindowContent.h"
#include "platform/Defaults.h"
#include "platform/X11.h"
#include "plvortak/PLVBaglanti.h"
#include "plvortak/PLVEylem.h"
#include "plvortak/PLVPencere.h"
#include "plvortak/PLVUygulama.h"
#include "support/TestMain.h"
#include "system/WindowManager.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QProcess>
#include <xcb/xcb.h>

namespace {

// One flat colour, so a pixel that still reads (40, 90, 200) later proves that nothing was drawn
// there.
QImage shot()
{
    QImage image(800, 500, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(40, 90, 200));
    return image;
}

// Finds the new editor by comparing the window manager's keys before and after, so editors left
// open by another test are not mistaken for it. The result is null when no key was added or the
// new window holds no EditorView. It doesn't wait for activation; tests that need keyboard focus
// wait for it themselves.
EditorView* openEditor()
{
    const QStringList before = WindowManager::shared().keys();
    WindowManager::shared().showEditor(shot(), 1);
    for (const QString& key : WindowManager::shared().keys()) {
        if (!before.contains(key))
            return WindowManager::shared().window(key)->findChild<EditorView*>();
    }
    return nullptr;
}

void drag(QWidget* canvas, QPoint from, QPoint to)
{
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    // Built by hand so that the move reports the left button as held (no button changed, left
    // still down), which is what makes it part of a drag. sendEvent() delivers it at once, between
    // the press and the release.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), canvas->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
}

// Asks the X server rather than Qt, so the answer is the window manager's own view. It is 0 when
// the property is absent or of another type.
uint32_t activeWindow()
{
    xcb_connection_t* c = X11::connection();
    // The last argument is a length in 32-bit units, so 1 asks for a single window id; the check
    // for 4 bytes below corresponds to it.
    auto cookie = xcb_get_property(c, 0, X11::rootWindow(), X11::atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    uint32_t window = 0;
    if (reply && xcb_get_property_value_length(reply) == 4)
        window = *static_cast<uint32_t*>(xcb_get_property_value(reply));
    // xcb allocates the reply with malloc and leaves it to the caller; free() accepts the null of
    // a failed request.
    free(reply);
    return window;
}

// On X11 the owner of the clipboard answers each request itself. Here that owner is this very
// process, so blocking until xclip ends would leave both waiting for each other; short waits
// alternate with event processing instead.
QByteArray clipboardFromAnotherClient(const QString& type)
{
    QProcess xclip;
    xclip.start("xclip", {"-selection", "clipboard", "-t", type, "-o"});
    // Serve the clipboard while the other client asks for it.
    while (!xclip.waitForFinished(20))
        QCoreApplication::processEvents();
    return xclip.readAllStandardOutput();
}

bool xdotool(const QStringList& args)
{
    // Blocks until the tool has ended, but the input it causes still has to pass through the X
    // server and the event loop. Callers therefore wait for the effect with QTRY macros.
    return QProcess::execute("xdotool", args) == 0;
}

QString garbioEntry()
{
    return QuilloTest::root() + "/home/.local/share/applications/" + PLVUygulama::garbio().bundleID + ".desktop";
}

// The file is closed when `f` goes out of scope, so its bytes are written out before the caller
// goes on. A failed QVERIFY records the failure but leaves only this helper, not the test that
// called it.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class AnnotateX11Test : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first test. The name set here is the one the PDF test looks for in the
    // request as "kaynak=quillo".
    void initTestCase()
    {
        PLVBaglanti::setBuUygulama("quillo");
        WindowContent::install();
    }
    // Qt Test calls this after each test, a failed one too, so the fake sibling's entry can't leak
    // into the test that needs it absent.
    void cleanup() { QFile::remove(garbioEntry()); }
    void init()
    {
        Defaults::standard().set("kayitKlasoru", QuilloTest::root() + "/shots");
        // The folder is not emptied between tests. The PDF test expects exactly one PNG in it, so
        // a test placed before that one must not leave a saved shot behind.
        QDir().mkpath(QuilloTest::root() + "/shots");
    }

    void marksThenCopyAndCloseReachAnotherClient()
    {
        EditorView* view = openEditor();
        QVERIFY(view);
        QTRY_VERIFY(view->window()->isActiveWindow());
        EditorCanvas* canvas = view->canvas();
        // Where the shot's top left corner lies inside the canvas; offsets added to it count from
        // the shot's corner.
        const QPoint origin = canvas->area().topLeft() + canvas->geometryNow().offset.toPoint();
        view->model()->setTool(Mark::Tool::Rect);
        // The box runs from (20, 20) to (200, 120), so its top edge has its middle at (110, 20)
        // and its centre is (110, 70), the two points read back from the copied image.
        drag(canvas, origin + QPoint(20, 20), origin + QPoint(200, 120));
        QCOMPARE(view->model()->marks().size(), 1);

        // Taken before the key press, since closing may destroy the window and `view` with it; the
        // guarded pointer then turns null instead of dangling.
        QPointer<QWidget> window(view->window());
        QTest::keyClick(view->window(), Qt::Key_C, Qt::ControlModifier);
        QTRY_VERIFY(window.isNull() || !window->isVisible());
        // The shot reaches the clipboard once encoded, after the window is gone.
        QImage got;
        // Each attempt runs xclip afresh, so an answer that comes before the PNG is ready merely
        // fails to load and is asked for again.
        QTRY_VERIFY_WITH_TIMEOUT(got.loadFromData(clipboardFromAnotherClient("image/png"), "PNG"), 10000);
        QCOMPARE(got.size(), QSize(800, 500));
        // The box was burned in: its outline is red, the inside still blue.
        QCOMPARE(got.pixelColor(110, 20).red() > 200, true);
        QCOMPARE(got.pixelColor(110, 70), QColor(40, 90, 200));
    }

    void textFieldKeepsCtrlCForItsText()
    {
        EditorView* view = openEditor();
        QVERIFY(view);
        view->model()->setTool(Mark::Tool::Text);
        auto* field = view->findChild<QLineEdit*>("markText");
        QTRY_VERIFY(view->window()->isActiveWindow());
        field->setFocus();
        // QLineEdit copies only its selection. The field still holds the initial "Not", which is
        // what the other client must read.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
        QVERIFY(view->window()->isVisible());
        QCOMPARE(clipboardFromAnotherClient("UTF8_STRING"), QByteArray("Not"));
        // Ctrl+C left this editor open, so the test closes it itself.
        view->window()->close();
    }

    void afterATextMarkTheShortcutsActOnTheShot()
    {
        // As a person does it, with the real pointer and keyboard: the text
        // tool, words typed into its field, a click on the shot, then Ctrl+Z
        // and Ctrl+C.
        EditorView* view = openEditor();
        QVERIFY(view);
        QTRY_VERIFY(view->window()->isActiveWindow());
        const auto click = [](QWidget* widget, QPoint at) {
            // xdotool works in screen coordinates, so the widget's point is converted first; the
            // click is sent only if the move succeeded.
            const QPoint global = widget->mapToGlobal(at);
            return xdotool({"mousemove", QString::number(global.x()), QString::number(global.y())})
                && xdotool({"click", "1"});
        };
        auto* textTool = view->findChild<QToolButton*>("tool-text");
        QVERIFY(click(textTool, textTool->rect().center()));
        QTRY_COMPARE(view->model()->tool(), Mark::Tool::Text);
        auto* field = view->findChild<QLineEdit*>("markText");
        QTRY_VERIFY(field->isVisible());
        QVERIFY(click(field, field->rect().center()));
        QTRY_VERIFY(field->hasFocus());
        // Puts the caret behind the existing word and drops any selection, so "ok" is appended and
        // gives "Notok" instead of replacing or splitting the text.
        QVERIFY(xdotool({"key", "End"}));
        QVERIFY(xdotool({"type", "ok"}));
        QTRY_COMPARE(view->model()->text(), QStringLiteral("Notok"));

        EditorCanvas* canvas = view->canvas();
        const QPoint onShot = canvas->area().topLeft() + canvas->geometryNow().offset.toPoint();
        QVERIFY(click(canvas, onShot + QPoint(60, 60)));
        QTRY_COMPARE(view->model()->marks().size(), 1);
        // The key goes to whichever widget has the focus after the click on the shot. If the text
        // field still had it, the typed words would be undone and the mark would stay.
        QVERIFY(xdotool({"key", "ctrl+z"}));
        QTRY_VERIFY(view->model()->marks().isEmpty());
        QCOMPARE(field->text(), QStringLiteral("Notok")); // the field's words are left alone

        QVERIFY(click(canvas, onShot + QPoint(80, 80)));
        // Waits until the second mark exists, so that Ctrl+C is pressed after the click has taken
        // effect.
        QTRY_COMPARE(view->model()->marks().size(), 1);
        QPointer<QWidget> window(view->window());
        QVERIFY(xdotool({"key", "ctrl+c"}));
        QTRY_VERIFY(window.isNull() || !window->isVisible());
        QImage got;
        QTRY_VERIFY_WITH_TIMEOUT(got.loadFromData(clipboardFromAnotherClient("image/png"), "PNG"), 10000);
        QCOMPARE(got.size(), QSize(800, 500));
    }

    void pinnedShotNeverTakesTheFocus()
    {
        QWidget other;
        other.setWindowTitle("other");
        other.resize(300, 200);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        other.activateWindow();
        X11::activateWindow(uint32_t(other.winId()));
        // The starting point has to be certain: only when the other window is known to be active
        // does the same check after pinning say anything.
        QTRY_COMPARE(activeWindow(), uint32_t(other.winId()));

        QWidget* pinned = PinnedImage::show(shot(), 1);
        QVERIFY(QTest::qWaitForWindowExposed(pinned));
        // The 800 × 500 shot is fitted to a width of 700, and 500 × 700 / 800 = 437.5 is rounded
        // up to 438.
        QCOMPARE(pinned->size(), QSize(700, 438));
        // Give the window manager its turn, then the focus must still be where it was.
        QTest::qWait(0);
        QTRY_VERIFY(pinned->isVisible());
        QCOMPARE(activeWindow(), uint32_t(other.winId()));
        pinned->close();
        QTRY_VERIFY(PinnedImage::panels().isEmpty());
    }

    void pdfHandOverSendsTheSavedShotToTheSibling()
    {
        const QString folder = QuilloTest::root() + "/garbio";
        const QString script = folder + "/garbio.sh";
        // The script writes its first argument to a temporary name and then renames it in the same
        // folder. The test waits for got.txt to exist, and the rename ensures that it is complete
        // as soon as it appears.
        writeFile(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" > \"$(dirname \"$0\")/got.tmp\"\n"
                          "mv \"$(dirname \"$0\")/got.tmp\" \"$(dirname \"$0\")/got.txt\"\n");
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString entry = garbioEntry();
        // In a desktop entry, %u stands for a single URL, so the request reaches the script as
        // "$1". The quotes keep a path with spaces in one piece.
        writeFile(entry, "[Desktop Entry]\nType=Application\nName=Garbio\nExec=\"" + script.toUtf8()
                             + "\" %u\nX-PLV-Version=9.0\n");

        EditorView* view = openEditor();
        QPointer<QWidget> window(view->window());
        view->sendToPdf();
        QTRY_VERIFY(window.isNull() || !window->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder + "/got.txt"), 10000);
        QFile got(folder + "/got.txt");
        QVERIFY(got.open(QIODevice::ReadOnly));
        const QString request = QString::fromUtf8(got.readAll()).trimmed();
        QVERIFY2(request.contains("pdf") && request.contains("kaynak=quillo"), qPrintable(request));
        const QStringList saved = QDir(QuilloTest::root() + "/shots").entryList({"*.png"});
        QCOMPARE(saved.size(), 1);
    }

    // Relies on cleanup() having removed the sibling's entry; with none installed, the hand-over
    // must open the guidance window instead.
    void pdfHandOverWithoutTheSiblingShowsTheGuidance()
    {
        EditorView* view = openEditor();
        view->sendToPdf();
        QTRY_VERIFY(PLVPencere::mevcut());
    }
};

QUILLO_TEST_MAIN(AnnotateX11Test)
#include "test_annotate_x11.moc"
