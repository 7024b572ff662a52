// Copied images are encoded off the main thread; the history must still come
// out as if every copy had been recorded at once, in order.
#include "clipboard/ClipboardStore.h"
#include "platform/Defaults.h"
#include "support/FakeClipboardSetup.h"
#include "support/FakePasteboard.h"
#include "support/FakeWorkspace.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// An image that takes the worker a noticeable while (noise does not
// compress), so that it is usually still being encoded when the test acts.
QByteArray slowPng(quint32 seed, int width = 900, int height = 600)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = random.generate() | 0xff000000u;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The hash under which the store keeps a copied image: that of its PNG
// encoding as the store makes it.
QString storedHash(const QByteArray& png)
{
    QByteArray again;
    QBuffer buffer(&again);
    buffer.open(QIODevice::WriteOnly);
    QImage::fromData(png).save(&buffer, "PNG");
    return ClipboardStore::hash(again);
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file in the image folder, hidden ones (half-written temporaries) too.
QStringList imageFiles(const QString& folder)
{
    QStringList files = QDir(folder + "/resimler").entryList(QDir::Files | QDir::Hidden, QDir::Name);
    return files;
}

// The image files the history names.
QStringList namedFiles(const ClipboardStore& store)
{
    QStringList names;
    for (const ClipItem& item : store.items())
        if (item.imageFile && !names.contains(*item.imageFile))
            names.append(*item.imageFile);
    names.sort();
    return names;
}

QStringList captions(const QList<ClipItem>& items)
{
    QStringList list;
    for (const ClipItem& item : items)
        list.append(item.kind == ClipItem::Kind::Image ? item.hash.left(6) : item.text.value_or(QString()));
    return list;
}

QStringList savedCaptions(const QString& folder)
{
    QStringList list;
    for (const QJsonValue& value : QJsonDocument::fromJson(readAll(folder + "/pano.json")).array()) {
        const QJsonObject object = value.toObject();
        list.append(object.value("kind") == "image" ? object.value("hash").toString().left(6)
                                                    : object.value("text").toString());
    }
    return list;
}

// A program of its own that quits while an image is being encoded.
int quitWhileEncoding(int argc, char** argv)
{
    QApplication app(argc, argv);
    FakePasteboard board;
    Pasteboard::setGeneral(&board);
    // Kept to the end of the process, as the program's own store is.
    auto* store = new ClipboardStore(QString::fromLocal8Bit(argv[2]));
    board.setContents({{"image/png", slowPng(42, 1600, 1000)}});
    store->poll();
    board.setText("right after the image");
    store->poll();
    if (!store->hasPending())
        return 3;
    QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    return app.exec();
}

} // namespace

class ClipboardAsyncTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<FakeClipboardSetup> setup;
    FakePasteboard* board = nullptr;
    FakeWorkspace* workspace = nullptr;
    QTemporaryDir* folder = nullptr;

    void copyImage(ClipboardStore& store, const QByteArray& png)
    {
        board->setContents({{"image/png", png}});
        store.poll();
    }
    void copyText(ClipboardStore& store, const QString& text)
    {
        board->setText(text);
        store.poll();
    }
    QString path() const { return folder->path(); }

