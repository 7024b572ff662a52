// Captures through the real program, the ways a user starts them: the global
// shortcuts, a URL command and a second launch; with the editor setting off,
// each shot lands in the shots folder, on the clipboard and in the history.
#include "support/ProgramUnderTest.h"
#include "support/TestMain.h"
#include "support/WindowSearch.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>

namespace {

QString shotsFolder()
{
    return QuilloTest::root() + "/shots";
}

QStringList shots()
{
    return QDir(shotsFolder()).entryList({"*.png"}, QDir::Files, QDir::Name);
}

bool xdotool(const QStringList& args)
{
    return QProcess::execute("xdotool", args) == 0;
}

int imageEntries()
{
    QFile file(QuilloTest::root() + "/home/.local/share/Quillo/pano.json");
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return int(file.readAll().count("\"kind\":\"image\""));
}

QSize newestShotSize(const QStringList& before)
{
    for (const QString& name : shots()) {
        if (!before.contains(name))
            return QImage(shotsFolder() + "/" + name).size();
    }
    return {};
}

// A visible window of the program that covers the whole screen: the overlay.
bool overlayShown()
{
    for (const QString& id : QuilloTest::searchWindows({"--onlyvisible", "--class", "quillo"})) {
        QProcess geometry;
        geometry.start("xdotool", {"getwindowgeometry", id});
        geometry.waitForFinished(5000);
        if (geometry.readAllStandardOutput().contains("Geometry: 1920x1080"))
            return true;
    }
    return false;
}

} // namespace

class CaptureProgramTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QDir().mkpath(shotsFolder());
        QVERIFY(QuilloTest::seedSettings({{"duzenleyiciAc", false}, {"kayitKlasoru", shotsFolder()}}));
        QVERIFY(m_quillo.start());
        QVERIFY(m_quillo.waitUntilLaunched());
    }

    void cleanupTestCase() { m_quillo.stop(); }

    void fullScreenByShortcut()
    {
        const QStringList before = shots();
        QVERIFY(xdotool({"key", "ctrl+alt+3"}));
        QTRY_COMPARE_WITH_TIMEOUT(shots().size(), before.size() + 1, 10000);
        QCOMPARE(newestShotSize(before), QSize(1920, 1080));
        QTRY_COMPARE_WITH_TIMEOUT(imageEntries(), 1, 10000);
        // The clipboard holds the shot for other programs.
        QProcess xclip;
        xclip.start("xclip", {"-selection", "clipboard", "-t", "image/png", "-o"});
        QVERIFY(xclip.waitForFinished(10000));
        QImage pasted;
        QVERIFY(pasted.loadFromData(xclip.readAllStandardOutput(), "PNG"));
        QCOMPARE(pasted.size(), QSize(1920, 1080));
    }

    void fullScreenByUrlCommand()
    {
        const QStringList before = shots();
        QCOMPARE(QProcess::execute(QUILLO_BINARY, {"quillo://yakala?tur=tam"}), 0);
        QTRY_COMPARE_WITH_TIMEOUT(shots().size(), before.size() + 1, 10000);
        QCOMPARE(newestShotSize(before), QSize(1920, 1080));
    }

    void areaByShortcutAndByReopen()
    {
        for (const bool reopen : {false, true}) {
            const QStringList before = shots();
            QVERIFY(xdotool({"mousemove", "400", "300"}));
            if (reopen)
                QCOMPARE(QProcess::execute(QUILLO_BINARY, {}), 0);
            else
                QVERIFY(xdotool({"key", "super+shift+2"}));
            // The overlay is up once a window of ours covers the whole screen.
            QTRY_VERIFY_WITH_TIMEOUT(overlayShown(), 5000);
            // Press, move in steps, release: the selection must follow the pointer.
            QVERIFY(xdotool({"mousedown", "1"}));
            QVERIFY(xdotool({"mousemove", "500", "380"}));
            QVERIFY(xdotool({"mousemove", "700", "500"}));
            QVERIFY(xdotool({"mouseup", "1"}));
            QTRY_COMPARE_WITH_TIMEOUT(shots().size(), before.size() + 1, 10000);
            QCOMPARE(newestShotSize(before), QSize(300, 200));
        }
    }

    void shortcutsHeldWhileTheOverlayAppears()
    {
        // A person still holds ⇧⌘2 when the overlay comes up and takes the
        // keyboard, so the release goes to the overlay: every press must
        // still open a selection.
        for (int round = 0; round < 4; ++round) {
            const QStringList before = shots();
            QVERIFY(xdotool({"mousemove", "300", "200"}));
            QVERIFY(xdotool({"keydown", "super+shift+2"}));
            QTRY_VERIFY2_WITH_TIMEOUT(overlayShown(), qPrintable(QStringLiteral("round %1").arg(round)), 5000);
            QVERIFY(xdotool({"keyup", "2"}));
            QVERIFY(xdotool({"keyup", "shift+super"}));
            QVERIFY(xdotool({"mousedown", "1"}));
            QVERIFY(xdotool({"mousemove", "400", "260"}));
            QVERIFY(xdotool({"mouseup", "1"}));
            QTRY_COMPARE_WITH_TIMEOUT(shots().size(), before.size() + 1, 10000);
            QTRY_VERIFY_WITH_TIMEOUT(!overlayShown(), 5000);
        }
    }

private:
    QuilloTest::ProgramUnderTest m_quillo;
};

QUILLO_TEST_MAIN(CaptureProgramTest)
#include "test_capture_program.moc"
