#include "platform/Defaults.h"
#include "platform/X11.h"
#include "platform/X11DragWatcher.h"
#include "shelf/Shelf.h"
#include "support/TestMain.h"

#include <QProcess>
#include <QSignalSpy>

// Drags started by another X client, played by a small helper that takes the
// drag selection and answers for it.
class ShelfX11Test : public QObject {
    Q_OBJECT

private:
    QProcess m_source;
    X11DragWatcher* m_watcher = nullptr;
    Shelf* m_shelf = nullptr;

    QByteArray ask(const QByteArray& command)
    {
        m_source.write(command + "\n");
        if (!m_source.waitForReadyRead(10000))
            return {};
        while (!m_source.canReadLine() && m_source.waitForReadyRead(10000)) {
        }
        return m_source.readLine().trimmed();
    }

    void waitUntilSeen()
    {
        QTRY_COMPARE_WITH_TIMEOUT(m_shelf->lastDragCount(), m_watcher->changeCount(), 5000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(X11::available());
        // The system interpreter, which has the Debian python3-xlib package.
        m_source.setProgram(QStringLiteral("/usr/bin/python3"));
        m_source.setArguments({QStringLiteral(QUILLO_TEST_DATA "/xdnd_source.py"), QuilloTest::root() + "/dragged"});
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

    void silentSourceDoesNotFreeze()
    {
        const qint64 before = m_watcher->changeCount();
        QVERIFY(ask("own silent").startsWith("owned"));
        QTRY_VERIFY_WITH_TIMEOUT(m_watcher->changeCount() > before, 5000);
        // The loop keeps turning while the answer is awaited...
        bool turned = false;
        QMetaObject::invokeMethod(this, [&turned] { turned = true; }, Qt::QueuedConnection);
        QTRY_VERIFY_WITH_TIMEOUT(turned, 5000);
        QVERIFY(m_shelf->lastDragCount() != m_watcher->changeCount());
        // ...and the drag counts as carrying no files once the wait is over.
        waitUntilSeen();
        QVERIFY(!m_shelf->isVisible());
        ask("release");
    }
};

QUILLO_TEST_MAIN(ShelfX11Test)
#include "test_shelf_x11.moc"
