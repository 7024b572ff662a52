// Global shortcuts on a real X server: grabs answered by synthesised key
// presses (xdotool), lock keys, auto-repeat, grabs held by another client and
// key names of the server's US layout.
#include "platform/HotKeyCenter.h"
#include "platform/X11.h"
#include "platform/Defaults.h"
#include "support/TestMain.h"
#include "system/Hotkeys.h"

#include <QAbstractNativeEventFilter>
#include <QLineEdit>
#include <QWidget>
#include <QProcess>
#include <QTest>
#include <memory>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace {

bool xdotool(const QStringList& args)
{
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

// A second X client, standing for another program that holds a shortcut.
class OtherClient {
public:
    OtherClient() : m_c(xcb_connect(nullptr, nullptr)) {}
    ~OtherClient() { xcb_disconnect(m_c); }
    bool grab(uint32_t keysym, uint16_t mods)
    {
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(m_c);
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
        const xcb_keycode_t code = codes ? codes[0] : 0;
        free(codes);
        xcb_key_symbols_free(symbols);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        xcb_generic_error_t* error = xcb_request_check(
            m_c, xcb_grab_key_checked(m_c, 0, root, mods, code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        free(error);
        return code && !error;
    }
    void ungrab(uint32_t keysym, uint16_t mods)
    {
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(m_c);
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        if (codes)
            xcb_ungrab_key(m_c, codes[0], root, mods);
        free(codes);
        xcb_key_symbols_free(symbols);
        // Done once the server answers a later request: our own connection's
        // next grab may come right after.
        free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
    }
    // Whether some other client holds the pair: a trial grab is refused.
    bool heldElsewhere(uint32_t keysym, uint16_t mods)
    {
        if (!grab(keysym, mods))
            return true;
        ungrab(keysym, mods);
        return false;
    }

private:
    xcb_connection_t* m_c;
};

// Runs `step` once, queued, on the first keymap news the program hears: the
// step then runs on the loop's next turn, before anything the program
// scheduled in answer to that news.
class OnKeymapNews : public QAbstractNativeEventFilter {
public:
    explicit OnKeymapNews(std::function<void()> step)
        : m_step(std::move(step))
    {
        xcb_connection_t* c = X11::connection();
        xcb_query_extension_reply_t* reply =
            xcb_query_extension_reply(c, xcb_query_extension(c, 9, "XKEYBOARD"), nullptr);
        if (reply && reply->present)
            m_xkbEvent = reply->first_event;
        free(reply);
        // Installed after the program's filter, so asked before it.
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~OnKeymapNews() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (!m_step || type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const uint8_t kind = event->response_type & 0x7f;
        const auto* mapping = reinterpret_cast<const xcb_mapping_notify_event_t*>(event);
        const bool news = (kind == XCB_MAPPING_NOTIFY && mapping->request != XCB_MAPPING_POINTER)
                          || (m_xkbEvent && kind == m_xkbEvent && event->pad0 <= 1); // new keyboard, new map
        if (news)
            QMetaObject::invokeMethod(QCoreApplication::instance(), std::exchange(m_step, {}), Qt::QueuedConnection);
        return false;
    }

private:
    std::function<void()> m_step;
    uint8_t m_xkbEvent = 0;
};

} // namespace

class TestHotkeysX11 : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Hotkeys> hotkeys;
    QList<uint32_t> fired;

    int count(uint32_t id) const { return int(fired.count(id)); }

    // Presses ⇧⌘2 and waits for it: every key event sent before it has then
    // been handled too.
    bool drain()
    {
        const int before = count(2);
        if (!xdotool({"key", "super+shift+2"}))
            return false;
        return QTest::qWaitFor([&] { return count(2) > before; }, 5000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(X11::available());
        hotkeys = std::make_unique<Hotkeys>();
        hotkeys->setHandler([this](uint32_t id) { fired.append(id); });
        hotkeys->install();
        for (const auto& s : Hotkeys::all)
            QVERIFY2(hotkeys->isRegistered(s.id), qPrintable(QString::number(s.id)));
    }

    void init() { fired.clear(); }

    void pressRunsTheAction()
    {
        QVERIFY(xdotool({"key", "super+shift+v"}));
        QTRY_COMPARE_WITH_TIMEOUT(fired, (QList<uint32_t>{1}), 5000);
        QVERIFY(xdotool({"key", "ctrl+alt+3"}));
        QTRY_COMPARE_WITH_TIMEOUT(fired, (QList<uint32_t>{1, 5}), 5000);
        // Other modifiers are another shortcut: nothing runs.
        QVERIFY(xdotool({"key", "super+v"}));
        QVERIFY(xdotool({"key", "ctrl+shift+v"}));
        QVERIFY(drain());
        QCOMPARE(count(1), 1);
    }

    void lockKeysDoNotMatter_data()
    {
        QTest::addColumn<QStringList>("locks");
        QTest::newRow("NumLock") << QStringList{"Num_Lock"};
        QTest::newRow("CapsLock") << QStringList{"Caps_Lock"};
        QTest::newRow("both") << QStringList{"Num_Lock", "Caps_Lock"};
    }

    void lockKeysDoNotMatter()
    {
        QFETCH(QStringList, locks);
        QVERIFY(xdotool(QStringList{"key"} + locks));
        QVERIFY(xdotool({"key", "super+shift+v"}));
        QTRY_COMPARE_WITH_TIMEOUT(count(1), 1, 5000);
        QVERIFY(xdotool(QStringList{"key"} + locks)); // locks off again
        QVERIFY(xdotool({"key", "super+shift+v"}));
        QTRY_COMPARE_WITH_TIMEOUT(count(1), 2, 5000);
    }

    void heldKeyFiresOnce()
    {
        QVERIFY(xdotool({"keydown", "super+shift+v"}));
        QTRY_COMPARE_WITH_TIMEOUT(count(1), 1, 5000);
        // Held past the server's auto-repeat delay (660 ms by default), the key
        // comes again as release/press pairs.
        QVERIFY(xdotool({"sleep", "1.0", "keyup", "v"}));
        QVERIFY(xdotool({"keyup", "shift+super"}));
        QVERIFY(drain());
        QCOMPARE(count(1), 1);
        // Released, it fires again.
        QVERIFY(xdotool({"key", "super+shift+v"}));
        QTRY_COMPARE_WITH_TIMEOUT(count(1), 2, 5000);
    }

    void keyHeldAcrossAGrab_data()
    {
        QTest::addColumn<bool>("recorder");
        // A selection overlay takes the keyboard while the keys are still down,
        // so their release goes to it.
        QTest::newRow("a window of ours grabs") << false;
        // The shortcut recorder: suspended while the user presses the new
        // keys, registered again while they are still held.
        QTest::newRow("registered while held") << true;
    }

    void keyHeldAcrossAGrab()
    {
        QFETCH(bool, recorder);
        QWidget window;
        if (recorder)
            hotkeys->suspend();
        QVERIFY(xdotool({"keydown", "super+shift+v"}));
        if (recorder) {
            hotkeys->resume();
            QVERIFY(hotkeys->isRegistered(1));
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(count(1), 1, 5000);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.grabKeyboard();
        }
        // Held past the auto-repeat delay: the repeats reaching the new grab
        // are no presses.
        QVERIFY(xdotool({"sleep", "1.0", "keyup", "v"}));
        QVERIFY(xdotool({"keyup", "shift+super"}));
        window.releaseKeyboard();
        xcb_flush(X11::connection()); // before xdotool types on
        QVERIFY(drain());
        const int held = recorder ? 0 : 1;
        QCOMPARE(count(1), held);
        // The next presses are presses, however the release was lost.
        QVERIFY(xdotool({"key", "super+shift+v"}));
        QTRY_COMPARE_WITH_TIMEOUT(count(1), held + 1, 5000);
        QVERIFY(xdotool({"key", "super+shift+v"}));
        QTRY_COMPARE_WITH_TIMEOUT(count(1), held + 2, 5000);
    }

    void focusedTextFieldDoesNotTakeTheKey()
    {
        QLineEdit field;
        field.show();
        field.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&field));
        field.setFocus();
        QVERIFY(xdotool({"type", "ab"}));
        QTRY_COMPARE_WITH_TIMEOUT(field.text(), QStringLiteral("ab"), 5000);
        QVERIFY(xdotool({"key", "super+shift+v"}));
        QTRY_COMPARE_WITH_TIMEOUT(count(1), 1, 5000);
        QVERIFY(drain());
        QCOMPARE(field.text(), QStringLiteral("ab"));
    }

    void shortcutHeldByAnotherProgramIsRefused()
    {
        OtherClient other;
        QVERIFY(other.grab(XKB_KEY_k, XCB_MOD_MASK_4 | XCB_MOD_MASK_SHIFT));
        // The service itself answers "refused".
        QCOMPARE(HotKeyCenter::shared().registerHotKey(40, 768, 9), HotKeyCenter::Ref(0));

        const int revision = hotkeys->revision();
        QVERIFY(!hotkeys->set(2, 40, 768));
        QCOMPARE(hotkeys->revision(), revision + 1);
        QCOMPARE(hotkeys->binding(2), (std::pair<uint32_t, uint32_t>{19, 768}));
        QVERIFY(hotkeys->isRegistered(2));
        QVERIFY(drain()); // the previous ⇧⌘2 is still in force

        // A free pair is taken, and the old one given back to the system.
        QVERIFY(hotkeys->set(2, 37, 768)); // ⇧⌘L
        QVERIFY(xdotool({"key", "super+shift+l"}));
        QTRY_COMPARE_WITH_TIMEOUT(count(2), 2, 5000);
        QVERIFY(other.grab(XKB_KEY_2, XCB_MOD_MASK_4 | XCB_MOD_MASK_SHIFT));
        hotkeys->reset(2);
        QVERIFY(!hotkeys->isRegistered(2)); // the other client has ⇧⌘2 now
        other.ungrab(XKB_KEY_2, XCB_MOD_MASK_4 | XCB_MOD_MASK_SHIFT);
        hotkeys->reset(2);
        QVERIFY(hotkeys->isRegistered(2));
    }

    void keyNamesOfTheUsLayout()
    {
        QCOMPARE(Hotkeys::keyName(0), QStringLiteral("A"));
        QCOMPARE(Hotkeys::keyName(9), QStringLiteral("V"));
        QCOMPARE(Hotkeys::keyName(29), QStringLiteral("0"));
        QCOMPARE(Hotkeys::keyName(44), QStringLiteral("/"));
        QCOMPARE(Hotkeys::keyName(49), QStringLiteral("Space"));
        QCOMPARE(Hotkeys::keyName(52), QStringLiteral("?")); // no key has this code
        QCOMPARE(Hotkeys::describe(20, 6144), QStringLiteral("⌃⌥3"));
        QCOMPARE(Hotkeys::describe(9, 768), QStringLiteral("⇧⌘V"));
    }

    void anotherLayoutKeepsTheLetter()
    {
        // On a German layout Y and Z trade places: a binding of Z still means
        // the key that types Z, also for a grab made before the switch.
        QVERIFY(hotkeys->set(3, 6, 768)); // ⇧⌘Z
        QVERIFY(QProcess::execute("setxkbmap", {"de"}) == 0);
        QTRY_COMPARE_WITH_TIMEOUT(Hotkeys::keyName(16), QStringLiteral("Y"), 5000);
        QCOMPARE(Hotkeys::keyName(6), QStringLiteral("Z"));
        // The grabs move to the new keycodes on the loop's next turns: press
        // until the moved grab answers.
        QTRY_VERIFY_WITH_TIMEOUT(xdotool({"key", "super+shift+z"}) && count(3) >= 1, 5000);
        QVERIFY(drain());
        const int fired3 = count(3);
        QVERIFY(xdotool({"key", "super+shift+y"}));
        QVERIFY(drain());
        QCOMPARE(count(3), fired3);
        QVERIFY(QProcess::execute("setxkbmap", {"us"}) == 0);
        hotkeys->reset(3);
        QVERIFY(xdotool({"key", "super+shift+1"}));
        QTRY_VERIFY_WITH_TIMEOUT(xdotool({"key", "super+shift+1"}) && count(3) > fired3, 5000);
    }

    void pressThatBringsANewKeymap()
    {
        // A keyboard's first key after another keyboard's makes the server
        // send that keyboard's keymap just before the key itself: the grabs
        // are renewed while the press still waits in the queue. (setxkbmap
        // sends the news here; the keys go down right after it is heard.)
        bool pressed = false;
        OnKeymapNews onNews([&] { pressed = xdotool({"keydown", "super+shift+v"}); });
        QVERIFY(QProcess::execute("setxkbmap", {"us"}) == 0);
        QTRY_VERIFY_WITH_TIMEOUT(pressed, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(count(1), 1, 10000);
        QVERIFY(xdotool({"keyup", "v"}));
        QVERIFY(xdotool({"keyup", "shift+super"}));
        QVERIFY(drain());
        QCOMPARE(count(1), 1);
        // And the next press is one too.
        QVERIFY(xdotool({"key", "super+shift+v"}));
        QTRY_COMPARE_WITH_TIMEOUT(count(1), 2, 10000);
    }

    void theProgramGrabsItsShortcutsAtLaunch()
    {
        hotkeys->suspend();
        QProcess program;
        program.start(QStringLiteral(QUILLO_BINARY), {});
        QVERIFY(program.waitForStarted());
        OtherClient other;
        // The launch has run to its end once the permission summary is stored
        // (on a loaded machine that can take a while).
        QTRY_VERIFY_WITH_TIMEOUT(Defaults(QStringLiteral(QUILLO_DOMAIN)).stringValue("izinDurumu").has_value(), 30000);
        // Once the program is up it holds ⇧⌘V: another client is refused.
        const uint16_t shiftSuper = XCB_MOD_MASK_4 | XCB_MOD_MASK_SHIFT;
        QVERIFY(QTest::qWaitFor([&] { return other.heldElsewhere(XKB_KEY_v, shiftSuper); }, 15000));
        QVERIFY(other.heldElsewhere(XKB_KEY_2, shiftSuper));
        QVERIFY(other.heldElsewhere(XKB_KEY_3, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
        QVERIFY(!other.heldElsewhere(XKB_KEY_k, shiftSuper));
        program.terminate();
        QVERIFY(program.waitForFinished(10000));
        hotkeys->install();
    }

    void cleanupTestCase()
    {
        hotkeys->suspend();
        hotkeys.reset();
    }
};

QUILLO_TEST_MAIN(TestHotkeysX11)
#include "test_hotkeys_x11.moc"
