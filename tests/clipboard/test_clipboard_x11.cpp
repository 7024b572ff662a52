#include "clipboard/ClipboardStore.h"
#include "platform/Pasteboard.h"
#include "support/TestMain.h"

#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QDeadlineTimer>
#include <QProcess>

namespace {

// Another X client that owns the clipboard with the given text and marks it
// as a password manager does, until it is ended.
int offerSecret(int argc, char** argv)
{
    QApplication app(argc, argv);
    auto* mime = new QMimeData;
    mime->setText(QString::fromUtf8(argv[2]));
    mime->setData(QStringLiteral("x-kde-passwordManagerHint"), "secret");
    QGuiApplication::clipboard()->setMimeData(mime, QClipboard::Clipboard);
    QFile out;
    out.open(stdout, QIODevice::WriteOnly);
    out.write("ready\n");
    out.flush();
    return app.exec();
}

void xclipIn(const QByteArray& text)
{
    // xclip stays in the background serving the selection until another owner takes it.
    QProcess::startDetached(QStringLiteral("sh"),
                            {"-c", QStringLiteral("printf %s '%1' | xclip -selection clipboard -quiet >/dev/null 2>&1 &")
                                       .arg(QString::fromUtf8(text))});
}

// What another client reads from the clipboard. The event loop keeps
// running meanwhile, so that this process can answer as the owner.
QByteArray xclipOut()
{
    QProcess p;
    p.start(QStringLiteral("xclip"), {"-o", "-selection", "clipboard"});
    QDeadlineTimer deadline(5000);
    while (p.state() != QProcess::NotRunning && !deadline.hasExpired())
        QTest::qWait(20);
    return p.readAllStandardOutput();
}

QStringList texts(const ClipboardStore& store)
{
    QStringList list;
    for (const ClipItem& item : store.items())
        list.append(item.text.value_or(QString()));
    return list;
}

} // namespace

class ClipboardX11Test : public QObject {
    Q_OBJECT

private slots:
    void copiesFromOtherClients()
    {
        ClipboardStore& store = ClipboardStore::shared();
        store.start();

        xclipIn("from another client");
        QTRY_COMPARE_WITH_TIMEOUT(texts(store), QStringList({"from another client"}), 10000);

        // A password manager's copy is passed over; the next copy is recorded,
        // and the first one only once.
        QProcess secret;
        secret.start(QCoreApplication::applicationFilePath(), {"--offer-secret", "hunter2"});
        QVERIFY(secret.waitForReadyRead(10000));
        const quint64 seen = Pasteboard::general().changeCount();
        QTRY_VERIFY_WITH_TIMEOUT(Pasteboard::general().changeCount() > seen, 10000);
        xclipIn("after the secret");
        QTRY_COMPARE_WITH_TIMEOUT(texts(store), QStringList({"after the secret", "from another client"}), 10000);
        secret.kill();
        secret.waitForFinished();

        QFile file(store.historyFile());
        QCOMPARE(file.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFileDevice::Permissions());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("hunter2"));

        // Copying back puts the entry where other clients read it, and our
        // own write is not recorded again.
        const quint64 before = Pasteboard::general().changeCount();
        QVERIFY(store.copyToPasteboard(store.items().at(1)));
        QCOMPARE(Pasteboard::general().changeCount(), before + 1);
        QTRY_COMPARE_WITH_TIMEOUT(xclipOut(), QByteArray("from another client"), 10000);
        const quint64 own = Pasteboard::general().changeCount();
        xclipIn("last");
        QTRY_VERIFY_WITH_TIMEOUT(Pasteboard::general().changeCount() > own, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(texts(store).value(0), QStringLiteral("last"), 10000);
        QCOMPARE(texts(store), QStringList({"last", "from another client", "after the secret"}));
    }
};

int main(int argc, char** argv)
{
    if (argc >= 3 && qstrcmp(argv[1], "--offer-secret") == 0)
        return offerSecret(argc, argv);
    QuilloTest::IsolatedEnvironment environment;
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    ClipboardX11Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_clipboard_x11.moc"
