/*
 * Tests the hotkey table from stored settings to dispatched presses, and the filter that tells
 * real key presses from auto-repeat. Most tests drive a Hotkeys built on a FakeHotKeyCenter, which
 * can refuse chosen pairs and simulate presses, then compare three views that must agree: the
 * stored value, the binding in force and what the centre has registered. The settings are shared
 * by the whole process, so init() clears them before each test. The data functions supply rows to
 * the test of the same name.
 */
#include "platform/Defaults.h"
#include "platform/HotKeyCenter.h"
#include "support/FakeHotKeyCenter.h"
#include "support/TestMain.h"
#include "system/Hotkeys.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>

using Binding = std::pair<uint32_t, uint32_t>;
// Needed for Binding to travel through QVariant in the test tables. The alias matters: the comma
// in the pair's own type would split it into two macro arguments.
Q_DECLARE_METATYPE(Binding)

class TestHotkeys : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<FakeHotKeyCenter> center;
    std::unique_ptr<Hotkeys> hotkeys;

    static Defaults& defaults() { return Defaults::standard(); }
    static QVariant stored(uint32_t id) { return defaults().value(Hotkeys::settingsKey(id)); }
    static void store(uint32_t id, const QVariant& value) { defaults().set(Hotkeys::settingsKey(id), value); }
    static QVariantList pair(qlonglong key, qlonglong mods) { return {key, mods}; }

