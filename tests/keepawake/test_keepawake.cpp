/*
 * Drives KeepAwake through its public calls and checks the mode it ends in, the power assertion it
 * holds, its timer, its process watch and its status text. init() lays down fake power and process
 * services, a fixed clock, an unset display setting and an empty downloads folder before an
 * instance is made. Tests usually take that instance from make(), move time by writing m_clock and
 * call tick() themselves, so that no result depends on how fast the machine is. Downloads are real
 * files under the test root. The real timer and real processes are used only where they are the
 * subject, near the middle and the end.
 */
#include "keepawake/KeepAwake.h"
#include "platform/Defaults.h"
#include "platform/RunningApplications.h"
#include "support/FakePowerAssertion.h"
#include "support/FakeRunningApplications.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <limits>
#include <sys/wait.h>
#include <unistd.h>

using Mode = KeepAwake::Mode;
using Moment = KeepAwake::Moment;
using Kind = PowerAssertion::Kind;
using namespace std::chrono;

namespace {

// An arbitrary but fixed start, in milliseconds, so that ends and remaining times can be compared
// exactly.
const Moment kT0 = Moment(milliseconds(1'700'000'000'000));
constexpr qint64 kI64Max = std::numeric_limits<qint64>::max();
constexpr qint64 kI64Min = std::numeric_limits<qint64>::min();

// The folder KeepAwake::activeDownloads() reads when it is given no argument; the tests that count
// downloads depend on the two being the same.
QString downloadsFolder()
{
    return QuilloTest::root() + QStringLiteral("/home/Downloads");
}

// Removes the folder with all its contents and makes it again, since a partial file left by an
// earlier test would keep the downloads mode from counting idle ticks.
void clearDownloads()
{
    QDir dir(downloadsFolder());
    dir.removeRecursively();
    QDir().mkpath(downloadsFolder());
}

// Creates an empty file, or empties an existing one. A failed QVERIFY here marks the test as
// failed but returns only from this helper, so the caller goes on.
void touch(const QString& path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

} // namespace

// Qt Test runs init() and cleanup() around each data row, not once per function, so rows share no
// services, clock or setting.
class KeepAwakeTest : public QObject {
    Q_OBJECT

    // Services and clock for each test; the instance under test is made by make().
    std::unique_ptr<ScopedFakePowerAssertion> m_power;
    std::unique_ptr<ScopedFakeRunningApplications> m_apps;
    // Read through the lambda set in make() whenever the instance asks for the time. Writing it
    // does not tick: k->now() stays as it was until the next tick().
    Moment m_clock = kT0;