private slots:
    void init()
    {
        setup = std::make_unique<FakeClipboardSetup>();
        board = &setup->board;
        workspace = &setup->workspace;
        folder = &setup->folder;
    }

    void cleanup() { setup.reset(); }

    // Copies that arrive while an image is encoded join the history after it,
    // repeats still find their older entry, and an entry copied back meanwhile
    // ends up above the image.
    void orderFollowsTheCopies()
    {
        ClipboardStore store(path());
        copyText(store, "pinned");
        store.togglePin(store.items().first());
        copyText(store, "copied back");
        const ClipItem pinned = store.items().at(1);
        const ClipItem back = store.items().at(0);
        QSignalSpy changed(&store, &ClipboardStore::itemsChanged);

        const QByteArray first = slowPng(1);
        const QByteArray second = slowPng(2, 40, 30);
        copyImage(store, first);
        copyText(store, "after the image");
        copyImage(store, second);
        copyText(store, "pinned"); // a repeat, waiting behind the images
        QVERIFY(store.copyToPasteboard(back));
        store.poll(); // our own write, not recorded
        store.setPaused(true);
        copyText(store, "during the pause");
        store.setPaused(false);

        // Nothing has moved yet: the head of the queue is still an image.
        QVERIFY(store.hasPending());
        QCOMPARE(captions(store.items()), QStringList({"copied back", "pinned"}));

        QTRY_VERIFY_WITH_TIMEOUT(!store.hasPending(), 10000);
        const QStringList expected = {"copied back", "pinned", storedHash(second).left(6), "after the image",
                                      storedHash(first).left(6)};
        QCOMPARE(captions(store.items()), expected);
        QCOMPARE(store.items().at(1).id, pinned.id);
        QVERIFY(store.items().at(1).pinned);
        QCOMPARE(store.items().at(0).id, back.id);
        QVERIFY(store.items().at(0).date > store.items().at(1).date);
        QVERIFY(store.items().at(2).date > store.items().at(4).date);
        QCOMPARE(store.items().at(4).kind, ClipItem::Kind::Image);
        QCOMPARE(savedCaptions(path()), expected);
        QCOMPARE(imageFiles(path()), namedFiles(store));
        QVERIFY(changed.size() >= 1);
        // The file holds the very bytes whose hash names it.
        const QByteArray written = readAll(path() + "/resimler/" + *store.items().at(4).imageFile);
        QCOMPARE(ClipboardStore::hash(written), store.items().at(4).hash);
    }

    // Clearing or deleting while an image is encoded treats the waiting copy
    // as the entry it would have become: nothing comes back, and no file is
    // left behind that no entry names.
    void clearOrDeleteDuringEncode_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("repeatOfPinned"); // the copied image is already in the history, pinned
        QTest::addColumn<QStringList>("left");
        QTest::newRow("clear all") << "clear all" << false << QStringList();
        QTest::newRow("clear all, pinned repeat") << "clear all" << true << QStringList();
        QTest::newRow("clear unpinned") << "clear unpinned" << false << QStringList();
        QTest::newRow("clear unpinned, pinned repeat") << "clear unpinned" << true << QStringList({"image"});
        QTest::newRow("delete the older copy") << "delete" << true << QStringList({"text"});
    }

    void clearOrDeleteDuringEncode()
    {
        QFETCH(QString, action);
        QFETCH(bool, repeatOfPinned);
        QFETCH(QStringList, left);
        ClipboardStore store(path());
        const QByteArray png = slowPng(3);
        if (repeatOfPinned) {
            copyImage(store, png);
            store.finishPending();
            store.togglePin(store.items().first());
        }
        const QList<ClipItem> before = store.items();
        const double start = ClipItem::now();
        copyImage(store, png);
        copyText(store, "behind the image");
        QVERIFY(store.hasPending());
        if (action == "clear all")
            store.clear(true);
        else if (action == "clear unpinned")
            store.clear(false);
        else
            store.deleteItem(before.first());

        QTRY_VERIFY_WITH_TIMEOUT(!store.hasPending(), 10000);
        QStringList kinds;
        for (const ClipItem& item : store.items())
            kinds.append(ClipItem::kindName(item.kind));
        QCOMPARE(kinds, left);
        if (left.contains("image")) {
            // The repeat moved its pinned entry to the top, as a copy does.
            QCOMPARE(store.items().first().id, before.first().id);
            QVERIFY(store.items().first().pinned);
            QVERIFY(store.items().first().date >= start);
        }
        QCOMPARE(imageFiles(path()), namedFiles(store));
        QCOMPARE(QJsonDocument::fromJson(readAll(path() + "/pano.json")).array().size(), left.size());
    }

    // An older entry of the same image that is trimmed away while the new copy
    // is being written takes the shared file along; the new entry brings it back.
    void trimmedTwinKeepsTheFile()
    {
        Defaults::standard().set("panoSinir", qlonglong(50));
        ClipboardStore store(path());
        const QByteArray png = slowPng(4, 300, 200);
        copyImage(store, png);
        store.finishPending();
        for (int i = 0; i < 49; ++i)
            copyText(store, QString::number(i));
        // The next copy pushes the old image off; the same image follows it.
        copyImage(store, slowPng(5, 20, 20));
        copyImage(store, png);
        // Both written before either joins: the trim then removes the file
        // the second has just written.
        store.finishPending();
        QCOMPARE(store.items().size(), 50);
        QCOMPARE(store.items().first().hash, storedHash(png));
        QCOMPARE(store.items().first().hash, ClipboardStore::hash(readAll(path() + "/resimler/" + *store.items().first().imageFile)));
        QCOMPARE(imageFiles(path()), namedFiles(store));
    }

    // A store that goes away, or a program that quits, with an image still
    // being encoded records it first: nothing is lost, no file is stray.
    void endWithAnImageInFlight()
    {
        {
            ClipboardStore store(path());
            copyImage(store, slowPng(6));
            copyText(store, "after");
            QVERIFY(store.hasPending());
        }
        ClipboardStore reloaded(path());
        QCOMPARE(reloaded.items().size(), 2);
        QCOMPARE(*reloaded.items().first().text, QStringLiteral("after"));
        QVERIFY(!reloaded.image(reloaded.items().at(1)).isNull());
        QCOMPARE(imageFiles(path()), namedFiles(reloaded));

        const QString other = path() + "/quit";
        QProcess program;
        program.start(QCoreApplication::applicationFilePath(), {"--quit-while-encoding", other});
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        ClipboardStore afterQuit(other);
        QCOMPARE(afterQuit.items().size(), 2);
        QCOMPARE(*afterQuit.items().first().text, QStringLiteral("right after the image"));
        QVERIFY(!afterQuit.image(afterQuit.items().at(1)).isNull());
        QCOMPARE(imageFiles(other), namedFiles(afterQuit));
    }
};

int main(int argc, char** argv)
{
    if (argc >= 3 && qstrcmp(argv[1], "--quit-while-encoding") == 0)
        return quitWhileEncoding(argc, argv);
    QuilloTest::IsolatedEnvironment environment;
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    ClipboardAsyncTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_clipboard_async.moc"
