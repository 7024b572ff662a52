// The settings window of the real program, driven as a user would: URL
// commands, clicks and keys through xdotool, another X client in front, a
// German keyboard layout. Where to click is worked out from the same views
// laid out here (same fonts, same style, same stored state).
#include "platform/Defaults.h"
#include "platform/X11.h"
#include "plvortak/PLVYapimci.h"
#include "support/ProgramUnderTest.h"
#include "support/TestMain.h"
#include "support/WindowSearch.h"
#include "system/LoginItem.h"
#include "system/ShortcutRow.h"
#include "theme/SegmentedPicker.h"
#include "theme/Stepper.h"
#include "theme/Switch.h"
#include "ui/CaptureSettings.h"
#include "ui/ClipboardSettings.h"
#include "ui/GeneralSettings.h"
#include "ui/SettingsView.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>
#include <xcb/xcb.h>

using Tab = SettingsView::Tab;

namespace {

const QString kTitle = QStringLiteral("Quillo Ayarları");

QString dataFolder()
{
    return QuilloTest::root() + "/home/.local/share/Quillo";
}

QString shotsFolder()
{
    return QuilloTest::root() + "/shots";
}

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

bool xdotool(const QStringList& args)
{
    return QProcess::execute("xdotool", args) == 0;
}

// Moves the pointer to `at`, and waits until it is there. xdotool's --sync
// waits for the pointer to move, which it never does when it is there
// already (xdotool then waits some 15 s before going on): such a pointer is
// first moved aside, so it arrives at `at` as a user's would.
bool pointTo(const QPoint& at)
{
    const QString here = run("xdotool", {"getmouselocation", "--shell"}) + QLatin1Char('\n');
    const bool there = here.contains(QStringLiteral("X=%1\n").arg(at.x()))
                       && here.contains(QStringLiteral("Y=%1\n").arg(at.y()));
    if (there && !xdotool({"mousemove", "--sync", QString::number(at.x() + 8), QString::number(at.y() + 8)}))
        return false;
    return xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
}

QStringList windowsNamed(const QString& name)
{
    return QuilloTest::searchWindows({"--onlyvisible", "--name", "^" + name + "$"});
}

// The settings window's top-left corner on the screen.
std::optional<QPoint> settingsOrigin()
{
    const QStringList ids = windowsNamed(kTitle);
    if (ids.size() != 1)
        return std::nullopt;
    // xwininfo tells where the window's own area starts, inside the frame.
    const QString out = run("xwininfo", {"-id", ids.constFirst()});
    const QRegularExpressionMatch x = QRegularExpression(QStringLiteral("Absolute upper-left X:\\s+(-?\\d+)")).match(out);
    const QRegularExpressionMatch y = QRegularExpression(QStringLiteral("Absolute upper-left Y:\\s+(-?\\d+)")).match(out);
    if (!x.hasMatch() || !y.hasMatch())
        return std::nullopt;
    return QPoint(x.captured(1).toInt(), y.captured(1).toInt());
}

QJsonArray history()
{
    QFile file(dataFolder() + "/pano.json");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).array();
}

QVariant stored(const QString& key)
{
    return Defaults(QStringLiteral(QUILLO_DOMAIN)).value(key);
}

bool overlayShown()
{
    for (const QString& id : QuilloTest::searchWindows({"--onlyvisible", "--class", "quillo"})) {
        if (run("xdotool", {"getwindowgeometry", id}).contains("Geometry: 1920x1080"))
            return true;
    }
    return false;
}

// Waits until the window manager has handled everything that reached it
// before this call: it answers a window's request for its frame sizes in
// turn. After a new keymap that means it holds its own keys (Alt+F4 among
// them) on their new keycodes.
bool windowManagerCaughtUp()
{
    xcb_connection_t* c = X11::connection();
    const xcb_window_t probe = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, X11::rootWindow(), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = probe;
    request.type = X11::atom("_NET_REQUEST_FRAME_EXTENTS");
    xcb_send_event(c, 0, X11::rootWindow(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(c);
    const bool answered = QTest::qWaitFor([&] {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            c, xcb_get_property(c, 0, probe, X11::atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4), nullptr);
        const bool set = reply && xcb_get_property_value_length(reply) == 16;
        free(reply);
        return set;
    }, 10000);
    xcb_destroy_window(c, probe);
    xcb_flush(c);
    return answered;
}

// Switches the keyboard layout, and waits for the window manager to take it.
bool setLayout(const QString& layout)
{
    return QProcess::execute("setxkbmap", {layout}) == 0 && windowManagerCaughtUp();
}

} // namespace