    // Needs the fakes from init() to be in place. The instance must not outlive the test object,
    // because its clock captures `this`; as a local of the test it is also gone before cleanup()
    // takes the fakes away.
    std::unique_ptr<KeepAwake> make()
    {
        auto k = std::make_unique<KeepAwake>();
        k->setClock([this] { return m_clock; });
        // Long enough that only explicit tick() calls advance a test.
        k->setTickInterval(60'000);
        return k;
    }

    FakePowerAssertion& power() { return m_power->fake; }
    FakeRunningApplications& apps() { return m_apps->fake; }

    // The invariants that hold after every public operation.
    void checkInvariants(const KeepAwake& k)
    {
        // An ID of 0 stands for no assertion, so a mode that is on must have a nonzero one, and
        // off must have none.
        QCOMPARE(k.assertionID() != 0, k.isOn());
        QCOMPARE(k.hasTimer(), k.isOn());
        QCOMPARE(k.hasAppObserver(), k.mode().kind() == Mode::Kind::UntilAppQuits);
        // The count catches an old assertion that was left held beside the new one, which
        // comparing the current ID alone would miss.
        QCOMPARE(power().held.size(), k.isOn() ? 1 : 0);
        if (k.isOn())
            QVERIFY(power().held.contains(k.assertionID()));
    }

    // Puts `k` into the mode named `name`.
    void enter(KeepAwake& k, const QString& name)
    {
        // A name outside these five changes nothing, which is why "toggle" is handled by the
        // caller. The 15 minutes and the 42, "Editor" pair must stay the same as in expectedOf().
        if (name == "off")
            k.turnOff();
        else if (name == "indefinite")
            k.turnOnIndefinitely();
        else if (name == "until")
            k.turnOn(15);
        else if (name == "app")
            k.turnOnUntilQuit({42, "Editor"});
        else if (name == "downloads")
            k.turnOnUntilDownloads();
    }

    // The mode that enter() should lead to. For "until" the end is worked out from m_clock at this
    // call, so it matches only if the clock has not moved since enter().
    Mode expectedOf(const QString& name)
    {
        if (name == "indefinite")
            return Mode::indefinite();
        if (name == "until")
            return Mode::until(KeepAwake::addMinutes(m_clock, 15));
        if (name == "app")
            return Mode::untilAppQuits(42, "Editor");
        if (name == "downloads")
            return Mode::untilDownloadsFinish();
        return Mode::off();
    }

private slots:
    void init()
    {
        m_power = std::make_unique<ScopedFakePowerAssertion>();
        m_apps = std::make_unique<ScopedFakeRunningApplications>();
        m_clock = kT0;
        // 42 is the process the "app" mode waits for, and 43 is one whose end must not matter to
        // it. Numbers such as 44 and 999 are left out on purpose: tests use them as processes that
        // are not running.
        apps().start(42, "Editor");
        apps().start(43, "Terminal");
        // With nothing stored, keepDisplayOn is true, which the tests that expect the display kind
        // of assertion rely on.
        Defaults::standard().remove(KeepAwake::kDisplaySetting);
        clearDownloads();
    }

    void cleanup()
    {
        m_apps.reset();
        m_power.reset();
    }

    void modeEquality_data()
    {
        QTest::addColumn<Mode>("a");
        QTest::addColumn<Mode>("b");
        QTest::addColumn<bool>("equal");
        // One millisecond is enough to make two ends differ, so equality may not round to seconds.
        const Moment later = kT0 + milliseconds(1);
        QTest::newRow("off") << Mode::off() << Mode::off() << true;
        QTest::newRow("off vs indefinite") << Mode::off() << Mode::indefinite() << false;
        QTest::newRow("same end") << Mode::until(kT0) << Mode::until(kT0) << true;
        QTest::newRow("other end") << Mode::until(kT0) << Mode::until(later) << false;
        QTest::newRow("same app") << Mode::untilAppQuits(7, "A") << Mode::untilAppQuits(7, "A") << true;
        QTest::newRow("other pid") << Mode::untilAppQuits(7, "A") << Mode::untilAppQuits(8, "A") << false;
        QTest::newRow("other name") << Mode::untilAppQuits(7, "A") << Mode::untilAppQuits(7, "B") << false;
        QTest::newRow("downloads") << Mode::untilDownloadsFinish() << Mode::untilDownloadsFinish() << true;
        QTest::newRow("downloads vs until") << Mode::untilDownloadsFinish() << Mode::until(kT0) << false;
    }

    void modeEquality()
    {
        QFETCH(Mode, a);
        QFETCH(Mode, b);
        QFETCH(bool, equal);
        QCOMPARE(a == b, equal);
        // Compared both ways round, so that an operator that looks at the details of one side only
        // is found out.
        QCOMPARE(b == a, equal);
    }

    // Every operation from every mode: the old assertion goes before the new
    // one is made, observers hear of the mode only when it changes, and the
    // invariants hold.
    void operationFromMode_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("to");
        const QStringList modes = {"off", "indefinite", "until", "app", "downloads"};
        const QStringList ops = {"off", "indefinite", "until", "app", "downloads", "toggle"};
        // Five modes by six operations give 30 rows, among them those that enter the mode they are
        // already in.
        for (const QString& from : modes) {
            for (const QString& op : ops) {
                QString to = op;
                // Toggling goes to indefinite only from off; from any other mode it turns off,
                // whatever that mode was waiting for.
                if (op == "toggle")
                    to = from == "off" ? "indefinite" : "off";
                QTest::addRow("%s -> %s", qPrintable(from), qPrintable(op)) << from << op << to;
            }
        }
    }

