/*
 * Tests the shelf against a real X server, with a helper process playing the program that starts a
 * drag. A test sends the helper a command through ask(), X11DragWatcher notices the drag, and the
 * Shelf in this process opens or stays hidden. One helper, watcher and shelf serve the whole run,
 * so init() empties the shelf and each test that starts a drag also releases it. One test instead
 * runs the built program and, unable to reach its objects, looks for its window by title.
 */
#include "platform/Defaults.h"
#include "platform/X11.h"
#include "platform/X11DragWatcher.h"
#include "shelf/Shelf.h"
#include "support/ProgramUnderTest.h"
#include "support/TestMain.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <csignal>
#include <xcb/xcb.h>

namespace {

QByteArray windowName(xcb_connection_t* c, xcb_window_t window)
{
    // The length is in units of four bytes, so at most 1024 bytes of the name are read.
    const auto cookie = xcb_get_property(c, 0, window, X11::atom("_NET_WM_NAME"), X11::atom("UTF8_STRING"), 0, 256);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    // No reply comes if the window has gone in the meantime; that counts as having no name.
    if (!reply)
        return {};
    const QByteArray name(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    free(reply);
    return name;
}

// Whether some window of the display named `name` is on screen.
bool windowShown(const QByteArray& name)
{
    // Searches the window tree level by level from the root. Windows may vanish between two
    // requests, so each reply can be null and is then passed over.
    xcb_connection_t* c = X11::connection();
    QList<xcb_window_t> pending{X11::rootWindow()};
    while (!pending.isEmpty()) {
        const xcb_window_t window = pending.takeFirst();
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
        if (!tree)
            continue;
        // These point into the tree reply, so they are copied to the list before it is freed.
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
            pending.append(children[i]);
        free(tree);
        if (windowName(c, window) != name)
            continue;
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
        // Viewable means that the window and its ancestors are mapped. A hidden match does not end
        // the search, as another window may have the same name.
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        free(attributes);
        if (viewable)
            return true;
    }
    return false;
}

bool forward(const QString& url)
{
    // Runs the program a second time with the link, and is true only if that run ends normally
    // with code 0 within 20 seconds.
    QProcess second;
    second.start(QUILLO_BINARY, {url});
    return second.waitForFinished(20000) && second.exitStatus() == QProcess::NormalExit && second.exitCode() == 0;
}

} // namespace

// Drags started by another X client, played by a small helper that takes the
// drag selection and answers for it.
class ShelfX11Test : public QObject {
    Q_OBJECT

private:
    QProcess m_source;
    // Both are children of the test object, which deletes them.
    X11DragWatcher* m_watcher = nullptr;
    Shelf* m_shelf = nullptr;

    // Returns one line of answer, or nothing after a timeout, which fails the caller's check. The
    // event loop does not run meanwhile, so the shelf reacts only once the test waits again.
    QByteArray ask(const QByteArray& command)
    {
        m_source.write(command + "\n");
        if (!m_source.waitForReadyRead(10000))
            return {};
        // A line may arrive in parts, so reading goes on until it is complete.
        while (!m_source.canReadLine() && m_source.waitForReadyRead(10000)) {
        }
        return m_source.readLine().trimmed();
    }