class SettingsProgramTest : public QObject {
    Q_OBJECT

private:
    QuilloTest::ProgramUnderTest m_quillo;

    // The settings window as the program lays it out, built here on the
    // same stored state, to find where its controls are.
    struct Layout {
        std::unique_ptr<QWidget> window;
        SettingsView* view = nullptr;
    };

    Layout layout(Tab tab)
    {
        Layout l;
        l.window = std::make_unique<QWidget>();
        l.window->setAttribute(Qt::WA_DontShowOnScreen);
        auto* column = new QVBoxLayout(l.window.get());
        column->setContentsMargins(0, 0, 0, 0);
        l.view = new SettingsView(tab);
        column->addWidget(plvYapimciAlti(l.view));
        l.window->setFixedSize(560, 620);
        l.window->show();
        return l;
    }

    // Clicks the middle of `target`, a control of `l`, in the real window.
    void click(const Layout& l, QWidget* target)
    {
        QVERIFY(target);
        std::optional<QPoint> origin;
        QTRY_VERIFY_WITH_TIMEOUT((origin = settingsOrigin()).has_value(), 10000);
        const QPoint at = *origin + target->mapTo(l.window.get(), target->rect().center());
        QVERIFY(pointTo(at));
        QVERIFY(xdotool({"click", "1"}));
    }

    void openSettings(Tab tab)
    {
        QCOMPARE(QProcess::execute(QUILLO_BINARY, {"quillo://ayarlar"}), 0);
        QTRY_COMPARE_WITH_TIMEOUT(windowsNamed(kTitle).size(), 1, 10000);
        QVERIFY(xdotool({"windowactivate", "--sync", windowsNamed(kTitle).constFirst()}));
        if (tab != Tab::genel) {
            Layout l = layout(Tab::genel);
            auto* picker = l.view->picker();
            const QPoint segment = picker->segmentRect(int(SettingsView::tabs().indexOf(tab))).center();
            std::optional<QPoint> origin = settingsOrigin();
            QVERIFY(origin);
            const QPoint at = *origin + picker->mapTo(l.window.get(), segment);
            QVERIFY(pointTo(at));
            QVERIFY(xdotool({"click", "1"}));
        }
    }

    void closeSettings()
    {
        const QStringList ids = windowsNamed(kTitle);
        if (ids.isEmpty())
            return;
        QVERIFY(xdotool({"windowactivate", "--sync", ids.constFirst()}));
        QVERIFY(xdotool({"key", "alt+F4"})); // the window manager's close
        QTRY_VERIFY_WITH_TIMEOUT(windowsNamed(kTitle).isEmpty(), 10000);
    }