    void operationFromMode()
    {
        QFETCH(QString, from);
        QFETCH(QString, op);
        QFETCH(QString, to);
        auto k = make();
        enter(*k, from);
        QCOMPARE(k->mode(), expectedOf(from));
        checkInvariants(*k);
        const uint32_t oldId = k->assertionID();
        // Events up to here belong to entering `from`; the mid(before) below keeps just those of
        // the operation under test.
        const int before = power().events.size();

        QSignalSpy modeSpy(k.get(), &KeepAwake::modeChanged);
        if (op == "toggle")
            k->toggle();
        else
            enter(*k, op);

        QCOMPARE(k->mode(), expectedOf(to));
        // Entering an equal mode is silent. In "until -> until" the clock stands still, so both
        // ends are kT0 + 15 minutes and no signal comes, although the assertion is still replaced.
        QCOMPARE(modeSpy.size(), expectedOf(from) == expectedOf(to) ? 0 : 1);
        checkInvariants(*k);

        const QList<FakePowerAssertion::Event> events = power().events.mid(before);
        int i = 0;
        // `i` is the number of releases expected ahead of a creation. "app -> until" gives Release
        // then Create, two events; "app -> off" gives the Release alone; "off -> off" gives none.
        if (oldId != 0) {
            QVERIFY(events.size() > i);
            QCOMPARE(events[i].op, FakePowerAssertion::Event::Release);
            QCOMPARE(events[i].id, oldId);
            ++i;
        }
        if (to != "off") {
            QCOMPARE(events.size(), i + 1);
            QCOMPARE(events[i].op, FakePowerAssertion::Event::Create);
            QCOMPARE(events[i].name, QStringLiteral("Quillo: Uyanık Tut"));
            QCOMPARE(events[i].application, QStringLiteral("Quillo"));
            QCOMPARE(events[i].kind, Kind::PreventUserIdleDisplaySleep);
            // The ID the instance keeps must be that of the newest creation, or a later release
            // would name the wrong assertion.
            QCOMPARE(k->assertionID(), events[i].id);
        } else {
            QCOMPARE(events.size(), i);
        }
    }

    void failedAssertionLeavesModeOff_data()
    {
        QTest::addColumn<QString>("from");
        QTest::newRow("from off") << "off";
        QTest::newRow("from indefinite") << "indefinite";
        QTest::newRow("from app") << "app";
    }

    void failedAssertionLeavesModeOff()
    {
        QFETCH(QString, from);
        auto k = make();
        enter(*k, from);
        // Set only after `from` was entered, so that the rows that start from an on mode really
        // hold an assertion that must be let go.
        power().failing = true;
        // Only the first round leaves `from`; the later ones start from off, since each failure
        // ends there and must not bring the earlier mode back.
        for (const char* op : {"indefinite", "until", "app", "downloads"}) {
            enter(*k, op);
            QCOMPARE(k->mode(), Mode::off());
            QCOMPARE(k->statusText(), QStringLiteral("Kapalı"));
            checkInvariants(*k);
        }
        // Neither the watch of the "app" starting mode nor one for the failed "app" attempt may be
        // left behind.
        QCOMPARE(apps().liveWatches(), 0);
    }

