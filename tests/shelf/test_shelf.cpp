/*
 * Checks the shelf from its stored list up to its panel in one process, with a fake drag watcher
 * in place of real desktop drags. A typical test builds a Shelf, calls it or sends Qt events to
 * its view, then compares items(), the value kept in Defaults and what the panel shows. A Shelf
 * reads its stored values when it is constructed, so init() removes them first and tests that need
 * some write them before makeShelf(). The URL and placement tests run tables of rows against plain
 * functions and need no shelf. Tiles and drag reactions arrive through the event loop, so those
 * checks wait or turn the loop before they look.
 */
#include "platform/Defaults.h"
#include "shelf/Shelf.h"
#include "shelf/ShelfFiles.h"
#include "shelf/ShelfItem.h"
#include "shelf/ShelfPanel.h"
#include "shelf/ShelfPlacement.h"
#include "shelf/ShelfView.h"
#include "support/FakeDragWatcher.h"
#include "support/TestMain.h"

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

using Screens = QList<ShelfPlacement::Screen>;
// QTest tables hold their values by metatype; placement_data() uses both of these types as
// columns.
Q_DECLARE_METATYPE(Screens)
Q_DECLARE_METATYPE(std::optional<QPoint>)

namespace {

// The keys under which Shelf keeps its file list and its automatic showing. The tests read and
// write them directly, so they must stay equal to the ones Shelf uses.
const QString kFiles = QStringLiteral("rafDosyalari");
const QString kAuto = QStringLiteral("rafOtomatik");

// Makes a file whose path is given as bytes (so names that are not UTF-8 work).
QByteArray touch(const QByteArray& path)
{
    // open() gets the bytes as they are; going through QString could change a byte such as 0xFF.
    // Without O_TRUNC, a file that already exists keeps its content.
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0600);
    if (fd >= 0)
        ::close(fd);
    return path;
}

QUrl url(const QByteArray& path)
{
    // The result is dereferenced unchecked, so pass only paths that fromPathBytes() accepts, such
    // as the absolute /tmp/a.
    return *ShelfFiles::fromPathBytes(path);
}

// Keeps the event loop turning until `ms` have passed, so that a pending
// delayed step gets its chance to run.
void letTimePass(int ms)
{
    // Returns at `ms` or a little later, never earlier, as the wait goes in steps of 20 ms. It
    // serves checks that something does not happen, where a QTRY_ macro would succeed at once and
    // prove nothing.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QTest::qWait(20);
}

} // namespace

class ShelfTest : public QObject {
    Q_OBJECT

private:
    // Kept as bytes because tests append names to it that are not valid UTF-8.
    QByteArray m_dir;
    // Shelf gets a pointer to this watcher, which must outlive it; the shelves are locals of the
    // tests, so it does. Its state carries over from test to test, which is why drag counts are
    // compared with changeCount() and not with fixed numbers.
    FakeDragWatcher m_watcher;

    std::unique_ptr<Shelf> makeShelf() { return std::make_unique<Shelf>(&m_watcher); }
    // Reads Defaults anew on each call, so it shows what was written and not what a shelf holds in
    // memory.
    QVariant stored() const { return Defaults::standard().value(kFiles); }

private slots:
    void init()
    {
        Defaults::standard().remove(kFiles);
        Defaults::standard().remove(kAuto);
        // Counts over the whole run. QTest calls init() before each data row as well, so the
        // folders become files1, files2 and so on, and no test meets files left by another.
        static int n = 0;
        m_dir = QFile::encodeName(QuilloTest::root()) + "/files" + QByteArray::number(++n);
        QDir().mkpath(QFile::decodeName(m_dir));
    }