    ShortcutRow* row(const Layout& l, int index)
    {
        return l.view->findChild<GeneralSettings*>()->shortcutRows().at(index);
    }

private slots:
    void initTestCase()
    {
        QDir().mkpath(shotsFolder());
        QVERIFY(QuilloTest::seedSettings({{"panoSinir", qlonglong(100)}, {"kayitKlasoru", shotsFolder()}}));
        // Sixty texts under three images, one of them pinned.
        QDir().mkpath(dataFolder() + "/resimler");
        QStringList entries;
        for (int i = 0; i < 63; ++i) {
            const QString id = QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
            const QString hash = QString::number(i).rightJustified(64, QLatin1Char('0'));
            QString e = QStringLiteral(R"({"id":"%1","date":%2,"pinned":%3,"hash":"%4",)")
                            .arg(id)
                            .arg(800000000 - i)
                            .arg(i == 0 ? "true" : "false", hash);
            if (i < 3) {
                const QString file = QString(24, QChar('a' + i)) + ".png";
                QImage image(8, 8, QImage::Format_RGB32);
                image.fill(Qt::blue);
                QVERIFY(image.save(dataFolder() + "/resimler/" + file));
                e += QStringLiteral(R"("kind":"image","imageFile":"%1"})").arg(file);
            } else {
                e += QStringLiteral(R"("kind":"text","text":"metin %1"})").arg(i);
            }
            entries << e;
        }
        QFile pano(dataFolder() + "/pano.json");
        QVERIFY(pano.open(QIODevice::WriteOnly));
        pano.write(("[" + entries.join(',') + "]").toUtf8());
        pano.close();

        QVERIFY(m_quillo.start());
        QVERIFY(m_quillo.waitUntilLaunched());
    }

    void cleanupTestCase()
    {
        setLayout("us");
        m_quillo.stop();
    }

    void cleanup() { closeSettings(); }

    void oneWindowHowEverItIsAskedFor()
    {
        QCOMPARE(QProcess::execute(QUILLO_BINARY, {"quillo://ayarlar"}), 0);
        QTRY_COMPARE_WITH_TIMEOUT(windowsNamed(kTitle).size(), 1, 10000);
        const QString first = windowsNamed(kTitle).constFirst();
        QCOMPARE(QProcess::execute(QUILLO_BINARY, {"quillo://ayarlar"}), 0);
        QVERIFY(xdotool({"windowactivate", "--sync", first}));
        QVERIFY(xdotool({"key", "ctrl+comma"}));
        // A third ask, so the two before it have surely been handled.
        QCOMPARE(QProcess::execute(QUILLO_BINARY, {"quillo://ayarlar"}), 0);
        QCOMPARE(windowsNamed(kTitle), QStringList{first});
    }

    // Ctrl+Alt+S recorded for the area capture takes over from Super+Shift+2
    // at once, desktop-wide: it starts a capture from another client's window,
    // while Super+Shift+2 reaches that window as an ordinary key.
    void recordedShortcutWorksDesktopWide()
    {
        openSettings(Tab::genel);
        Layout l = layout(Tab::genel);
        click(l, row(l, 1)->keyButton());
        QVERIFY(xdotool({"key", "ctrl+alt+s"}));
        QTRY_COMPARE_WITH_TIMEOUT(stored("kisayol2"), QVariant(QVariantList{1, 6144}), 10000);

        QProcess helper;
        helper.start("/usr/bin/python3", {QStringLiteral(QUILLO_TEST_DATA "/key_window.py"), "quillo-keys"});
        QVERIFY(helper.waitForReadyRead(10000));
        QCOMPARE(helper.readLine().trimmed(), QByteArray("ready"));
        QTRY_COMPARE_WITH_TIMEOUT(windowsNamed("quillo-keys").size(), 1, 10000);
        QVERIFY(xdotool({"windowactivate", "--sync", windowsNamed("quillo-keys").constFirst()}));

        QVERIFY(xdotool({"key", "ctrl+alt+s"}));
        QTRY_VERIFY_WITH_TIMEOUT(overlayShown(), 10000);
        QVERIFY(xdotool({"key", "Escape"}));
        QTRY_VERIFY_WITH_TIMEOUT(!overlayShown(), 10000);

        QVERIFY(xdotool({"windowactivate", "--sync", windowsNamed("quillo-keys").constFirst()}));
        QByteArray seen;
        QVERIFY(xdotool({"key", "super+shift+2"}));
        QTRY_VERIFY_WITH_TIMEOUT((seen += helper.readAll()).contains("press"), 10000);
        QVERIFY(!overlayShown());
        helper.closeWriteChannel();
        QVERIFY(helper.waitForFinished(10000));
    }