    // An assertion the services take back (or never grant) after it was
    // asked for ends its mode like a failed creation; the loss of one given
    // up already (replaced by a new mode, or by a keepDisplayOn write) leaves
    // the current mode alone.
    void lostAssertion_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("stale");
        // "off" has no row because it holds no assertion that could be lost.
        for (const char* mode : {"indefinite", "until", "app", "downloads"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, current").arg(mode))) << mode << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, replaced").arg(mode))) << mode << true;
        }
    }
    void lostAssertion()
    {
        QFETCH(QString, mode);
        QFETCH(bool, stale);
        auto k = make();
        enter(*k, mode);
        const uint32_t first = k->assertionID();
        QVERIFY(first != 0);
        // Copied while the first assertion is current, so that the stale rows can still call it
        // after that assertion has been replaced.
        const PowerAssertion::LostHandler firstLost = power().lostHandlers.value(first);
        QVERIFY(firstLost);
        if (stale) {
            // A new assertion of the other kind replaces the first while the
            // first's loss is already on its way.
            k->setKeepDisplayOn(!k->keepDisplayOn());
            QVERIFY(k->assertionID() != first);
        }
        const Mode was = k->mode();
        QSignalSpy modeChanges(k.get(), &KeepAwake::modeChanged);
        // Calls the old handler with the old ID, as a late notice would. The instance has to tell
        // by the ID or the handler that this is not its present assertion.
        if (stale)
            firstLost(first);
        else
            power().lose(first);
        if (stale) {
            QCOMPARE(k->mode(), was);
            QCOMPARE(modeChanges.count(), 0);
        } else {
            QCOMPARE(k->mode(), Mode::off());
            QCOMPARE(k->statusText(), QStringLiteral("Kapalı"));
            QCOMPARE(modeChanges.count(), 1);
        }
        checkInvariants(*k);
    }

    void statusText_data()
    {
        QTest::addColumn<qint64>("remainingMs");
        QTest::addColumn<QString>("text");
        // Past ends show as 0:00, never as a negative time. Below an hour the form is minutes and
        // seconds: 899 s is 14 * 60 + 59, so 14:59.
        QTest::newRow("-5 s") << qint64(-5'000) << "0:00 kaldı";
        QTest::newRow("0 s") << qint64(0) << "0:00 kaldı";
        QTest::newRow("899 s") << qint64(899'000) << "14:59 kaldı";
        QTest::newRow("899.999 s cut") << qint64(899'999) << "14:59 kaldı";
        QTest::newRow("3599 s") << qint64(3'599'000) << "59:59 kaldı";
        QTest::newRow("3600 s") << qint64(3'600'000) << "1 sa 00 dk kaldı";
        // From 3600 s on the form is hours and minutes with the seconds cut, not rounded: 5399 s
        // is 1 h 29 min 59 s and shows 29.
        QTest::newRow("5399 s") << qint64(5'399'000) << "1 sa 29 dk kaldı";
        // Hours run on past 24 and are not turned into days.
        QTest::newRow("26 h") << qint64(93'600'000) << "26 sa 00 dk kaldı";
    }

    // The remaining time is measured from the last tick's `now`, not the clock.
    void statusText()
    {
        QFETCH(qint64, remainingMs);
        QFETCH(QString, text);
        auto k = make(); // now = kT0
        // Moves the clock but not k->now(), so the end set by turnOn(0) lies exactly remainingMs
        // from now(). For 899'000 that gives kT0 + 899 s against kT0, hence 14:59.
        m_clock = kT0 + milliseconds(remainingMs);
        k->turnOn(0); // ends at the clock read now
        QCOMPARE(k->now(), kT0);
        QCOMPARE(k->statusText(), text);
    }

    void statusTextOfOtherModes()
    {
        auto k = make();
        QCOMPARE(k->statusText(), QStringLiteral("Kapalı"));
        k->turnOnIndefinitely();
        QCOMPARE(k->statusText(), QStringLiteral("Süresiz açık"));
        k->turnOnUntilQuit({43, "Terminal"});
        QCOMPARE(k->statusText(), QStringLiteral("Terminal kapanana kadar"));
        k->turnOnUntilQuit({44, QString()});
        QCOMPARE(k->mode(), Mode::untilAppQuits(44, "Uygulama"));
        QCOMPARE(k->statusText(), QStringLiteral("Uygulama kapanana kadar"));

        // The downloads count is read afresh at every read.
        k->turnOnUntilDownloads();
        QCOMPARE(k->statusText(), QStringLiteral("İndirmeler bitene kadar (0 sürüyor)"));
        touch(downloadsFolder() + "/a.crdownload");
        touch(downloadsFolder() + "/b.part");
        touch(downloadsFolder() + "/c.txt");
        // No tick came in between, so the 2 (a.crdownload and b.part, not c.txt) can only come
        // from a new look at the folder.
        QCOMPARE(k->statusText(), QStringLiteral("İndirmeler bitene kadar (2 sürüyor)"));
    }

    void activeDownloads()
    {
        const QString folder = downloadsFolder();
        // Only the last ending counts, in any letter case, and a name must stand before it:
        // "x.part.txt", "download" and ".part" are not downloads, while ".hidden.opdownload" is,
        // so hidden files have to be listed too.
        for (const char* name : {"a.crdownload", "B.PART", "c.Download", ".hidden.opdownload", "film.mkv.partial",
                                 "download", "notes.txt", "x.part.txt", ".part", "trailing."})
            touch(folder + '/' + name);
        // A folder with a download ending counts as a download just as a file does.
        QVERIFY(QDir(folder).mkdir("Folder.CRDOWNLOAD"));
        QVERIFY(QDir(folder).mkdir("sub"));
        touch(folder + "/sub/deep.part"); // only the top level counts

        QStringList found = KeepAwake::activeDownloads();
        // Both lists are sorted because the order of the result is not part of what is tested.
        found.sort();
        QStringList expected = {".hidden.opdownload", "B.PART", "Folder.CRDOWNLOAD", "a.crdownload",
                                "c.Download", "film.mkv.partial"};
        expected.sort();
        QCOMPARE(found, expected);
    }

    void activeDownloadsOfUnreadableFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("missing") << QuilloTest::root() + "/no-such-folder";
        QTest::newRow("a file") << QuilloTest::root() + "/home/Downloads/a.part";
        QTest::newRow("none named") << QString();
    }

    void activeDownloadsOfUnreadableFolder()
    {
        QFETCH(QString, folder);
        // Puts a partial file in the default folder, so that falling back to that folder for an
        // empty or missing name would return "a.part" and fail. In the "a file" row this file is
        // itself the path given.
        touch(downloadsFolder() + "/a.part");
        QCOMPARE(KeepAwake::activeDownloads(folder), QStringList());
    }

    void downloadsEndAfterTenIdleTicks()
    {
        auto k = make();
        k->turnOnUntilDownloads();
        // The clock stays at kT0 throughout: the mode counts ticks without a download, not time
        // gone by.
        for (int i = 1; i <= 5; ++i)
            k->tick();
        QCOMPARE(k->downloadIdleTicks(), 5);

        // A download that shows up starts the count again.
        touch(downloadsFolder() + "/big.iso.crdownload");
        k->tick();
        QCOMPARE(k->downloadIdleTicks(), 0);
        QVERIFY(k->isOn());

        QVERIFY(QFile::remove(downloadsFolder() + "/big.iso.crdownload"));
        // Nine ticks are one short of the limit. Had the five from before the download been kept,
        // the mode would have ended at the fifth of these.
        for (int i = 1; i <= 9; ++i)
            k->tick();
        QCOMPARE(k->mode(), Mode::untilDownloadsFinish());
        k->tick();
        QCOMPARE(k->mode(), Mode::off());
        checkInvariants(*k);
    }

    void untilEndsAtTheTickThatReachesIt()
    {
        auto k = make();
        k->turnOn(1);
        m_clock = kT0 + seconds(59);
        k->tick();
        QVERIFY(k->isOn());
        QCOMPARE(k->statusText(), QStringLiteral("0:01 kaldı"));
        // Exactly at the end, not past it: a tick at kT0 + 60 s for a one-minute mode must already
        // turn it off.
        m_clock = kT0 + seconds(60);
        k->tick();
        QCOMPARE(k->mode(), Mode::off());
        checkInvariants(*k);
    }

    void zeroAndNegativeMinutesEndAtFirstTick_data()
    {
        QTest::addColumn<qint64>("minutes");
        QTest::newRow("0") << qint64(0);
        QTest::newRow("-1") << qint64(-1);
        QTest::newRow("min") << kI64Min;
    }

    // Driven by the real timer and clock: held until the first tick, then off.
    void zeroAndNegativeMinutesEndAtFirstTick()
    {
        QFETCH(qint64, minutes);
        // Made directly rather than by make(), so it keeps its own clock and m_clock has no part
        // here.
        KeepAwake k;
        k.setTickInterval(20);
        QSignalSpy nowSpy(&k, &KeepAwake::nowChanged);
        k.turnOn(minutes);
        // turnOn() takes an end that has already passed without complaint; it is the tick that
        // compares the end with the time.
        QVERIFY(k.isOn());
        QCOMPARE(power().held.size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!k.isOn(), 5000);
        // One change of now() means one tick: the first tick ended the mode and the timer did not
        // run on.
        QCOMPARE(nowSpy.size(), 1);
        QVERIFY(power().held.isEmpty());
        checkInvariants(k);
    }

    void overflowSaturates_data()
    {
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<Moment>("end");
        QTest::addColumn<bool>("endsAtTick");
        QTest::newRow("max minutes") << kI64Max << Moment::max() << false;
        // As seconds this still fits in 64 bits, since it is at most kI64Max, but as milliseconds
        // it does not. A check of the first multiplication alone would let it wrap.
        QTest::newRow("max/60 minutes") << kI64Max / 60 << Moment::max() << false;
        QTest::newRow("min minutes") << kI64Min << Moment::min() << true;
        QTest::newRow("min/60 minutes") << kI64Min / 60 << Moment::min() << true;
    }

    void overflowSaturates()
    {
        QFETCH(qint64, minutes);
        QFETCH(Moment, end);
        QFETCH(bool, endsAtTick);
        auto k = make();
        k->turnOn(minutes);
        QCOMPARE(k->mode(), Mode::until(end));
        const QString text = k->statusText();
        QVERIFY2(text.endsWith("kaldı"), qPrintable(text));
        // An end at Moment::max() must read as a very long time in the hours form; a wrapped
        // difference would show 0:00.
        if (!endsAtTick)
            QVERIFY2(text.contains(" sa "), qPrintable(text));
        k->tick();
        QCOMPARE(k->isOn(), !endsAtTick);
    }

    void saturatingArithmetic()
    {
        QCOMPARE(KeepAwake::addMinutes(Moment::max() - minutes(1), 2), Moment::max());
        QCOMPARE(KeepAwake::addMinutes(Moment::min() + minutes(1), -2), Moment::min());
        QCOMPARE(KeepAwake::addMinutes(kT0, 15), kT0 + minutes(15));
        // The true distance is about twice what 64 bits hold, so it stops at kI64Max milliseconds
        // before being cut to seconds.
        QCOMPARE(KeepAwake::secondsBetween(Moment::min(), Moment::max()), kI64Max / 1000);
        QCOMPARE(KeepAwake::secondsBetween(Moment::max(), Moment::min()), kI64Min / 1000);
        // Cuts towards zero: -1999 ms is -1 s, not -2.
        QCOMPARE(KeepAwake::secondsBetween(kT0, kT0 - milliseconds(1999)), qint64(-1));
    }

    void keepDisplayOnWhileOn()
    {
        auto k = make();
        k->turnOnUntilDownloads();
        k->tick();
        k->tick();
        QCOMPARE(k->downloadIdleTicks(), 2);
        const uint32_t oldId = k->assertionID();
        QSignalSpy modeSpy(k.get(), &KeepAwake::modeChanged);
        QSignalSpy displaySpy(k.get(), &KeepAwake::keepDisplayOnChanged);

        k->setKeepDisplayOn(false);
        QCOMPARE(k->mode(), Mode::untilDownloadsFinish());
        QVERIFY(k->assertionID() != oldId);
        QVERIFY(!power().held.contains(oldId));
        QCOMPARE(power().heldKind(), Kind::PreventUserIdleSystemSleep);
        // The mode is applied from the start again, so the two idle ticks counted above are lost
        // and ten new ones are needed.
        QCOMPARE(k->downloadIdleTicks(), 0);
        QCOMPARE(Defaults::standard().boolValue(KeepAwake::kDisplaySetting), std::optional<bool>(false));
        QCOMPARE(modeSpy.size(), 0);
        QCOMPARE(displaySpy.size(), 1);
        checkInvariants(*k);

        // An equal write tells no one but still re-applies the mode.
        const uint32_t secondId = k->assertionID();
        // Nothing differs from the stored value, yet the assertion is replaced; code that keeps an
        // assertion ID across such a write would hold an old one.
        k->setKeepDisplayOn(false);
        QCOMPARE(displaySpy.size(), 1);
        QVERIFY(k->assertionID() != secondId);
        checkInvariants(*k);

        // While untilAppQuits the watch is registered anew.
        k->turnOnUntilQuit({42, "Editor"});
        k->setKeepDisplayOn(true);
        QCOMPARE(power().heldKind(), Kind::PreventUserIdleDisplaySleep);
        // One watch, not two: the earlier one has to be given up when the mode is applied again.
        QCOMPARE(apps().liveWatches(), 1);
        checkInvariants(*k);
    }

    void keepDisplayOnWhileOffOnlyStores()
    {
        auto k = make();
        k->setKeepDisplayOn(false);
        // With the mode off there is no assertion to replace, so the write must reach the setting
        // only; the next mode then picks it up.
        QVERIFY(power().events.isEmpty());
        QCOMPARE(Defaults::standard().boolValue(KeepAwake::kDisplaySetting), std::optional<bool>(false));
        k->turnOnIndefinitely();
        QCOMPARE(power().heldKind(), Kind::PreventUserIdleSystemSleep);
    }

    void storedDisplaySetting_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("keepDisplayOn");
        QTest::newRow("absent") << QVariant() << true;
        QTest::newRow("false") << QVariant(false) << false;
        QTest::newRow("true") << QVariant(true) << true;
        // Only a stored bool counts. Text and even the number 0 are passed over and leave the
        // default, true, instead of being converted.
        QTest::newRow("text") << QVariant(QStringLiteral("hayır")) << true;
        QTest::newRow("number 0") << QVariant(qlonglong(0)) << true;
    }

    void storedDisplaySetting()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, keepDisplayOn);
        // An invalid QVariant stands for "absent" and is not written. Reading the missing setting
        // gives an invalid value again, so the comparison below holds for that row too.
        if (stored.isValid())
            Defaults::standard().set(KeepAwake::kDisplaySetting, stored);
        auto k = make();
        QCOMPARE(k->keepDisplayOn(), keepDisplayOn);
        // What was read is not written back.
        QCOMPARE(Defaults::standard().value(KeepAwake::kDisplaySetting), stored);
        k->turnOnIndefinitely();
        QCOMPARE(power().heldKind(), keepDisplayOn ? Kind::PreventUserIdleDisplaySleep : Kind::PreventUserIdleSystemSleep);
    }

    void untilAppQuitsEndsOnlyForThatApp()
    {
        auto k = make();
        k->turnOnUntilQuit({42, "Editor"});
        QCOMPARE(apps().liveWatches(), 1);
        apps().quit(43);
        // The tick after the other app's end shows that the mode looks at its own process and not
        // at just any that quits.
        k->tick();
        QCOMPARE(k->mode(), Mode::untilAppQuits(42, "Editor"));

        apps().quit(42);
        // Waits with the event loop running and calls no tick, so it is the watch's notice that
        // ends the mode.
        QTRY_COMPARE(k->mode(), Mode::off());
        QCOMPARE(apps().liveWatches(), 0);
        checkInvariants(*k);
    }

    // A quit notice already on its way when the mode changes ends nothing.
    void staleQuitNoticeIsIgnored()
    {
        auto k = make();
        k->turnOnUntilQuit({42, "Editor"});
        apps().quit(42);
        k->turnOnIndefinitely();
        // The notice of 42 is delivered only now, when the mode is already indefinite. The second
        // round takes up anything the first one queued.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(k->mode(), Mode::indefinite());
    }

    void appGoneBeforeApplyEndsAtFirstTick_data()
    {
        QTest::addColumn<bool>("numberReused");
        QTest::addColumn<bool>("displayWritten");
        QTest::newRow("number free") << false << false;
        // Another process takes the number before the tick: it must not keep
        // the mode alive, not even after the mode is applied again.
        QTest::newRow("number reused") << true << false;
        QTest::newRow("number reused, mode re-applied") << true << true;
    }

    void appGoneBeforeApplyEndsAtFirstTick()
    {
        QFETCH(bool, numberReused);
        QFETCH(bool, displayWritten);
        auto k = make();
        // 999 was never started, so the process is gone before the watch begins. The mode is
        // entered all the same and ends only at the tick.
        k->turnOnUntilQuit({999, "Gone"});
        QVERIFY(k->isOn());
        checkInvariants(*k);
        if (numberReused)
            apps().start(999, "Stranger");
        if (displayWritten) {
            k->setKeepDisplayOn(false);
            QCOMPARE(k->mode(), Mode::untilAppQuits(999, "Gone"));
        }
        k->tick();
        QCOMPARE(k->mode(), Mode::off());
        checkInvariants(*k);

        // A later watch of a live process is not affected.
        k->turnOnUntilQuit({999, "Stranger"});
        k->tick();
        // A new request looks at the process afresh: it stays on if 999 now runs, and ends at its
        // first tick if the number is still free.
        QCOMPARE(k->isOn(), numberReused);
    }

    void nonPositivePidIsRefused_data()
    {
        QTest::addColumn<qint32>("pid");
        QTest::newRow("0") << 0;
        QTest::newRow("-1") << -1;
        QTest::newRow("min") << std::numeric_limits<qint32>::min();
    }

    void nonPositivePidIsRefused()
    {
        QFETCH(qint32, pid);
        auto k = make();
        k->turnOnIndefinitely();
        const int before = power().events.size();
        QSignalSpy changedSpy(k.get(), &KeepAwake::changed);
        k->turnOnUntilQuit({pid, "Init"});
        // A refused request leaves the running mode and its assertion as they were; it does not
        // turn anything off first.
        QCOMPARE(k->mode(), Mode::indefinite());
        QCOMPARE(power().events.size(), before);
        QCOMPARE(changedSpy.size(), 0);
    }

    // The real process watch: a child that exits ends the mode at once,
    // long before any tick would.
    void childProcessExitEndsMode()
    {
        // Takes the fake away so that shared() gives the real service, which has to happen before
        // the watch is set up.
        RunningApplications::setShared(nullptr);
        QProcess child;
        // Sleeps far longer than the 5 s wait below, so the child ends only by the kill().
        child.start("sleep", {"30"});
        QVERIFY(child.waitForStarted());
        const qint32 pid = qint32(child.processId());
        QVERIFY(RunningApplications::shared().isRunning(pid));

        auto k = make();
        k->turnOnUntilQuit({pid, "sleep"});
        QVERIFY(k->hasAppObserver());
        child.kill();
        QTRY_COMPARE_WITH_TIMEOUT(k->mode(), Mode::off(), 5000);
        QVERIFY(power().held.isEmpty());
        child.waitForFinished();
        RunningApplications::setShared(&apps());
    }

    // An exited child that nobody has reaped yet is not running.
    void zombieIsNotRunning()
    {
        // Forked directly, since QProcess would reap the child by itself and leave no zombie to
        // look at.
        const pid_t pid = fork();
        // _exit() skips the exit handlers that the child has copied from the test process, so it
        // cannot flush output or tidy up in the parent's place.
        if (pid == 0)
            _exit(0);
        QVERIFY(pid > 0);
        X11RunningApplications real;
        // Nobody has called waitpid() yet, so the number is still taken while this must turn
        // false. The retry allows for a child that has not exited yet.
        QTRY_VERIFY_WITH_TIMEOUT(!real.isRunning(pid), 5000);
        waitpid(pid, nullptr, 0);
        QVERIFY(!real.isRunning(pid));
        // The counterpart: a check that said "not running" to everything would pass the lines
        // above.
        QVERIFY(real.isRunning(qint32(getpid())));
        QVERIFY(!real.isRunning(0));
    }

    void destroyingReleasesTheAssertion()
    {
        {
            // The inner scope destroys the instance while the fake is still there to be asked what
            // it holds.
            auto k = make();
            k->turnOnIndefinitely();
            QCOMPARE(power().held.size(), 1);
        }
        QVERIFY(power().held.isEmpty());
    }
};

QUILLO_TEST_MAIN(KeepAwakeTest)
#include "test_keepawake.moc"