    void normalizedUrls_data()
    {
        // The accepted form is an absolute local path with an empty host and no trailing slash,
        // except for the root itself. One spelling per folder is what lets add() and remove()
        // compare URLs directly.
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("expected"); // empty: refused
        QTest::newRow("plain") << QByteArray("file:///tmp/a.txt") << QByteArray("file:///tmp/a.txt");
        QTest::newRow("folder with slash") << QByteArray("file:///tmp/dir/") << QByteArray("file:///tmp/dir");
        QTest::newRow("many slashes") << QByteArray("file:///tmp/dir///") << QByteArray("file:///tmp/dir");
        QTest::newRow("root stays") << QByteArray("file:///") << QByteArray("file:///");
        QTest::newRow("localhost") << QByteArray("file://localhost/tmp/a") << QByteArray("file:///tmp/a");
        QTest::newRow("upper-case scheme") << QByteArray("FILE:///tmp/a") << QByteArray("file:///tmp/a");
        QTest::newRow("space and newline") << QByteArray("file:///tmp/a%20b%0Ac") << QByteArray("file:///tmp/a%20b%0Ac");
        // These two bytes are not UTF-8. Decoding them to text and back would put replacement
        // characters in their place and name another file.
        QTest::newRow("not UTF-8") << QByteArray("file:///tmp/a%FF%FE") << QByteArray("file:///tmp/a%FF%FE");
        QTest::newRow("percent sign") << QByteArray("file:///tmp/100%25") << QByteArray("file:///tmp/100%25");
        QTest::newRow("trash") << QByteArray("trash:///a.txt") << QByteArray();
        QTest::newRow("recent") << QByteArray("recent:///a.txt") << QByteArray();
        QTest::newRow("web") << QByteArray("https://example.org/a.txt") << QByteArray();
        QTest::newRow("remote host") << QByteArray("file://server/share/a") << QByteArray();
        // A C call would end the path at the NUL byte and reach /tmp/a instead, so the URL is
        // refused as a whole.
        QTest::newRow("NUL byte") << QByteArray("file:///tmp/a%00b") << QByteArray();
        QTest::newRow("relative") << QByteArray("file:a.txt") << QByteArray();
    }
    void normalizedUrls()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, expected);
        const auto out = ShelfFiles::normalized(QUrl::fromEncoded(input));
        // A refusal gives no value and becomes empty bytes here, which match the rows that expect
        // one. Comparing the encoded form also shows a change in the percent escapes.
        QCOMPARE(out ? out->toEncoded() : QByteArray(), expected);
    }

    void storedFormKeepsEveryPath_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("plain") << QByteArray("/home/u/a.txt");
        QTest::newRow("UTF-8") << QByteArray("/home/u/çalışma ü.txt");
        QTest::newRow("newline") << QByteArray("/home/u/a\nb");
        QTest::newRow("not UTF-8") << QByteArray("/home/u/\xff\xfe name");
        // The name really contains the characters %20. Decoding them on the way back would give "a
        // b", which is a different file.
        QTest::newRow("looks encoded") << QByteArray("/home/u/a%20b");
    }
    void storedFormKeepsEveryPath()
    {
        QFETCH(QByteArray, path);
        const QUrl u = url(path);
        const QString stored = ShelfFiles::storedForm(u);
        const auto back = ShelfFiles::fromStoredForm(stored);
        // Must come before the dereference below: on failure the macro leaves the test.
        QVERIFY(back);
        QCOMPARE(ShelfFiles::pathBytes(*back), path);
        // Paths that are text are stored as the path itself.
        if (!path.contains('\xff'))
            QCOMPARE(stored, QString::fromUtf8(path));
    }

    void uriListParsing()
    {
        // Three of the seven lines survive; the comment, the trash: and https: entries and the
        // blank line are skipped. The entry for "three x" also has spaces around it, a trailing
        // slash and a bare newline, and the last entry has no line end at all.
        const QByteArray list = "# a comment\r\n"
                                "file:///tmp/one\r\n"
                                "trash:///two\r\n"
                                "  file:///tmp/three%20x/  \n"
                                "https://example.org/four\r\n"
                                "\r\n"
                                "file:///tmp/%FFfive";
        const QList<QUrl> urls = ShelfFiles::parseUriList(list);
        // Also guards the three index accesses that follow, since a failed comparison ends the
        // test.
        QCOMPARE(urls.size(), 3);
        QCOMPARE(ShelfFiles::pathBytes(urls[0]), QByteArray("/tmp/one"));
        QCOMPARE(ShelfFiles::pathBytes(urls[1]), QByteArray("/tmp/three x"));
        // The literal is split because a hex escape takes as many hex digits as follow: written in
        // one piece, the f of "five" would become part of it.
        QCOMPARE(ShelfFiles::pathBytes(urls[2]), QByteArray("/tmp/\xff" "five"));
        // Written back and read again, the list names the same files.
        QCOMPARE(ShelfFiles::parseUriList(ShelfFiles::uriList(urls)), urls);

        // One file: line anywhere is enough, in upper or lower case and after other links, but one
        // inside a comment does not count.
        QVERIFY(DragWatcher::uriListCarriesFiles("# c\r\nFILE:///tmp/a\r\n"));
        QVERIFY(DragWatcher::uriListCarriesFiles("https://x.org/\r\nfile:///tmp/a"));
        QVERIFY(!DragWatcher::uriListCarriesFiles("https://x.org/a\r\n# file:///x\r\n"));
        QVERIFY(!DragWatcher::uriListCarriesFiles(""));
    }

    void addKeepsOrderWithoutRepeats()
    {
        auto shelf = makeShelf();
        QSignalSpy changed(shelf.get(), &Shelf::itemsChanged);
        const QUrl a = url("/tmp/a"), b = url("/tmp/b");
        // Five URLs leave two items: the second a is a repeat, /tmp/b/ becomes the b already there
        // once its slash is dropped, and trash: is refused.
        shelf->add({a, b, a, QUrl::fromEncoded("file:///tmp/b/"), QUrl::fromEncoded("trash:///c")});
        QCOMPARE(shelf->items(), (QList<QUrl>{a, b}));
        QCOMPARE(changed.count(), 2); // once per file appended
        QCOMPARE(stored().toStringList(), (QStringList{"/tmp/a", "/tmp/b"}));

        // Nothing new: no notice, but the list is written all the same.
        Defaults::standard().remove(kFiles);
        // The key was removed just before, so finding the list again below proves that this call
        // wrote it.
        shelf->add({b});
        QCOMPARE(changed.count(), 2);
        QCOMPARE(stored().toStringList(), (QStringList{"/tmp/a", "/tmp/b"}));
    }

    void removeAndClear()
    {
        auto shelf = makeShelf();
        const QUrl a = url("/tmp/a"), dir = url("/tmp/dir");
        shelf->add({a, dir});
        shelf->show();
        // Created after add(), so the two additions are not counted. The count of 2 below comes
        // from removing the folder and then a path that is not on the shelf.
        QSignalSpy changed(shelf.get(), &Shelf::itemsChanged);

        shelf->remove(QUrl::fromEncoded("file:///tmp/dir/")); // the same folder
        QCOMPARE(shelf->items(), QList<QUrl>{a});
        QVERIFY(shelf->isVisible());
        shelf->remove(url("/tmp/not-there"));
        QCOMPARE(changed.count(), 2); // every call notifies
        shelf->remove(a);
        QVERIFY(shelf->items().isEmpty());
        // Compare the check after the folder was removed: with one file left, the shelf stayed
        // open.
        QVERIFY(!shelf->isVisible()); // the last file hides the shelf
        QCOMPARE(stored().toStringList(), QStringList());

        shelf->show();
        Defaults::standard().remove(kFiles);
        shelf->clear(); // already empty: still written and hidden
        // stored() would give an empty list for a missing key too, so only contains() shows that
        // clear() wrote one.
        QVERIFY(Defaults::standard().contains(kFiles));
        QCOMPARE(stored().toStringList(), QStringList());
        QVERIFY(!shelf->isVisible());
    }

    void loadDropsUnusableEntries()
    {
        // The files must really exist, because loading drops paths that are gone.
        const QByteArray kept1 = touch(m_dir + "/one two.txt");
        const QByteArray kept2 = touch(m_dir + "/\xff\xfe odd");
        const QByteArray kept3 = touch(m_dir + "/line\nbreak");
        QDir().mkpath(QFile::decodeName(m_dir + "/folder"));
        const QByteArray gone = m_dir + "/deleted.txt";
        // Nine entries, of which four load: the deleted file, the relative path, the number, the
        // empty text and the repeat are dropped. It is a QVariantList because a QStringList could
        // not hold the number.
        const QVariantList list = {
            QString::fromUtf8(kept1),
            ShelfFiles::storedForm(url(kept2)),
            QString::fromUtf8(gone),
            QStringLiteral("relative/path.txt"),
            qlonglong(42),
            QString(),
            QString::fromUtf8(kept3),
            QString::fromUtf8(m_dir + "/folder/"),
            QString::fromUtf8(kept1), // repeated
        };
        // Has to happen before makeShelf(), as the list is read during construction.
        Defaults::standard().set(kFiles, list);

        auto shelf = makeShelf();
        QList<QByteArray> paths;
        for (const QUrl& u : shelf->items())
            paths.append(ShelfFiles::pathBytes(u));
        // The survivors keep their stored order, and the folder has lost its trailing slash.
        QCOMPARE(paths, (QList<QByteArray>{kept1, kept2, kept3, m_dir + "/folder"}));
        // The stored list stays as it was until the shelf changes.
        QCOMPARE(stored().toList(), list);
        // Adds nothing but still writes, so the nine stored entries shrink to the four that were
        // loaded.
        shelf->add({});
        QCOMPARE(stored().toList().size(), 4);

        // Stored and read again, each file is the same.
        auto again = makeShelf();
        QCOMPARE(again->items(), shelf->items());
        ::unlink(kept2.constData()); // a name the temporary folder's cleanup cannot remove
    }

    void loadWrongKinds_data()
    {
        QTest::addColumn<QVariant>("files");
        QTest::addColumn<QVariant>("autoShow");
        // QVariant would convert this text to a list with one entry, /tmp, so an empty shelf shows
        // that the stored kind is checked and not merely converted.
        QTest::newRow("text") << QVariant(QStringLiteral("/tmp")) << QVariant(QStringLiteral("no"));
        // Converted loosely, 0 would mean false. The test expects true, the default, because only
        // a real boolean counts.
        QTest::newRow("number") << QVariant(qlonglong(3)) << QVariant(qlonglong(0));
        QTest::newRow("map") << QVariant(QVariantMap{{"a", "/tmp"}}) << QVariant(QVariantList{false});
    }
    void loadWrongKinds()
    {
        QFETCH(QVariant, files);
        QFETCH(QVariant, autoShow);
        Defaults::standard().set(kFiles, files);
        Defaults::standard().set(kAuto, autoShow);
        auto shelf = makeShelf();
        QVERIFY(shelf->items().isEmpty());
        QVERIFY(shelf->autoShow());
        // Nothing written back.
        QCOMPARE(Defaults::standard().value(kFiles), files);
        QCOMPARE(Defaults::standard().value(kAuto), autoShow);
    }

    void autoShowIsStoredOnEveryWrite()
    {
        Defaults::standard().set(kAuto, false);
        auto shelf = makeShelf();
        QVERIFY(!shelf->autoShow());
        QSignalSpy spy(shelf.get(), &Shelf::autoShowChanged);
        // With the key gone, the value found below can only come from setAutoShow(false), which
        // wrote it although nothing changed and no signal was sent.
        Defaults::standard().remove(kAuto);
        shelf->setAutoShow(false);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(Defaults::standard().boolValue(kAuto), std::optional<bool>(false));
        shelf->setAutoShow(true);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(Defaults::standard().boolValue(kAuto), std::optional<bool>(true));
    }

    void fileDragShowsOnceAndHidesWhenEmpty()
    {
        auto shelf = makeShelf();
        QVERIFY(shelf->startMonitoring());
        m_watcher.beginDrag(true);
        QTRY_VERIFY_WITH_TIMEOUT(shelf->isVisible(), 2000);
        QVERIFY(shelf->shownByDrag());
        // The shelf remembers the count of the drag it reacted to. That is how later movements of
        // the same drag are told from a new drag.
        QCOMPARE(shelf->lastDragCount(), m_watcher.changeCount());

        // Hidden by hand during the same drag: it stays hidden for that drag.
        shelf->panel()->view()->hideButton()->click();
        QVERIFY(!shelf->isVisible());
        m_watcher.move();
        // Gives a reaction to the movement the chance to run; without this the check below would
        // pass before anything could happen.
        QTest::qWait(0);
        QCoreApplication::processEvents();
        QVERIFY(!shelf->isVisible());

        // Shown again and let go with nothing dropped: hidden after the delay.
        shelf->show();
        // Ends the drag that opened the shelf. Hiding and showing it by hand in between does not
        // stop the mouse-up from closing the empty shelf.
        m_watcher.release();
        QTRY_VERIFY(!shelf->shownByDrag());
        // The mark is cleared first and the panel goes only after kHideDelayMs, so for a moment it
        // is visible and no longer counts as shown by the drag.
        QVERIFY(shelf->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!shelf->isVisible(), Shelf::kHideDelayMs + 3000);

        // A second mouse-up outside a drag does nothing.
        shelf->show();
        m_watcher.release();
        // Waits beyond the full delay, so that a hide started by mistake would have happened by
        // the time of the check.
        letTimePass(Shelf::kHideDelayMs + 300);
        QVERIFY(shelf->isVisible());
    }

    void dropDuringAutomaticShowKeepsItOpen()
    {
        auto shelf = makeShelf();
        shelf->startMonitoring();
        m_watcher.beginDrag(true);
        QTRY_VERIFY(shelf->isVisible());
        // The file has to arrive before the release: a shelf that is still empty would be hidden
        // after the delay.
        shelf->add({url(touch(m_dir + "/dropped"))});
        m_watcher.release();
        QTRY_VERIFY(!shelf->shownByDrag());
        letTimePass(Shelf::kHideDelayMs + 300);
        QVERIFY(shelf->isVisible());
    }

    void dragsThatDoNotOpen()
    {
        auto shelf = makeShelf();
        shelf->startMonitoring();

        // A text drag is seen once; its later movements are not looked at again.
        m_watcher.beginDrag(false);
        // Equal counts mean that the shelf has looked at this drag and settled it.
        QTRY_COMPARE(shelf->lastDragCount(), m_watcher.changeCount());
        // The same drag now claims to carry files, but its count is unchanged, so the movement
        // must not open the shelf.
        m_watcher.setCarriesFiles(true);
        m_watcher.move();
        QCoreApplication::processEvents();
        QVERIFY(!shelf->isVisible());

        // With automatic showing off, file drags never open the shelf, and
        // their count is not recorded; toggle() still works.
        shelf->setAutoShow(false);
        const qint64 before = shelf->lastDragCount();
        m_watcher.beginDrag(true);
        // Two turns of the loop, so that work queued during the first one also runs before the
        // checks.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(!shelf->isVisible());
        QCOMPARE(shelf->lastDragCount(), before);
        shelf->toggle();
        QVERIFY(shelf->isVisible());
        shelf->toggle();
        QVERIFY(!shelf->isVisible());

        // While the panel is visible, drags are ignored and not recorded.
        shelf->setAutoShow(true);
        shelf->show();
        m_watcher.beginDrag(true);
        QCoreApplication::processEvents();
        // Neither this drag nor the one made with automatic showing off was recorded, so the count
        // is still that of the text drag.
        QCOMPARE(shelf->lastDragCount(), before);
        QVERIFY(!shelf->shownByDrag());
    }

    void withoutWatcherNothingShowsByItself()
    {
        FakeDragWatcher broken;
        // Makes the watcher refuse to start, and so must be set before startMonitoring() is
        // called.
        broken.startResult = false;
        // Declared after the watcher it points to, so it is destroyed first.
        Shelf shelf(&broken);
        QVERIFY(!shelf.startMonitoring());
        QVERIFY(!shelf.monitoring());
        broken.beginDrag(true);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(!shelf.isVisible());
        shelf.show();
        QVERIFY(shelf.isVisible());
    }

    void toggleCreatesThePanelOnce()
    {
        auto shelf = makeShelf();
        // The panel is created on first showing; until then panel() is null and callers have to
        // allow for that.
        QVERIFY(!shelf->panel());
        shelf->toggle();
        QVERIFY(shelf->isVisible());
        ShelfPanel* panel = shelf->panel();
        QCOMPARE(panel->size(), QSize(380, 150));
        // Opening the shelf must not take the keyboard from the window in use.
        QVERIFY(panel->windowFlags() & Qt::WindowDoesNotAcceptFocus);
        shelf->toggle();
        QVERIFY(!shelf->isVisible());
        shelf->show();
        QCOMPARE(shelf->panel(), panel);
        // Placed at the top centre of the (only) screen.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // 190 is half the panel's width of 380. Across, the whole screen counts; downwards, the
        // available area, so the panel stays 6 pixels below a top bar.
        QCOMPARE(panel->x(), screen.x() + screen.width() / 2 - 190);
        QCOMPARE(panel->y(), QGuiApplication::primaryScreen()->availableGeometry().y() + 6);
    }

    void placement_data()
    {
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<Screens>("screens");
        QTest::addColumn<int>("primary");
        QTest::addColumn<std::optional<QPoint>>("expected");
        // Expected x is the screen's x plus half its width minus 190, and expected y is the
        // available area's y plus 6. For this screen that gives 0 + 960 - 190 = 770 and 28 + 6 =
        // 34.
        const Screens one = {{QRect(0, 0, 1920, 1080), QRect(0, 28, 1920, 1052)}};
        const Screens two = {{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)},
                             {QRect(1920, -200, 1280, 1024), QRect(1920, -170, 1280, 994)}};
        const Screens leftOfPrimary = {{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080)},
                                       {QRect(-1441, 100, 1441, 900), QRect(-1441, 100, 1441, 900)}};
        QTest::newRow("one screen, top panel") << QPoint(10, 500) << one << 0 << std::optional(QPoint(770, 34));
        QTest::newRow("second screen above") << QPoint(2000, -150) << two << 0 << std::optional(QPoint(2370, -164));
        // A screen 1920 wide that starts at 0 ends at x 1919, so 1920 belongs to its neighbour:
        // 1920 + 640 - 190 = 2370 and -170 + 6 = -164.
        QTest::newRow("right edge is outside") << QPoint(1920, 10) << two << 0 << std::optional(QPoint(2370, -164));
        QTest::newRow("left edge is inside") << QPoint(1920, -200) << two << 0 << std::optional(QPoint(2370, -164));
        // The exact middle gives -1441 + 720.5 - 190 = -910.5. The result must round down to -911,
        // not towards zero to -910.
        QTest::newRow("negative x, odd width") << QPoint(-5, 500) << leftOfPrimary << 0 << std::optional(QPoint(-911, 106));
        QTest::newRow("off every screen: primary") << QPoint(5000, 5000) << two << 1 << std::optional(QPoint(2370, -164));
        QTest::newRow("no screen at all") << QPoint(0, 0) << Screens{} << -1 << std::optional<QPoint>();
        // There is a screen, but the pointer is off it and index -1 names no primary to fall back
        // on, so there is no position.
        QTest::newRow("off screens, no primary") << QPoint(-9000, 0) << one << -1 << std::optional<QPoint>();
    }
    void placement()
    {
        QFETCH(QPoint, pointer);
        QFETCH(Screens, screens);
        QFETCH(int, primary);
        QFETCH(std::optional<QPoint>, expected);
        // The size is the panel's own, as toggleCreatesThePanelOnce() checks it.
        QCOMPARE(ShelfPlacement::origin(pointer, screens, primary, QSize(380, 150)), expected);
    }

    void viewFollowsTheItems()
    {
        auto shelf = makeShelf();
        shelf->show();
        ShelfView* view = shelf->panel()->view();
        QVERIFY(view->showsHint());
        QVERIFY(!view->clearButton()->isVisible());

        const QUrl a = url(touch(m_dir + "/a-rather-long-file-name-that-cannot-fit-in-a-tile.txt"));
        shelf->add({a});
        // The view builds its tiles from the event loop, later than items() changes, so the test
        // waits for them.
        QTRY_COMPARE(view->tiles().size(), 1);
        QVERIFY(!view->showsHint());
        QVERIFY(view->clearButton()->isVisible());
        ShelfItem* tile = view->tiles().first();
        QCOMPARE(tile->toolTip(), ShelfFiles::displayPath(a));
        // The character is the ellipsis. The name is shortened in the middle, so that its
        // beginning and its extension both stay readable.
        QVERIFY(tile->shownName().contains(QChar(0x2026)));
        QVERIFY(tile->shownName().startsWith("a-"));
        QVERIFY(tile->shownName().endsWith(".txt"));

        // Hover shows the remove button, which removes the file and hides the shelf.
        QVERIFY(!tile->removeButton()->isVisible());
        // There is no real pointer here; the events are made by hand and sent straight to the
        // tile.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(tile, &enter);
        QVERIFY(tile->hover());
        QVERIFY(tile->removeButton()->isVisible());
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(tile, &leave);
        QVERIFY(!tile->removeButton()->isVisible());
        // The leave event hid the button, so the tile has to be entered again before the click.
        QCoreApplication::sendEvent(tile, &enter);
        tile->removeButton()->click();
        QVERIFY(shelf->items().isEmpty());
        QVERIFY(!shelf->isVisible());
        QTRY_VERIFY(view->showsHint());
        QVERIFY(view->tiles().isEmpty());

        // "Temizle" empties the shelf; the hide button only hides it.
        shelf->add({a, url("/tmp")});
        shelf->show();
        QTRY_COMPARE(view->tiles().size(), 2);
        view->hideButton()->click();
        QVERIFY(!shelf->isVisible());
        QCOMPARE(shelf->items().size(), 2);
        shelf->show();
        // Checked without waiting: hiding keeps the tiles, so they are there as soon as the shelf
        // is shown again.
        QCOMPARE(view->tiles().size(), 2);
        view->clearButton()->click();
        QVERIFY(shelf->items().isEmpty());
        QVERIFY(!shelf->isVisible());
    }

    void dropAddsLocalFilesExactly()
    {
        auto shelf = makeShelf();
        shelf->show();
        ShelfView* view = shelf->panel()->view();
        const QByteArray odd = m_dir + "/\xff odd\nname";
        auto* data = new QMimeData;
        // Six entries, two items: three have other schemes, and /tmp/dir comes with and without
        // its slash. Percent encoding turns the newline in the odd name into %0A, which keeps it
        // from ending the line, while slashes are left as they are.
        data->setData("text/uri-list", "file://" + odd.toPercentEncoding("/") + "\r\n"
                                       "trash:///x\r\nrecent:///y\r\nhttps://example.org/z\r\n"
                                       "file:///tmp/dir/\r\nfile:///tmp/dir\r\n");
        const QPointF at(100, 100);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(view, &enter);
        QVERIFY(enter.isAccepted());
        // The source offers copy and move, and the view must choose copy: after a move the source
        // may delete its originals.
        QCOMPARE(enter.dropAction(), Qt::CopyAction);
        QVERIFY(view->targeted());
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(view, &leave);
        QVERIFY(!view->targeted());

        // The leave event ended the first visit, so a new enter has to come before the drop.
        QCoreApplication::sendEvent(view, &enter);
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(view, &drop);
        QVERIFY(drop.isAccepted());
        QVERIFY(!view->targeted());
        QCOMPARE(shelf->items().size(), 2);
        QCOMPARE(ShelfFiles::pathBytes(shelf->items()[0]), odd);
        QCOMPARE(ShelfFiles::pathBytes(shelf->items()[1]), QByteArray("/tmp/dir"));
        // The events hold only a pointer to the data, so it must live until the last of them has
        // been handled.
        delete data;

        // Dragged out again, the tile hands over the same bytes.
        std::unique_ptr<QMimeData> out(ShelfItem::dragData(shelf->items()[0]));
        QCOMPARE(ShelfFiles::parseUriList(out->data("text/uri-list")), QList<QUrl>{shelf->items()[0]});
    }

    void manyFilesAtOnce()
    {
        auto shelf = makeShelf();
        shelf->show();
        QList<QUrl> urls;
        // None of these files is created: add() takes paths without looking for them, unlike
        // loading.
        for (int i = 0; i < 3000; ++i)
            urls.append(url("/tmp/many/" + QByteArray::number(i)));
        shelf->add(urls);
        // Comparing the whole lists shows that nothing was lost, repeated or moved.
        QCOMPARE(shelf->items(), urls);
        QCOMPARE(stored().toStringList().size(), 3000);
        QTRY_COMPARE(shelf->panel()->view()->tiles().size(), 3000);
        QCOMPARE(shelf->panel()->view()->tiles().last()->url(), urls.last());
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the .moc has to be included below for its
// meta-object code to be built.
QUILLO_TEST_MAIN(ShelfTest)
#include "test_shelf.moc"
