/*
 * Drives the shared paste panel with key presses and a mouse click, and checks what reaches the
 * pasteboard, the window system and the key synthesizer, which are all fakes. Text put on the fake
 * board enters the history through poll(), the panel lists that history when shown, and Return, a
 * Ctrl+digit or a click copies an entry, hides the panel and, if the remembered window can take
 * it, sends Ctrl+V after a delay. Panel and store are shared by the whole process, so init()
 * resets them between tests. The table-driven tests check the panel's position and the cutting of
 * captions without going through the panel itself.
 */
#include "clipboard/ClipboardStore.h"
#include "pastepanel/PasteModel.h"
#include "pastepanel/PastePanelController.h"
#include "pastepanel/PastePanelView.h"
#include "pastepanel/RowCaption.h"
#include "pastepanel/ThumbnailCache.h"
#include "platform/Permissions.h"
#include "support/FakeKeySynth.h"
#include "support/FakePasteboard.h"
#include "support/FakeWorkspace.h"
#include "support/TestMain.h"
#include "system/Toast.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTextLayout>

using Screen = PastePanelController::Screen;
// QTest::addColumn and QFETCH handle values by their meta type, so the column types of the
// placement table are declared here.
Q_DECLARE_METATYPE(QList<Screen>)
Q_DECLARE_METATYPE(std::optional<QPoint>)

namespace {

// Gives an empty string both when no toast is up and when the toast has no message label, so a
// missing toast can never match an expected message.
QString toastText()
{
    QWidget* toast = Toast::current();
    if (!toast)
        return {};
    auto* label = toast->findChild<QLabel*>(QStringLiteral("toastMessage"));
    // The toast wraps long messages over two lines.
    return label ? label->text().replace(QLatin1Char('\n'), QLatin1Char(' ')) : QString();
}

} // namespace

// The fakes are members and are registered by address, so they have to live as long as the tests
// run. Not all state is reset by init(): the panel's size, the current toast, the board's contents
// and its write count carry over into the next test.
class PastePanelTest : public QObject {
    Q_OBJECT

private:
    FakePasteboard board;
    FakeWorkspace workspace;
    FakeKeySynth keys;
    // The permission check reads this on each call, so a test changes the answer by assigning to
    // it.
    bool trusted = true;

    ClipboardStore& store() { return ClipboardStore::shared(); }
    PastePanelController& panel() { return PastePanelController::shared(); }
    // May be null until the panel has been shown once. search() and key() go through it without a
    // check, so a test shows the panel before it types.
    PastePanelView* view() { return panel().view(); }
    PasteModel& model() { return panel().model(); }
    QLineEdit* search() { return view()->searchField(); }

    // Setting the board and polling at once puts the entry in the history by the time this
    // returns, so no test has to wait for a text copy.
    void copyText(const QString& text)
    {
        board.setText(text);
        store().poll();
    }
    // The history holds `texts`, the first at the top.
    void fill(const QStringList& texts)
    {
        // A new copy goes to the top, so the texts are copied from last to first: for {"a", "b",
        // "c"} the order is c, b, a, which leaves "a" in row 0.
        for (auto it = texts.crbegin(); it != texts.crend(); ++it)
            copyText(*it);
    }
    // Reads the model's list as last refreshed, not the store, so an entry copied while the panel
    // is open can be missing here. Entries without text appear by their title.
    QStringList rows()
    {
        QStringList list;
        for (const ClipItem& item : model().results())
            list.append(item.text.value_or(item.title()));
        return list;
    }
    // Keys go to the search field, since it holds the focus while the panel is open: moving,
    // pinning, deleting and pasting must all work from there.
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(search(), Qt::Key(k), mods);
    }