    void waitUntilSeen()
    {
        // Equal counts mean that the newest drag has been judged; only then does a shelf that is
        // still hidden prove anything.
        QTRY_COMPARE_WITH_TIMEOUT(m_shelf->lastDragCount(), m_watcher->changeCount(), 5000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(X11::available());
        // The system interpreter, which has the Debian python3-xlib package.
        m_source.setProgram(QStringLiteral("/usr/bin/python3"));
        m_source.setArguments({QStringLiteral(QUILLO_TEST_DATA "/xdnd_source.py"), QuilloTest::root() + "/dragged"});
        // Standard output carries the answers, so the helper's errors go to the test's own error
        // output.
        m_source.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_source.start();
        QVERIFY(m_source.waitForStarted());
        m_watcher = new X11DragWatcher(this);
        m_shelf = new Shelf(m_watcher, this);
        QVERIFY(m_shelf->startMonitoring());
    }

    void cleanupTestCase()
    {
        m_source.write("quit\n");
        if (!m_source.waitForFinished(5000))
            m_source.kill();
    }

    void init()
    {
        // This also hides it. An empty shelf matters, because a release hides only a shelf without
        // files.
        m_shelf->clear();
    }

    void fileDragOpensTheShelfAndReleaseHidesIt()
    {
        QVERIFY(ask("own files 3").startsWith("owned"));
        QTRY_VERIFY_WITH_TIMEOUT(m_shelf->isVisible(), 5000);
        QVERIFY(m_shelf->shownByDrag());
        QVERIFY(m_watcher->carriesFiles());
        QCOMPARE(ask("release"), QByteArray("released"));
        QTRY_VERIFY_WITH_TIMEOUT(!m_shelf->shownByDrag(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_shelf->isVisible(), Shelf::kHideDelayMs + 5000);
    }

    void textDragDoesNotOpen()
    {
        // Taken first because both counts may still agree from the previous drag, and
        // waitUntilSeen() would then return before the new one was noticed.
        const qint64 before = m_watcher->changeCount();
        QVERIFY(ask("own text").startsWith("owned"));
        QTRY_VERIFY_WITH_TIMEOUT(m_watcher->changeCount() > before, 5000);
        waitUntilSeen();
        QVERIFY(!m_watcher->carriesFiles());
        QVERIFY(!m_shelf->isVisible());
        ask("release");
    }

    void largeAnswerInPieces()
    {
        // Thousands of files: the list comes in pieces (INCR).
        QVERIFY(ask("own files 4000").startsWith("owned"));
        QTRY_VERIFY_WITH_TIMEOUT(m_shelf->isVisible(), 10000);
        ask("release");
        QTRY_VERIFY_WITH_TIMEOUT(!m_shelf->isVisible(), Shelf::kHideDelayMs + 5000);
        // The source can still serve the next drag: the transfer was finished.
        QVERIFY(ask("own files 1").startsWith("owned"));
        QTRY_VERIFY_WITH_TIMEOUT(m_shelf->isVisible(), 5000);
        ask("release");
        QTRY_VERIFY_WITH_TIMEOUT(!m_shelf->isVisible(), Shelf::kHideDelayMs + 5000);
    }

    // The running program: "raf" shows its shelf with the stored files that
    // still exist and hides it again; loading rewrites nothing.
    void programTogglesTheShelf()
    {
        const QString kept = QuilloTest::root() + "/kept.txt";
        QFile file(kept);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QStringList stored = {kept, QuilloTest::root() + "/gone.txt"};
        {
            // The block ends the life of this object before the program starts and reads the same
            // settings.
            Defaults settings{QStringLiteral(QUILLO_DOMAIN)};
            settings.set("rafDosyalari", stored);
            settings.set("tanitimGoruldu", true);
        }
        QuilloTest::ProgramUnderTest program;
        QVERIFY(program.start(10000));
        QVERIFY(program.waitUntilLaunched());
        const QByteArray title = QStringLiteral("Dosya Rafı").toUtf8();
        // Nothing is on screen before the first link, so the window found later was opened by it.
        QVERIFY(!windowShown(title));

        QVERIFY(forward("quillo://raf"));
        QTRY_VERIFY_WITH_TIMEOUT(windowShown(title), 10000);
        QVERIFY(forward("quillo://raf"));
        QTRY_VERIFY_WITH_TIMEOUT(!windowShown(title), 10000);
        // The global shortcut toggles it the same way.
        QCOMPARE(QProcess::execute("xdotool", {"key", "super+shift+0"}), 0);
        QTRY_VERIFY_WITH_TIMEOUT(windowShown(title), 10000);
        QCOMPARE(QProcess::execute("xdotool", {"key", "super+shift+0"}), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!windowShown(title), 10000);
        // gone.txt is still listed: it was left out only in memory.
        QCOMPARE(Defaults(QStringLiteral(QUILLO_DOMAIN)).stringListValue("rafDosyalari"), std::optional(stored));

        ::kill(pid_t(program.process().processId()), SIGTERM);
        QVERIFY(program.process().waitForFinished(10000));
    }

    void silentSourceDoesNotFreeze()
    {
        const qint64 before = m_watcher->changeCount();
        QVERIFY(ask("own silent").startsWith("owned"));
        QTRY_VERIFY_WITH_TIMEOUT(m_watcher->changeCount() > before, 5000);
        // The loop keeps turning while the answer is awaited...
        bool turned = false;
        // A queued call runs only when the loop turns, so the flag shows that waiting for the
        // source does not block it.
        QMetaObject::invokeMethod(this, [&turned] { turned = true; }, Qt::QueuedConnection);
        QTRY_VERIFY_WITH_TIMEOUT(turned, 5000);
        // The count is recorded only when it is settled whether the drag carries files.
        QVERIFY(m_shelf->lastDragCount() != m_watcher->changeCount());
        // ...and the drag counts as carrying no files once the wait is over.
        waitUntilSeen();
        QVERIFY(!m_shelf->isVisible());
        ask("release");
    }
};

QUILLO_TEST_MAIN(ShelfX11Test)
#include "test_shelf_x11.moc"