private slots:
    void init()
    {
        // Stored bindings outlive a test's objects, so they are removed before the new Hotkeys can
        // read them.
        for (const auto& s : Hotkeys::all)
            defaults().remove(Hotkeys::settingsKey(s.id));
        center = std::make_unique<FakeHotKeyCenter>();
        hotkeys = std::make_unique<Hotkeys>(center.get());
    }

    void cleanup()
    {
        // Hotkeys holds a plain pointer to the centre, so it goes first.
        hotkeys.reset();
        center.reset();
    }

    void defaultTable()
    {
        // Each entry is an id, then key code and modifier mask. 768 is 256 + 512, command and
        // shift; 6144 is 2048 + 4096, option and control.
        const std::pair<uint32_t, Binding> expected[] = {
            {1, {9, 768}}, {2, {19, 768}}, {3, {18, 768}}, {4, {29, 768}}, {5, {20, 6144}},
        };
        QCOMPARE(Hotkeys::all.size(), std::size(expected));
        for (size_t i = 0; i < std::size(expected); ++i) {
            QCOMPARE(Hotkeys::all[i].id, expected[i].first);
            QCOMPARE(hotkeys->binding(expected[i].first), expected[i].second);
        }
        QCOMPARE(Hotkeys::settingsKey(4), QStringLiteral("kisayol4"));
    }

    void storedBinding_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<Binding>("expected");
        const Binding shelf{29, 768};
        QTest::newRow("nothing stored") << QVariant() << shelf;
        QTest::newRow("custom") << QVariant(pair(12, 4096)) << Binding{12, 4096};
        // 4294967295 is the largest value a uint32_t holds. One more, in the last row, would wrap
        // to key 0 if it were narrowed without a range check.
        QTest::newRow("largest numbers") << QVariant(pair(4294967295LL, 4294967295LL))
                                         << Binding{4294967295u, 4294967295u};
        QTest::newRow("three numbers") << QVariant(QVariantList{12LL, 768LL, 1LL}) << shelf;
        QTest::newRow("one number") << QVariant(QVariantList{12LL}) << shelf;
        QTest::newRow("empty list") << QVariant(QVariantList{}) << shelf;
        QTest::newRow("text") << QVariant(QStringLiteral("12,768")) << shelf;
        QTest::newRow("a number, not a list") << QVariant(12LL) << shelf;
        // QVariant would readily convert "12", 12.5 and true to integers, so this row and the next
        // two need the element's type or exact value checked, not just a conversion that succeeds.
        QTest::newRow("text elements") << QVariant(QVariantList{QStringLiteral("12"), QStringLiteral("768")})
                                       << shelf;
        QTest::newRow("fractional element") << QVariant(QVariantList{12.5, 768LL}) << shelf;
        QTest::newRow("flag element") << QVariant(QVariantList{true, 768LL}) << shelf;
        QTest::newRow("negative key") << QVariant(pair(-1, 768)) << shelf;
        QTest::newRow("negative mask") << QVariant(pair(12, -768)) << shelf;
        QTest::newRow("above 32 bits") << QVariant(pair(4294967296LL, 768)) << shelf;
    }

    void storedBinding()
    {
        QFETCH(QVariant, value);
        QFETCH(Binding, expected);
        // An invalid QVariant means nothing stored: the key stays absent, as init() left it.
        if (value.isValid())
            QVERIFY(defaults().set(Hotkeys::settingsKey(4), value));
        QCOMPARE(hotkeys->binding(4), expected);
        // Other ids are untouched by id 4's value.
        QCOMPARE(hotkeys->binding(3), (Binding{18, 768}));
    }

    void installRegistersAllAndDispatchesLater()
    {
        QList<uint32_t> fired;
        hotkeys->setHandler([&](uint32_t id) { fired.append(id); });
        center->refuse(19, 768); // another program holds ⇧⌘2
        store(3, pair(40, 4096));
        hotkeys->install();
        hotkeys->install(); // a second install must not dispatch twice

        QVERIFY(hotkeys->handlerInstalled());
        QCOMPARE(center->registered(1), (Binding{9, 768}));
        QCOMPARE(center->registered(3), (Binding{40, 4096}));
        QCOMPARE(center->registered(5), (Binding{20, 6144}));
        QVERIFY(!center->registered(2));
        QVERIFY(!hotkeys->isRegistered(2));
        QVERIFY(hotkeys->isRegistered(4));
        // Five ids less the refused id 2. One refusal doesn't stop the ids after it from being
        // registered.
        QCOMPARE(center->registeredCount(), 4);

        center->press(5);
        QVERIFY(fired.isEmpty()); // never inside the event handler
        QTRY_COMPARE(fired, (QList<uint32_t>{5}));
        // Two presses queued before the event loop runs must arrive in order. A late second
        // dispatch of 5 would also spoil this comparison.
        center->press(1);
        center->press(3);
        QTRY_COMPARE(fired, (QList<uint32_t>{5, 1, 3}));
    }

    void suspendReleasesEverything()
    {
        hotkeys->install();
        QSignalSpy changed(hotkeys.get(), &Hotkeys::registrationsChanged);
        hotkeys->suspend();
        QCOMPARE(center->registeredCount(), 0);
        for (const auto& s : Hotkeys::all)
            QVERIFY(!hotkeys->isRegistered(s.id));
        // At least one signal is required; whether suspend() signals once or for each id is left
        // open.
        QVERIFY(changed.count() >= 1);
        // suspend() isn't final: install() brings back all five.
        hotkeys->install();
        QCOMPARE(center->registeredCount(), 5);
    }

    void setStoresAndRegisters()
    {
        hotkeys->install();
        QSignalSpy revisions(hotkeys.get(), &Hotkeys::revisionChanged);
        QVERIFY(hotkeys->set(2, 40, 4096));
        QCOMPARE(stored(2), QVariant(pair(40, 4096)));
        QCOMPARE(center->registered(2), (Binding{40, 4096}));
        QCOMPARE(center->registeredCount(), 5);
        // Its own pair again is free.
        QVERIFY(hotkeys->set(2, 40, 4096));
        QCOMPARE(center->registered(2), (Binding{40, 4096}));
        // Setting the pair it already has still counts as a change, so two calls give revision 2
        // and two signals, while install() adds none.
        QCOMPARE(hotkeys->revision(), 2);
        QCOMPARE(revisions.count(), 2);
    }

    void setConflict_data()
    {
        // The rows cross two questions: does the wanted pair belong to id 1 by default or by
        // custom setting, and does id 2 have a stored value to restore?
        QTest::addColumn<QVariant>("id2Before");
        QTest::addColumn<bool>("id1Custom");
        QTest::newRow("default of id 1, nothing stored for id 2") << QVariant() << false;
        QTest::newRow("default of id 1, custom id 2") << QVariant(pair(40, 768)) << false;
        QTest::newRow("custom of id 1, nothing stored for id 2") << QVariant() << true;
        QTest::newRow("custom of id 1, custom id 2") << QVariant(pair(40, 768)) << true;
    }

    void setConflict()
    {
        QFETCH(QVariant, id2Before);
        QFETCH(bool, id1Custom);
        if (id2Before.isValid())
            store(2, id2Before);
        hotkeys->install();
        Binding taken{9, 768};
        if (id1Custom) {
            QVERIFY(hotkeys->set(1, 12, 6144));
            taken = {12, 6144};
        }
        // These are read after id 1's own set(), which also moves the revision and registers a
        // key. Read earlier, the differences below would be too large in the custom rows.
        const Binding before = hotkeys->binding(2);
        const int revision = hotkeys->revision();
        const int attempts = center->attempts();

        QVERIFY(!hotkeys->set(2, taken.first, taken.second));

        // A refused set() moves the revision too, so observers refresh after the rollback.
        QCOMPARE(hotkeys->revision(), revision + 1);
        // Presence is checked apart from the value: with nothing stored before, the rollback must
        // leave no key behind, not an empty entry.
        QCOMPARE(defaults().contains(Hotkeys::settingsKey(2)), id2Before.isValid());
        QCOMPARE(stored(2), id2Before);
        QCOMPARE(hotkeys->binding(2), before);
        // Only the previous binding was registered again; the taken pair never tried.
        QCOMPARE(center->attempts(), attempts + 1);
        QCOMPARE(center->registered(2), before);
        QCOMPARE(center->registered(1), taken);
    }

    void refusedRegistrationRollsBack_data()
    {
        QTest::addColumn<QVariant>("before");
        QTest::addColumn<Binding>("inForce");
        QTest::newRow("nothing stored") << QVariant() << Binding{18, 768};
        QTest::newRow("custom stored") << QVariant(pair(13, 6144)) << Binding{13, 6144};
        // An unusable value is restored as it was, and the default stays in force.
        QTest::newRow("unusable stored") << QVariant(QStringLiteral("x")) << Binding{18, 768};
    }

    void refusedRegistrationRollsBack()
    {
        QFETCH(QVariant, before);
        QFETCH(Binding, inForce);
        if (before.isValid())
            store(3, before);
        hotkeys->install();
        // Refused only after install(), so id 3 starts out registered. No other id uses 12 with
        // 768, so the refusal comes from the centre and not from the conflict check.
        center->refuse(12, 768);
        QVERIFY(!hotkeys->set(3, 12, 768));
        QCOMPARE(defaults().contains(Hotkeys::settingsKey(3)), before.isValid());
        // In the unusable row "x" must come back as "x", although the binding in force is the
        // default {18, 768}.
        QCOMPARE(stored(3), before);
        QCOMPARE(hotkeys->binding(3), inForce);
        QCOMPARE(center->registered(3), inForce);
        QVERIFY(hotkeys->isRegistered(3));
        // The attempt and its rollback together count as one revision, not two.
        QCOMPARE(hotkeys->revision(), 1);
    }

    void refusedEverywhereLeavesNothingRegistered()
    {
        // Without a display every registration is refused; nothing pretends otherwise.
        center->refuseAll(true);
        hotkeys->install();
        QCOMPARE(center->registeredCount(), 0);
        // Here the previous binding can't be registered again either, so the rollback restores the
        // settings but leaves id 1 unregistered.
        QVERIFY(!hotkeys->set(1, 12, 768));
        QVERIFY(!defaults().contains(Hotkeys::settingsKey(1)));
        QVERIFY(!hotkeys->isRegistered(1));
    }

    void noDisplayRefusesEveryGrab()
    {
        // The program's own service, with no X11 display (as on pure Wayland).
        Hotkeys real;
        real.install();
        for (const auto& s : Hotkeys::all)
            QVERIFY(!real.isRegistered(s.id));
        QVERIFY(!real.set(1, 12, 768));
        // Ref 0 is the answer to a refused registration. Asking the shared centre directly shows
        // that the refusal comes from there and not from Hotkeys' own checks. This test relies on
        // running without an X11 display.
        QCOMPARE(HotKeyCenter::shared().registerHotKey(9, 768, 1), HotKeyCenter::Ref(0));
    }

    void resetGoesBackToDefault()
    {
        store(3, pair(40, 768));
        hotkeys->install();
        QCOMPARE(center->registered(3), (Binding{40, 768}));
        QSignalSpy revisions(hotkeys.get(), &Hotkeys::revisionChanged);
        // Reset has to do both halves: drop the stored value and swap the live registration from
        // {40, 768} to {18, 768}.
        hotkeys->reset(3);
        QVERIFY(!defaults().contains(Hotkeys::settingsKey(3)));
        QCOMPARE(center->registered(3), (Binding{18, 768}));
        QCOMPARE(revisions.count(), 1);
        QCOMPARE(hotkeys->revision(), 1);
        // Its default is free again for it, and can be taken back by set.
        QVERIFY(hotkeys->set(3, 18, 768));
        QCOMPARE(hotkeys->revision(), 2);
    }

    void unknownIdIsRefused()
    {
        hotkeys->install();
        // The table holds ids 1 to 5. Unlike a conflict, an unknown id changes nothing at all, so
        // the revision is still 0 after this call and the reset of id 0.
        QVERIFY(!hotkeys->set(9, 12, 768));
        QVERIFY(!defaults().contains(Hotkeys::settingsKey(9)));
        hotkeys->reset(0);
        QCOMPARE(hotkeys->revision(), 0);
    }

    void describe_data()
    {
        QTest::addColumn<uint32_t>("key");
        QTest::addColumn<uint32_t>("mods");
        QTest::addColumn<QString>("text");
        QTest::newRow("control option") << 126u << 6144u << QStringLiteral("⌃⌥↑");
        // The bits are listed from command up to control, yet the text runs control, option,
        // shift, command: the order is fixed by describe(), not by the mask.
        QTest::newRow("all four, fixed order") << 49u << (256u | 512u | 2048u | 4096u) << QStringLiteral("⌃⌥⇧⌘Space");
        QTest::newRow("shift command") << 53u << 768u << QStringLiteral("⇧⌘esc");
        // Bits 1 and 0x10000 are outside the four known modifiers and add no symbol.
        QTest::newRow("other bits ignored") << 36u << (256u | 1u | 0x10000u) << QStringLiteral("⌘↩");
        QTest::newRow("no modifier") << 122u << 0u << QStringLiteral("F1");
        // An unnamed key still gets its modifiers, with "?" in place of the name.
        QTest::newRow("above 65535") << 70000u << 256u << QStringLiteral("⌘?");
    }

    void describe()
    {
        QFETCH(uint32_t, key);
        QFETCH(uint32_t, mods);
        QFETCH(QString, text);
        QCOMPARE(Hotkeys::describe(key, mods), text);
    }

    void fixedKeyNames()
    {
        const std::pair<uint32_t, const char*> names[] = {
            {49, "Space"}, {36, "↩"},  {48, "⇥"},  {51, "⌫"},  {53, "esc"}, {123, "←"}, {124, "→"},
            {126, "↑"},    {125, "↓"}, {122, "F1"}, {120, "F2"}, {99, "F3"}, {118, "F4"}, {96, "F5"},
            {97, "F6"},    {98, "F7"}, {100, "F8"}, {101, "F9"}, {109, "F10"}, {103, "F11"}, {111, "F12"},
            {105, "F13"},  {107, "F14"}, {113, "F15"},
        };
        for (const auto& [key, name] : names)
            QCOMPARE(Hotkeys::keyName(key), QString::fromUtf8(name));
        // No layout data without a display: every other key is unnamed.
        QCOMPARE(Hotkeys::keyName(0), QStringLiteral("?"));
        // Key 9 is part of id 1's default binding, yet its name needs layout data, so even a bound
        // key can read "?".
        QCOMPARE(Hotkeys::keyName(9), QStringLiteral("?"));
        QCOMPARE(Hotkeys::keyName(65536), QStringLiteral("?"));
    }

    void carbonMods_data()
    {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<uint32_t>("mask");
        QTest::newRow("none") << Qt::KeyboardModifiers() << 0u;
        QTest::newRow("super is command") << Qt::KeyboardModifiers(Qt::MetaModifier) << 256u;
        QTest::newRow("shift") << Qt::KeyboardModifiers(Qt::ShiftModifier) << 512u;
        QTest::newRow("alt is option") << Qt::KeyboardModifiers(Qt::AltModifier) << 2048u;
        QTest::newRow("control") << Qt::KeyboardModifiers(Qt::ControlModifier) << 4096u;
        // 256 + 512 + 2048 + 4096 = 6912.
        QTest::newRow("all four") << (Qt::MetaModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier)
                                  << 6912u;
        QTest::newRow("keypad and group ignored")
            << (Qt::ShiftModifier | Qt::KeypadModifier | Qt::GroupSwitchModifier) << 512u;
    }

    void carbonMods()
    {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(uint32_t, mask);
        QCOMPARE(Hotkeys::carbonMods(modifiers), mask);
    }

    void repeatFilter_data()
    {
        // Events: 'p' press, 'r' release, with server times; 'u' and 'd' the
        // keyboard asked and found the key up or down. The presses that fire.
        QTest::addColumn<QString>("events");
        // One digit for each 'p' in events, in order: 1 when that press fires, 0 when it is taken
        // for a repeat.
        QTest::addColumn<QString>("fires");
        QTest::newRow("single press") << "p10 r20" << "1";
        QTest::newRow("two separate presses") << "p10 r20 p90 r120" << "11";
        // With detectable auto-repeat, X sends repeated presses without releases between them. The
        // presses at 40 and 70 find the key still held and don't fire; after the release at 90,
        // the one at 200 does.
        QTest::newRow("detectable repeat") << "p10 p40 p70 r90 p200" << "1001";
        // Without it, each repeat is a release and a press with the same server time. The pairs at
        // 40 and 70 are repeats; the release at 90 has no press at 90, so the press at 200 fires.
        QTest::newRow("release and press pairs") << "p10 r40 p40 r70 p70 r90 p200" << "1001";
        // Only an equal time makes a pair: 41 after 40 is already a new press.
        QTest::newRow("press right after another release time") << "p10 r40 p41" << "11";
        // The release went to a window that grabbed the keyboard.
        QTest::newRow("release lost, keyboard found up") << "p10 u p90" << "11";
        // Finding the key down keeps it held, so the press at 50 is a repeat. Finding it up ends
        // the hold without a release, so the press at 90 fires.
        QTest::newRow("release lost, still down") << "p10 d p50 u p90" << "101";
        // Grabbed while already held: the repeats that reach the grab are not presses.
        QTest::newRow("held before the grab") << "d p40 r70 p70 r90 p200" << "001";
        // A release the filter saw still pairs with its repeat press.
        QTest::newRow("keyboard up between a repeat pair") << "p10 r40 u p40" << "10";
    }

    void repeatFilter()
    {
        QFETCH(QString, events);
        QFETCH(QString, fires);
        KeyRepeatFilter filter;
        QString fired;
        for (const QString& e : events.split(' ')) {
            // 'u' and 'd' carry no time; they parse as 0, which isn't used.
            const uint32_t time = e.mid(1).toUInt();
            if (e.startsWith('p'))
                fired += filter.press(55, time) ? '1' : '0';
            else if (e.startsWith('r'))
                filter.release(55, time);
            else
                filter.keyboardState(55, e == "d");
        }
        QCOMPARE(fired, fires);
        // Held (and so watched) exactly while its latest event was a press.
        const bool lastPressed = events.section(' ', -1).startsWith('p');
        // An exact list comparison also catches a key listed twice or left over after its release.
        QCOMPARE(filter.heldKeys(), lastPressed ? QList<uint32_t>{55} : QList<uint32_t>{});
        // Another key is independent.
        QVERIFY(filter.press(56, 10));
    }
};

// The environment is set up before QApplication and the test object, so the settings these tests
// clear and write lie in the temporary home.
QUILLO_TEST_MAIN(TestHotkeys)
#include "test_hotkeys.moc"