    void shortcutsBackAfterClosingMidRecording()
    {
        openSettings(Tab::genel);
        Layout l = layout(Tab::genel);
        click(l, row(l, 3)->keyButton());
        closeSettings();
        QVERIFY(xdotool({"key", "super+shift+v"}));
        QTRY_COMPARE_WITH_TIMEOUT(windowsNamed("Pano").size(), 1, 10000);
        QVERIFY(xdotool({"key", "super+shift+v"}));
        QTRY_VERIFY_WITH_TIMEOUT(windowsNamed("Pano").isEmpty(), 10000);
    }

    // The stored code is the key's own, not its position: under a German
    // layout the key that types z records ⌃⌥Z.
    void recordsTheKeyOfTheLayout()
    {
        QVERIFY(setLayout("de"));
        openSettings(Tab::genel);
        Layout l = layout(Tab::genel);
        click(l, row(l, 2)->keyButton());
        QVERIFY(xdotool({"key", "ctrl+alt+z"}));
        QTRY_COMPARE_WITH_TIMEOUT(stored("kisayol3"), QVariant(QVariantList{6, 6144}), 10000);
        QVERIFY(setLayout("us"));
    }

    void lowerLimitTrimsAtTheNextCopy()
    {
        QCOMPARE(history().size(), 63);
        openSettings(Tab::pano);
        Layout l = layout(Tab::pano);
        click(l, l.view->findChild<ClipboardSettings*>()->limitStepper()->decrementButton());
        QTRY_COMPARE_WITH_TIMEOUT(stored("panoSinir"), QVariant(qlonglong(50)), 10000);
        QCOMPARE(history().size(), 63);

        QProcess xclip;
        xclip.start("xclip", {"-selection", "clipboard"});
        QVERIFY(xclip.waitForStarted());
        xclip.write("yeni kopya");
        xclip.closeWriteChannel();
        // 50 unpinned entries (the new one first) and the pinned image.
        QTRY_COMPARE_WITH_TIMEOUT(history().size(), 51, 10000);
        QCOMPARE(history().at(0).toObject().value("text").toString(), QStringLiteral("yeni kopya"));
        xclip.waitForFinished(1000);
    }

    void deleteAllLeavesNothing()
    {
        QVERIFY(!history().isEmpty());
        openSettings(Tab::pano);
        Layout l = layout(Tab::pano);
        click(l, l.view->findChild<ClipboardSettings*>()->deleteAllButton());
        // The confirmation: from Cancel, the default, to "Hepsini Sil".
        QTRY_COMPARE_WITH_TIMEOUT(windowsNamed(kTitle).size(), 2, 10000);
        QVERIFY(xdotool({"key", "Tab"}));
        QVERIFY(xdotool({"key", "space"}));
        QTRY_COMPARE_WITH_TIMEOUT(history().size(), 0, 10000);
        QFile file(dataFolder() + "/pano.json");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().trimmed(), QByteArray("[]"));
        QCOMPARE(QDir(dataFolder() + "/resimler").entryList(QDir::Files), QStringList());
    }

    void editorOffSavesTheNextCapture()
    {
        openSettings(Tab::goruntu);
        Layout l = layout(Tab::goruntu);
        click(l, l.view->findChild<CaptureSettings*>()->editorSwitch());
        QTRY_COMPARE_WITH_TIMEOUT(stored("duzenleyiciAc"), QVariant(false), 10000);
        closeSettings();
        QVERIFY(xdotool({"key", "ctrl+alt+3"}));
        QTRY_COMPARE_WITH_TIMEOUT(QDir(shotsFolder()).entryList({"*.png"}, QDir::Files).size(), 1, 10000);
    }

    void loginSwitchAddsAndRemovesTheEntry()
    {
        QVERIFY(!QFile::exists(LoginItem::entryPath()));
        for (const bool on : {true, false}) {
            openSettings(Tab::genel);
            Layout l = layout(Tab::genel);
            click(l, l.view->findChild<GeneralSettings*>()->loginSwitch());
            QTRY_COMPARE_WITH_TIMEOUT(QFile::exists(LoginItem::entryPath()), on, 10000);
            closeSettings();
        }
    }
};

QUILLO_TEST_MAIN(SettingsProgramTest)
#include "test_settings_program.moc"