private slots:
    // QtTest runs this once, before the first init(), so the fakes are in place before a test
    // touches the shared panel or store.
    void initTestCase()
    {
        Pasteboard::setGeneral(&board);
        Workspace::setShared(&workspace);
        KeySynth::setShared(&keys);
        Permissions::setAccessibilityCheckForTesting([this] { return trusted; });
        workspace.front.window = 77;
        workspace.front.pid = 4242;
        workspace.windows = {77};
    }

    void init()
    {
        // A test may end, or fail, with the panel still open. It is hidden first so that the next
        // show() starts from a hidden panel.
        panel().hide();
        store().clear(true);
        trusted = true;
        keys.pastes = 0;
        // Cleared together with the count, because the paste test takes times.first() as the
        // moment of its own Ctrl+V.
        keys.times.clear();
        keys.fail = false;
        workspace.front.window = 77;
        workspace.front.pid = 4242;
        workspace.windows = {77};
        workspace.activated.clear();
    }

    void placement_data()
    {
        QTest::addColumn<QList<Screen>>("screens");
        QTest::addColumn<int>("mainScreen");
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<std::optional<QPoint>>("origin");
        // The first rectangle is the whole screen, the second its visible part. Here the visible
        // part starts at y = 28, so its middle is 28 + 526 = 554 and the panel's top 554 - 220 -
        // 60 = 274; the whole screen would give 260.
        const Screen one{{0, 0, 1920, 1080}, {0, 28, 1920, 1052}};
        const Screen right{{1920, 0, 2560, 1440}, {1920, 0, 2560, 1400}};
        const Screen left{{-1280, 200, 1280, 1024}, {-1280, 200, 1280, 1024}};
        const Screen below{{0, 1080, 1920, 1080}, {0, 1080, 1920, 1080}};
        const QSize size(460, 440);
        // x = middle of the visible area - 230; y = middle - 220 - 60.
        QTest::newRow("one screen") << QList<Screen>{one} << 0 << QPoint(5, 5) << std::optional(QPoint(730, 274));
        // The second screen spans x from 1920 to 4479, middle 3200, so x = 3200 - 230 = 2970; its
        // visible height is 1400, so y = 700 - 280 = 420.
        QTest::newRow("two, pointer on second") << QList<Screen>{one, right} << 0 << QPoint(2000, 700)
                                                << std::optional(QPoint(2970, 420));
        // The first screen covers x from 0 to 1919, so 1920 already belongs to the second.
        QTest::newRow("two, far edge of first") << QList<Screen>{one, right} << 0 << QPoint(1920, 10)
                                                << std::optional(QPoint(2970, 420));
        // The main screen is the other one here, so falling back to it by mistake would give
        // (2970, 420) and fail.
        QTest::newRow("two, last pixel of first") << QList<Screen>{one, right} << 1 << QPoint(1919, 1079)
                                                  << std::optional(QPoint(730, 274));
        // This point is below the first screen, which ends at y = 1079, and left of the second,
        // which starts at x = 1920. No screen holds it, so the main one, index 1, is used.
        QTest::newRow("off every screen: main") << QList<Screen>{one, right} << 1 << QPoint(1000, 1300)
                                                << std::optional(QPoint(2970, 420));
        // x = -1 is the last column of the left screen. Its middle is (-640, 712), which gives
        // (-640 - 230, 712 - 280) = (-870, 432).
        QTest::newRow("three, negative origin") << QList<Screen>{one, right, left} << 0 << QPoint(-1, 300)
                                                << std::optional(QPoint(-870, 432));
        QTest::newRow("three, stacked below") << QList<Screen>{left, one, below} << 0 << QPoint(10, 1080)
                                              << std::optional(QPoint(730, 1340));
        // The lower screen ends at y = 2159, so 2160 is one pixel past it and the main screen,
        // index 1 in this order, takes over.
        QTest::newRow("three, bottom edge of stack") << QList<Screen>{left, one, below} << 1 << QPoint(10, 2160)
                                                     << std::optional(QPoint(730, 274));
        // With no screens there is no position at all, and the main index of -1 must not be used
        // to look one up.
        QTest::newRow("no screens") << QList<Screen>{} << -1 << QPoint(0, 0) << std::optional<QPoint>();
        Q_UNUSED(size);
    }

    void placement()
    {
        QFETCH(QList<Screen>, screens);
        QFETCH(int, mainScreen);
        QFETCH(QPoint, pointer);
        QFETCH(std::optional<QPoint>, origin);
        QCOMPARE(PastePanelController::placement(screens, mainScreen, pointer, QSize(460, 440)), origin);
    }

    void toggleAndShow()
    {
        fill({"a", "b", "c"});
        // Hidden or never shown: toggle shows; shown: toggle hides.
        panel().toggle();
        QVERIFY(panel().isVisible());
        QWidget* first = panel().panel();
        // The window in front at the moment of showing is the one a later paste goes to.
        QCOMPARE(panel().rememberedWindow(), uint32_t(77));
        QTRY_COMPARE_WITH_TIMEOUT(panel().panel()->focusWidget(), search(), 5000);
        panel().toggle();
        QVERIFY(!panel().isVisible());

        // A second show reuses the panel, clears the query, selects the first
        // row, refreshes the rows and raises the focus token.
        panel().show();
        QTest::keyClicks(search(), "b");
        QCOMPARE(rows(), QStringList({"b"}));
        copyText("d"); // recorded while open: not in the list yet
        QCOMPARE(rows(), QStringList({"b"}));
        const int token = model().focusToken();
        panel().panel()->resize(500, 300);
        // The panel is already open here: show() starts it afresh, where toggle() would hide it.
        panel().show();
        QCOMPARE(panel().panel(), first);
        QCOMPARE(search()->text(), QString());
        QCOMPARE(model().selection(), 0);
        QCOMPARE(rows(), QStringList({"d", "a", "b", "c"}));
        // Raised exactly once per show, even though the panel was visible already.
        QCOMPARE(model().focusToken(), token + 1);
        // A size the user gave the panel survives another show().
        QCOMPARE(panel().panel()->size(), QSize(500, 300));
        QTRY_COMPARE_WITH_TIMEOUT(panel().panel()->focusWidget(), search(), 5000);

        key(Qt::Key_Escape);
        QVERIFY(!panel().isVisible());
    }

    void emptyStates()
    {
        panel().show();
        QCOMPARE(view()->emptyText(), QStringLiteral("Pano geçmişi boş. Bir şey kopyaladığında burada görünür."));
        key(Qt::Key_Down);
        key(Qt::Key_Up);
        // The selection stays 0 on an empty list, so 0 alone does not mean that there is a row to
        // act on.
        QCOMPARE(model().selection(), 0);
        // Spaces are text as typed: the no-match message.
        QTest::keyClicks(search(), "  ");
        QCOMPARE(view()->emptyText(), QStringLiteral("Eşleşen öğe yok."));
        key(Qt::Key_Return);
        // The write count is not reset by init(), so comparing with 0 relies on the tests above
        // this one pasting nothing. Tests further down compare with a count saved beforehand.
        QCOMPARE(board.writes(), 0);
        panel().hide();

        fill({"x"});
        panel().show();
        QCOMPARE(view()->emptyText(), QString());
        QTest::keyClicks(search(), "zz");
        QCOMPARE(view()->emptyText(), QStringLiteral("Eşleşen öğe yok."));
    }

    void selectionAndKeys()
    {
        fill({"one", "two", "three"});
        panel().show();
        // Moving stops at both ends and does not wrap: Up on row 0 stays there, and three times
        // Down in three rows gives 1, 2, 2.
        key(Qt::Key_Up);
        QCOMPARE(model().selection(), 0);
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        QCOMPARE(model().selection(), 2);
        // Typing brings the highlight back to the first row.
        QTest::keyClicks(search(), "t");
        QCOMPARE(model().selection(), 0);
        QCOMPARE(rows(), QStringList({"two", "three"}));
        key(Qt::Key_Down);

        // Ctrl+P pins the highlighted entry; the refreshed list shows it first,
        // the highlight stays on the same index.
        key(Qt::Key_P, Qt::ControlModifier);
        // "three" was highlighted on row 1 and moves to row 0 once pinned. The highlight stays on
        // row 1, which now holds "two".
        QCOMPARE(rows(), QStringList({"three", "two"}));
        QCOMPARE(model().selection(), 1);
        QVERIFY(model().results().first().pinned);
        QCOMPARE(search()->text(), QStringLiteral("t"));

        // Backspace with text edits the query; with Ctrl it deletes the entry.
        key(Qt::Key_Backspace);
        QCOMPARE(search()->text(), QString());
        QCOMPARE(rows(), QStringList({"three", "one", "two"}));
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        // Only "one" and "two" contain an "o". Typing puts the highlight on row 0, so the next
        // Down reaches "two", the entry that Ctrl+Backspace then deletes.
        QTest::keyClicks(search(), "o");
        key(Qt::Key_Down);
        QCOMPARE(rows(), QStringList({"one", "two"}));
        QCOMPARE(model().selection(), 1);
        key(Qt::Key_Backspace, Qt::ControlModifier);
        QCOMPARE(search()->text(), QStringLiteral("o"));
        // The list shrank under the highlight: it moves to the last row.
        QCOMPARE(rows(), QStringList({"one"}));
        QCOMPARE(model().selection(), 0);
        QVERIFY(model().current());
        QCOMPARE(*model().current()->text, QStringLiteral("one"));

        // With an empty query Backspace deletes.
        key(Qt::Key_Backspace);
        // The first Backspace only removed the "o" from the query, so both entries are still
        // there. The next one finds the query empty and deletes row 0.
        QCOMPARE(rows(), QStringList({"three", "one"}));
        key(Qt::Key_Backspace);
        // The deleted entry was the pinned one: a pin sets the order but does not keep an entry
        // from being deleted.
        QCOMPARE(rows(), QStringList({"one"}));
        QCOMPARE(store().items().size(), 1);
    }

    void selectionClampedAfterDeletingLastRow()
    {
        fill({"a", "b", "c"});
        panel().show();
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        // Saved before the delete, so the check for one more write below also shows that deleting
        // writes nothing to the board.
        const int writes = board.writes();
        key(Qt::Key_Backspace);
        QCOMPARE(rows(), QStringList({"a", "b"}));
        QCOMPARE(model().selection(), 1);
        // Another program's copy shrinks nothing here; a refresh after an
        // outside delete does, and the selection follows.
        store().deleteItem(model().results().at(1));
        model().refresh();
        QCOMPARE(model().selection(), 0);
        key(Qt::Key_Return);
        QCOMPARE(board.writes(), writes + 1);
        QCOMPARE(board.text(), QStringLiteral("a"));
        // Ctrl+V follows the hide after a delay, so it has to be waited for, while the copy is
        // there at once.
        QTRY_COMPARE_WITH_TIMEOUT(keys.pastes, 1, 5000);
    }

    void digitShortcuts()
    {
        fill({"first", "second"});
        panel().show();
        const int writes = board.writes();
        // Only two rows exist, so the third digit does nothing: no copy, and the panel stays open.
        key(Qt::Key_3, Qt::ControlModifier);
        QCOMPARE(board.writes(), writes);
        QVERIFY(panel().isVisible());
        // Digits count from 1, so Ctrl+2 takes row 1, "second".
        key(Qt::Key_2, Qt::ControlModifier);
        QCOMPARE(board.writes(), writes + 1);
        QCOMPARE(board.text(), QStringLiteral("second"));
        QVERIFY(!panel().isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(keys.pastes, 1, 5000);
        // A digit without Ctrl is typed into the search field.
        panel().show();
        key(Qt::Key_1);
        QCOMPARE(search()->text(), QStringLiteral("1"));
    }

    void pasteWithAndWithoutPermission()
    {
        fill({"kept", "chosen"});
        // Without the permission: copied, hidden, a toast, no keys.
        trusted = false;
        panel().show();
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        QVERIFY(!panel().isVisible());
        QCOMPARE(board.text(), QStringLiteral("chosen"));
        // Pasting moved "chosen" to the top. The list is now "chosen", "kept", which is why the
        // same Down and Return pick "kept" further below.
        QCOMPARE(*store().items().first().text, QStringLiteral("chosen"));
        QCOMPARE(toastText(), QStringLiteral("Panoya kopyalandı. Doğrudan yapıştırma için Erişilebilirlik iznini ver."));

        // With it: the remembered window gets the keyboard back and exactly
        // one Ctrl+V, no sooner than 0.12 s after the panel hid. (The paste
        // above, had it sent keys, would have been counted first.)
        trusted = true;
        panel().show();
        // Changed only after show(), which has already remembered window 77 from the front.
        workspace.front.window = 0; // our panel is in front now
        QElapsedTimer sinceHide;
        // The panel is already visible, so the first signal is the hide. The connection ends with
        // it, before the local timer it refers to goes out of scope.
        connect(&panel(), &PastePanelController::visibilityChanged, this, [&](bool visible) {
            if (!visible)
                sinceHide.start();
        }, Qt::SingleShotConnection);
        // Read from the clock the fake stamps its pastes with, so the two times can be subtracted.
        const qint64 before = keys.clock.elapsed();
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        QCOMPARE(board.text(), QStringLiteral("kept"));
        QCOMPARE(workspace.activated, QList<uint32_t>({77}));
        // The fake only notes the request to activate a window. The test itself has to bring 77 to
        // the front, which is what the waiting paste looks for.
        workspace.front.window = 77; // the window manager did as asked
        QTRY_COMPARE_WITH_TIMEOUT(keys.pastes, 1, 5000);
        QVERIFY(keys.times.first() - before >= PastePanelController::kPasteDelayMs);
        QVERIFY(sinceHide.elapsed() >= PastePanelController::kPasteDelayMs);
        // Nothing more comes after it.
        QTRY_VERIFY_WITH_TIMEOUT(sinceHide.elapsed() > 4 * PastePanelController::kPasteDelayMs, 5000);
        QCOMPARE(keys.pastes, 1);
    }

    void rememberedWindowGone()
    {
        fill({"only"});
        panel().show();
        workspace.windows.clear(); // the window closed meanwhile
        key(Qt::Key_Return);
        QCOMPARE(board.text(), QStringLiteral("only"));
        QCOMPARE(toastText(), QStringLiteral("Panoya kopyalandı."));
        // A window that never gets the keyboard back gets no keys either.
        workspace.windows = {77};
        workspace.front.window = 99;
        panel().show();
        // Window 99 is remembered although the window list holds only 77 at this point; whether it
        // still exists matters when pasting.
        QCOMPARE(panel().rememberedWindow(), uint32_t(99));
        workspace.windows = {77, 99};
        // Window 99 exists but another one has the keyboard, so sending Ctrl+V now would type into
        // the wrong window.
        workspace.front.window = 5;
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(toastText(), QStringLiteral("Panoya kopyalandı."), 5000);
        QCOMPARE(keys.pastes, 0);
    }

    void laterPasteCancelsAWaitingCtrlV()
    {
        // The window manager is slow to hand the keyboard back; meanwhile
        // the user opens the panel again (nothing is active) and picks
        // another entry, which is then only copied.
        fill({"first", "second"});
        panel().show();
        key(Qt::Key_Return);
        // Taken from the front right after Return, so the first paste is left waiting for window
        // 77, and the show() that follows finds no window to remember.
        workspace.front.window = 0;
        panel().show();
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        QCOMPARE(board.text(), QStringLiteral("second"));
        QCOMPARE(toastText(), QStringLiteral("Panoya kopyalandı."));
        // Now the first window comes back: the first paste's Ctrl+V would
        // paste "second", which the user chose not to type.
        workspace.front.window = 77;
        const qint64 since = keys.clock.elapsed();
        // That nothing is sent can only be seen by waiting, here ten times the usual delay.
        QTRY_VERIFY_WITH_TIMEOUT(keys.clock.elapsed() - since > 10 * PastePanelController::kPasteDelayMs, 5000);
        QCOMPARE(keys.pastes, 0);
    }

    void keysThatCannotBeMadeAreReported()
    {
        fill({"only"});
        keys.fail = true;
        panel().show();
        // init() leaves an earlier toast standing, and other tests end with the very message
        // expected here. A different text first makes sure the one found below is new.
        Toast::show(QStringLiteral("before"), QStringLiteral("doc.on.clipboard"));
        key(Qt::Key_Return);
        QCOMPARE(board.text(), QStringLiteral("only"));
        QTRY_COMPARE_WITH_TIMEOUT(toastText(), QStringLiteral("Panoya kopyalandı."), 5000);
        QCOMPARE(keys.pastes, 0);
    }

    void ownWindowInFrontIsNoTarget()
    {
        // A first show remembers another program's window.
        fill({"first", "second"});
        panel().show();
        QCOMPARE(panel().rememberedWindow(), uint32_t(77));
        panel().hide();
        // Later one of our own windows (settings, the tray popover) is in
        // front: the window of the first show must not receive the keys.
        workspace.front.window = 31;
        // The process id is what marks window 31 as one of our own.
        workspace.front.pid = QCoreApplication::applicationPid();
        workspace.windows = {77, 31};
        panel().show();
        key(Qt::Key_Return);
        QCOMPARE(board.text(), QStringLiteral("first"));
        QCOMPARE(toastText(), QStringLiteral("Panoya kopyalandı."));
        // Window 77 still exists, so a target kept from the first show would have been activated
        // here.
        QVERIFY(workspace.activated.isEmpty());
        QCOMPARE(keys.pastes, 0);
    }

    void thumbnailOfAFileThatCameBack()
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        board.setContents({{"image/png", png}});
        store().poll();
        // The image is stored in the background. Its file name is read only once nothing is
        // pending.
        QTRY_VERIFY(!store().hasPending());
        const QString path = store().imagesDir() + "/" + *store().items().first().imageFile;
        QFile::remove(path);
        // The view may not exist yet when this test runs on its own, so the cache is looked up
        // again after show().
        auto* thumbnails = view() ? view()->findChild<ThumbnailCache*>() : nullptr;
        panel().show();
        if (!thumbnails)
            thumbnails = view()->findChild<ThumbnailCache*>();
        QVERIFY(thumbnails);
        const QSize size(34, 26);
        thumbnails->thumbnail(path, size);
        // The thumbnail is loaded in the background, so the failure shows up only after a while,
        // and it is kept by path.
        QTRY_VERIFY(thumbnails->failed(path));
        panel().hide();
        // The same picture copied again writes the file anew.
        board.setContents({{"image/png", png}});
        store().poll();
        QTRY_VERIFY(!store().hasPending());
        // The same picture gets the same path again, so the failure noted for that path has to be
        // forgotten once the file is back.
        QVERIFY(QFile::exists(path));
        panel().show();
        thumbnails->thumbnail(path, size);
        // Early calls may still give a null image while the picture loads, so the request is
        // repeated until one arrives.
        QTRY_VERIFY(!thumbnails->thumbnail(path, size).isNull());
    }

    void pasteOfMissingImage()
    {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        board.setContents({{"image/png", png}});
        store().poll();
        QTRY_VERIFY(!store().hasPending()); // the image is encoded off the main thread
        QFile::remove(store().imagesDir() + "/" + *store().items().first().imageFile);
        // Put on the board without a poll(), so the history still has the image in its first row
        // and Return picks that.
        board.setText("still here");
        const int writes = board.writes();
        panel().show();
        key(Qt::Key_Return);
        QCOMPARE(board.writes(), writes);
        QCOMPARE(board.text(), QStringLiteral("still here"));
        QCOMPARE(toastText(), QStringLiteral("Resim dosyası bulunamadı; hiçbir şey kopyalanmadı."));
        QCOMPARE(keys.pastes, 0);
    }

    // A row's caption is cut at its own end, whatever the panel's direction:
    // where the kept start and the "…" land once the row draws the line.
    void captionCutAtItsOwnEnd_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Qt::LayoutDirection>("interface");
        // The expected direction of the caption, decided by its own letters and not by the
        // panel's.
        QTest::addColumn<Qt::LayoutDirection>("reading");
        QTest::addColumn<bool>("cut");
        const QString latin = QStringLiteral("entry 00997 with a long tail of words, alpha beta gamma delta epsilon omicron");
        const QString arabic = QStringLiteral("مدخل طويل جدا من الكلمات العربية التي لا تتسع في سطر واحد من اللوحة أبدا");
        QTest::newRow("Latin, left to right") << latin << Qt::LeftToRight << Qt::LeftToRight << true;
        QTest::newRow("Latin, right to left") << latin << Qt::RightToLeft << Qt::LeftToRight << true;
        QTest::newRow("Arabic, right to left") << arabic << Qt::RightToLeft << Qt::RightToLeft << true;
        QTest::newRow("Arabic, left to right") << arabic << Qt::LeftToRight << Qt::RightToLeft << true;
        // Digits have no strong direction of their own, so the first letter after them decides,
        // here a Latin one.
        QTest::newRow("digits first, then Latin") << "00997 " + latin << Qt::RightToLeft << Qt::LeftToRight << true;
        QTest::newRow("digits first, then Arabic") << "00997 " + arabic << Qt::LeftToRight << Qt::RightToLeft << true;
        // With no letter to decide, the caption takes the panel's direction.
        QTest::newRow("digits only follow the panel")
            << QStringLiteral("00997 00998 00999 01000 01001 01002 01003 01004 01005 01006 01007 01008")
            << Qt::RightToLeft << Qt::RightToLeft << true;
        QTest::newRow("short Latin, right to left") << "omicron" << Qt::RightToLeft << Qt::LeftToRight << false;
        // 12 characters and then 1,048,576 more: the caption must stay within kMaxChars however
        // long the entry is.
        QTest::newRow("a megabyte of text") << "start of it " + QString(1 << 20, QLatin1Char('x')) << Qt::RightToLeft
                                            << Qt::LeftToRight << true;
    }

    void captionCutAtItsOwnEnd()
    {
        QFETCH(QString, text);
        QFETCH(Qt::LayoutDirection, interface);
        QFETCH(Qt::LayoutDirection, reading);
        QFETCH(bool, cut);
        ClipItem item;
        item.kind = ClipItem::Kind::Text;
        item.text = text;
        QFont font = QApplication::font();
        font.setPixelSize(13);
        const int width = 220;
        const RowCaption::Line line = RowCaption::fit(item, font, width, interface);
        QCOMPARE(line.direction, reading);
        // One more than the limit, to leave room for the "…".
        QVERIFY(line.text.size() <= RowCaption::kMaxChars + 1);
        QCOMPARE(line.text.endsWith(QChar(0x2026)), cut);
        QString kept = cut ? line.text.chopped(1) : line.text;
        if (kept.endsWith(QChar(0x200D))) // a joiner keeps an Arabic letter's form before the "…"
            kept.chop(1);
        // What is kept is an unchanged start of the text: nothing is left out of the middle or
        // rewritten.
        QVERIFY(text.startsWith(kept));

        QTextLayout layout(line.text, font);
        QTextOption option;
        // Laid out in the direction fit() returned, as the positions checked below depend on it.
        option.setTextDirection(line.direction);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine textLine = layout.createLine();
        textLine.setLineWidth(width);
        layout.endLayout();
        QVERIFY(textLine.naturalTextWidth() <= width);
        if (!cut)
            return;
        // The first letter stays at the reading start, the "…" at its end.
        const qreal first = textLine.cursorToX(0);
        // The "…" is the last character, so its index is the size less one. Read from right to
        // left the first letter has the larger x, hence the two opposite comparisons.
        const qreal ellipsis = textLine.cursorToX(int(line.text.size()) - 1);
        if (reading == Qt::LeftToRight)
            QVERIFY2(first < ellipsis, qPrintable(QStringLiteral("%1 %2").arg(first).arg(ellipsis)));
        else
            QVERIFY2(first > ellipsis, qPrintable(QStringLiteral("%1 %2").arg(first).arg(ellipsis)));
    }

    void narrowFooter()
    {
        panel().show();
        // An earlier test may have left another size, such as 500 by 300, so the wide state is set
        // up first.
        panel().panel()->resize(460, 440);
        QTRY_VERIFY(view()->wideFooter());
        panel().panel()->resize(300, 440);
        QTRY_VERIFY(!view()->wideFooter());
        // The size outlives hiding, so the usual one is put back for the tests that follow.
        panel().panel()->resize(460, 440);
    }

    void clickPastes()
    {
        fill({"top", "clicked"});
        panel().show();
        QListView* list = view()->list();
        // Row positions mean something only once the list is on screen, so this comes before
        // visualRect().
        QTRY_VERIFY(list->isVisible());
        const QRect second = list->visualRect(list->model()->index(1, 0));
        // visualRect() answers in the viewport's coordinates, so the click goes to the viewport
        // and not to the list. One click is enough to paste.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(board.text(), QStringLiteral("clicked"));
        QVERIFY(!panel().isVisible());
    }
};

QUILLO_TEST_MAIN(PastePanelTest)
#include "test_pastepanel.moc"
