// The shortcut recorder, headless: a fake hot-key service, an injected key
// mapper (Qt key → stored key code) and a beep counter.
#include "language/Tr.h"
#include "platform/Defaults.h"
#include "platform/KeyCodes.h"
#include "support/FakeHotKeyCenter.h"
#include "support/TestMain.h"
#include "system/Hotkeys.h"
#include "system/ShortcutRow.h"
#include "theme/Theme.h"

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QStyleOptionButton>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

using Binding = std::pair<uint32_t, uint32_t>;
// A Binding is a stored key code with its modifier mask: {19, kCmd | kShift} is ⇧⌘2. The
// declarations let these types travel as test data columns.
Q_DECLARE_METATYPE(Binding)
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

namespace {

// Masks as bindings store them, not Qt's flags: in the cases below Qt's Meta ends up as kCmd and
// Qt's Control as kCtrl.
constexpr uint32_t kCmd = KeyCodes::kCommand;
constexpr uint32_t kShift = KeyCodes::kShift;
constexpr uint32_t kOpt = KeyCodes::kOption;
constexpr uint32_t kCtrl = KeyCodes::kControl;

// The stored codes of the keys the cases press; any other key has none.
std::optional<uint32_t> mapKey(const QKeyEvent& event)
{
    // A has code 0, a valid code, so a key without one must give std::nullopt and not zero.
    switch (event.key()) {
    case Qt::Key_A: return 0;
    case Qt::Key_S: return 1;
    case Qt::Key_V: return 9;
    case Qt::Key_W: return 13;
    case Qt::Key_K: return 40;
    case Qt::Key_Comma: return 43;
    case Qt::Key_Escape: return 53;
    default: return std::nullopt;
    }
}

// What the row's caption should show after a press: nothing, the reserved message or the refused
// message.
enum class Caption { None, Reserved, Refused };

// The contrast ratio of two colours (WCAG), from 1 to 21.
double contrast(const QColor& a, const QColor& b)
{
    // Undoes the sRGB curve for each channel, then weights the three by how bright they look.
    // Black gives 0 and white gives 1.
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments doesn't matter. White on black
    // is 1.05 / 0.05 = 21, and equal colours give 1.
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

} // namespace

Q_DECLARE_METATYPE(Caption)

class TestShortcutRow : public QObject {
    Q_OBJECT

private:
    // Each of these is built on the one before: Hotkeys on the fake service, the rows in the
    // window on Hotkeys. They must go in the reverse order, which both cleanup() and the order of
    // these declarations ensure.
    std::unique_ptr<FakeHotKeyCenter> center;
    std::unique_ptr<Hotkeys> hotkeys;
    std::unique_ptr<QWidget> window;
    int beeps = 0;

    // The window owns the row, so callers never delete it, except the case that tests just that.
    // The id must be one from Hotkeys::all, as callers use the result without a null check.
    ShortcutRow* addRow(uint32_t id)
    {
        for (const Hotkeys::Shortcut& s : Hotkeys::all) {
            if (s.id == id) {
                auto* row = new ShortcutRow(s, *hotkeys, window.get());
                window->layout()->addWidget(row);
                return row;
            }
        }
        return nullptr;
    }

    void showWindow()
    {
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

private slots:
    void init()
    {
        // Bindings live in the stored settings and outlast a case, so one recorded earlier would
        // otherwise replace the default that the next case expects.
        for (const auto& s : Hotkeys::all)
            Defaults::standard().remove(Hotkeys::settingsKey(s.id));
        center = std::make_unique<FakeHotKeyCenter>();
        hotkeys = std::make_unique<Hotkeys>(center.get());
        // Registers all five shortcuts with the fake service; the cases count on 5 when idle and 0
        // while recording.
        hotkeys->install();
        window = std::make_unique<QWidget>();
        new QVBoxLayout(window.get());
        beeps = 0;
        // The mapper and the beeper belong to the class, not to one row, and the beeper captures
        // this object, so cleanup() takes both out again.
        ShortcutRow::setKeyMapper(mapKey);
        ShortcutRow::setBeeper([this] { ++beeps; });
    }

    void cleanup()
    {
        // The window goes first, because a row deleted in mid-recording still has to put the
        // shortcuts back through Hotkeys. The check after it shows that no deleted row stays
        // behind as the recording one.
        window.reset();
        QVERIFY(!ShortcutRow::recordingRow());
        hotkeys.reset();
        center.reset();
        ShortcutRow::setKeyMapper({});
        ShortcutRow::setBeeper({});
    }

    void isReserved_data()
    {
        QTest::addColumn<uint32_t>("key");
        QTest::addColumn<uint32_t>("mods");
        QTest::addColumn<bool>("reserved");
        // With ⌘ alone, code 40 is reserved; add ⇧ and the same key is free. Under ⇧⌘ only certain
        // keys are reserved, and S is free again under ⌃⌘ or ⌃⌥.
        QTest::newRow("⌘ with any key") << 40u << kCmd << true;
        QTest::newRow("⇧⌘S") << 1u << (kCmd | kShift) << true;
        QTest::newRow("⇧⌘3") << 20u << (kCmd | kShift) << true;
        QTest::newRow("⇧⌘]") << 30u << (kCmd | kShift) << true;
        QTest::newRow("⇧⌘K is free") << 40u << (kCmd | kShift) << false;
        QTest::newRow("⇧⌘2 (a default) is free") << 19u << (kCmd | kShift) << false;
        QTest::newRow("⌃⌘S is free") << 1u << (kCmd | kCtrl) << false;
        QTest::newRow("⌃⌥S is free") << 1u << (kCtrl | kOpt) << false;
    }

    void isReserved()
    {
        QFETCH(uint32_t, key);
        QFETCH(uint32_t, mods);
        QFETCH(bool, reserved);
        QCOMPARE(Hotkeys::isReserved(key, mods), reserved);
    }

    // One press while recording the area capture (id 2, default ⇧⌘2).
    void recordOnePress_data()
    {
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("stillRecording");
        QTest::addColumn<Binding>("binding");
        QTest::addColumn<Caption>("caption");
        QTest::addColumn<int>("beepCount");

        // The default of the area capture. Rows whose press is not accepted expect it back
        // unchanged, whether recording goes on or ends.
        const Binding old{19, kCmd | kShift};
        const auto meta = Qt::MetaModifier;
        const auto shift = Qt::ShiftModifier;
        const auto ctrl = Qt::ControlModifier;
        const auto alt = Qt::AltModifier;
        // A lone modifier is an enumerator, so it is wrapped to match the column's type, which
        // QTest checks; combining two with | already gives the flags type.
        QTest::newRow("⌘S reserved") << int(Qt::Key_S) << Qt::KeyboardModifiers(meta) << false << old
                                     << Caption::Reserved << 0;
        QTest::newRow("⇧⌘S reserved") << int(Qt::Key_S) << (meta | shift) << false << old << Caption::Reserved << 0;
        QTest::newRow("⇧⌘K accepted") << int(Qt::Key_K) << (meta | shift) << false << Binding{40, kCmd | kShift}
                                      << Caption::None << 0;
        QTest::newRow("⌃⌥S accepted") << int(Qt::Key_S) << (ctrl | alt) << false << Binding{1, kCtrl | kOpt}
                                      << Caption::None << 0;
        QTest::newRow("A beeps") << int(Qt::Key_A) << Qt::KeyboardModifiers() << true << old << Caption::None << 1;
        QTest::newRow("⇧A beeps") << int(Qt::Key_A) << Qt::KeyboardModifiers(shift) << true << old << Caption::None
                                  << 1;
        // The modifiers would do here, but mapKey knows no F13, so the press beeps for want of a
        // code.
        QTest::newRow("⌃⌥ and a key without a code beeps")
            << int(Qt::Key_F13) << (ctrl | alt) << true << old << Caption::None << 1;
        // A modifier going down is the first half of a combination, so it neither beeps nor ends
        // the recording.
        QTest::newRow("Control alone is ignored") << int(Qt::Key_Control) << Qt::KeyboardModifiers(ctrl) << true
                                                  << old << Caption::None << 0;
        QTest::newRow("Super alone is ignored") << int(Qt::Key_Super_L) << Qt::KeyboardModifiers(meta) << true
                                                << old << Caption::None << 0;
        QTest::newRow("Esc stops") << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << false << old << Caption::None
                                   << 0;
        // ⇧⌘V is the default of the paste panel, so the area capture has to stay on code 19.
        QTest::newRow("another row's shortcut refused")
            << int(Qt::Key_V) << (meta | shift) << false << old << Caption::Refused << 0;
    }

    void recordOnePress()
    {
        QFETCH(int, qtKey);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, stillRecording);
        QFETCH(Binding, binding);
        QFETCH(Caption, caption);
        QFETCH(int, beepCount);

        ShortcutRow* row = addRow(Hotkeys::kAreaCapture);
        showWindow();
        QCOMPARE(center->registeredCount(), 5);
        row->keyButton()->click();
        QVERIFY(row->isRecording());
        QCOMPARE(row->keyButton()->text(), QStringLiteral("Kısayola bas…"));
        // All shortcuts are released while recording, so pressing one of them can be recorded
        // instead of running its action.
        QCOMPARE(center->registeredCount(), 0);

        // The key goes to the window, not to the row or its button, so the row has to pick it up
        // from there.
        QTest::keyClick(window.get(), Qt::Key(qtKey), modifiers);

        QCOMPARE(row->isRecording(), stillRecording);
        QCOMPARE(beeps, beepCount);
        QCOMPARE(hotkeys->binding(Hotkeys::kAreaCapture), binding);
        // Ending the recording must bring back all five, also after a reserved or refused press.
        QCOMPARE(center->registeredCount(), stillRecording ? 0 : 5);
        // Asks the service itself, as the settings could be right while the old keys are still
        // registered.
        if (!stillRecording)
            QCOMPARE(center->registered(Hotkeys::kAreaCapture), std::optional<Binding>(binding));
        switch (caption) {
        case Caption::None:
            QVERIFY(row->caption()->isHidden());
            break;
        case Caption::Reserved:
            QCOMPARE(row->caption()->text(), ShortcutRow::reservedMessage());
            QCOMPARE(row->caption()->palette().color(QPalette::WindowText), Theme::red());
            QVERIFY(!row->caption()->isHidden());
            break;
        case Caption::Refused:
            QCOMPARE(row->caption()->text(), ShortcutRow::refusedMessage());
            QCOMPARE(row->caption()->palette().color(QPalette::WindowText), Theme::red());
            QVERIFY(!row->caption()->isHidden());
            break;
        }
        if (!stillRecording) {
            const auto [key, mods] = binding;
            QCOMPARE(row->keyButton()->text(), Hotkeys::describe(key, mods));
            // The default button is hidden exactly when the binding is the default: ⇧⌘K shows it,
            // while a refused ⇧⌘V leaves it hidden.
            QCOMPARE(row->defaultButton()->isHidden(), binding == Binding(19, kCmd | kShift));
        }
    }

    // The prompt shown while recording is longer than a binding in every
    // language: it stays inside the button with room on both sides, and
    // reads on the orange face.
    void promptFitsTheKeyButton_data()
    {
        QTest::addColumn<QString>("code");
        for (const char* code : {"tr", "en", "de", "ru", "ar", "ja"})
            QTest::newRow(code) << QString::fromLatin1(code);
    }

    void promptFitsTheKeyButton()
    {
        QFETCH(QString, code);
        // Comes before the row is made, so that its texts are built in this language.
        Tr::install(code);
        ShortcutRow* row = addRow(Hotkeys::kPastePanel);
        window->setFixedWidth(504); // the settings page's
        showWindow();
        row->start();
        QPushButton* key = row->keyButton();
        // The layout gives the button its new width only on a later turn of the event loop, so the
        // measuring waits for it.
        QTRY_COMPARE(key->width(), key->sizeHint().width());
        QStyleOptionButton option;
        option.initFrom(key);
        option.rect = key->rect();
        // The style's contents rectangle leaves out the button's frame, so it is the room the text
        // really has.
        const QRect contents = key->style()->subElementRect(QStyle::SE_PushButtonContents, &option, key);
        const int text = key->fontMetrics().horizontalAdvance(key->text());
        const QPalette palette = key->palette();
        // The text and the colours are already copied, since stop() takes the prompt away.
        // Stopping and going back to Turkish come before the checks, because a failed check
        // returns at once and would leave the next case in this language.
        row->stop();
        Tr::install(QStringLiteral("tr"));
        // At least 6 pixels on each side: a text 100 wide needs contents of 112 or more.
        QVERIFY2(contents.width() - text >= 2 * 6, qPrintable(QString("%1 in %2").arg(text).arg(contents.width())));
        // 4.5 is the WCAG AA minimum for text of normal size.
        QVERIFY(contrast(palette.color(QPalette::ButtonText), palette.color(QPalette::Button)) >= 4.5);
    }

    void grabRefusedByTheSystem()
    {
        ShortcutRow* row = addRow(Hotkeys::kAreaCapture);
        showWindow();
        // ⌃⌥S is not reserved, so the refusal can only come from the service.
        center->refuse(1, kCtrl | kOpt);
        row->start();
        QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(!row->isRecording());
        QCOMPARE(row->error(), ShortcutRow::refusedMessage());
        QCOMPARE(hotkeys->binding(Hotkeys::kAreaCapture), Binding(19, kCmd | kShift));
        // A failed change must not cost a shortcut: the old binding is registered again with the
        // other four.
        QCOMPARE(center->registeredCount(), 5);
        // Starting again clears the message.
        row->start();
        QVERIFY(row->caption()->isHidden());
        row->stop();
    }

    void defaultButtonAndStoredReservedBinding()
    {
        // A reserved binding stored elsewhere: the orange caption while idle.
        Defaults::standard().set(Hotkeys::settingsKey(Hotkeys::kWindowCapture), QVariantList{20, kCmd | kShift});
        // Made after the setting is written, so its first label already shows the stored binding.
        ShortcutRow* row = addRow(Hotkeys::kWindowCapture);
        QCOMPARE(row->keyButton()->text(), Hotkeys::describe(20, kCmd | kShift));
        QCOMPARE(row->caption()->text(), ShortcutRow::reservedMessage());
        // Orange marks a reserved binding that is in place, red a press that was just turned down.
        QCOMPARE(row->caption()->palette().color(QPalette::WindowText), Theme::orange());
        // isHidden() tells whether the widget itself was hidden, not whether it is on screen, so
        // it works here although the window is never shown.
        QVERIFY(!row->defaultButton()->isHidden());

        row->defaultButton()->click();
        QCOMPARE(hotkeys->binding(Hotkeys::kWindowCapture), Binding(18, kCmd | kShift));
        QCOMPARE(row->keyButton()->text(), Hotkeys::describe(18, kCmd | kShift));
        QVERIFY(row->caption()->isHidden());
        QVERIFY(row->defaultButton()->isHidden());
    }

    // Recording one row leaves no room for another: the first stops (and puts
    // the shortcuts back) before the second releases them again.
    void oneRowRecordsAtATime()
    {
        ShortcutRow* first = addRow(Hotkeys::kPastePanel);
        ShortcutRow* second = addRow(Hotkeys::kAreaCapture);
        showWindow();
        first->keyButton()->click();
        // Clicked with the first row still recording, so this one click has to end that recording
        // and begin another.
        second->keyButton()->click();
        QVERIFY(!first->isRecording());
        QVERIFY(second->isRecording());
        QCOMPARE(ShortcutRow::recordingRow(), second);
        QCOMPARE(first->keyButton()->text(), Hotkeys::describe(9, kCmd | kShift));
        // Had the second row released the shortcuts before the first put them back, this would be
        // 5.
        QCOMPARE(center->registeredCount(), 0);
        // The first row's stop must not have re-armed the keys under the second.
        QTest::keyClick(window.get(), Qt::Key_K, Qt::MetaModifier | Qt::ShiftModifier);
        QCOMPARE(hotkeys->binding(Hotkeys::kAreaCapture), Binding(40, kCmd | kShift));
        QCOMPARE(hotkeys->binding(Hotkeys::kPastePanel), Binding(9, kCmd | kShift));
        QCOMPARE(center->registeredCount(), 5);
    }

    // "Varsayılan" puts a shortcut back in force at once, so it ends any
    // recording: this row's or another's.
    void defaultButtonEndsRecording_data()
    {
        QTest::addColumn<bool>("sameRow");
        QTest::newRow("the recording row") << true;
        QTest::newRow("another row") << false;
    }

    void defaultButtonEndsRecording()
    {
        QFETCH(bool, sameRow);
        // Stored before the row is made, and different from the default ⇧⌘0 (code 29), so that
        // there is something for the default button to undo.
        Defaults::standard().set(Hotkeys::settingsKey(Hotkeys::kShelf), QVariantList{40, kCtrl | kOpt});
        ShortcutRow* shelf = addRow(Hotkeys::kShelf);
        ShortcutRow* area = addRow(Hotkeys::kAreaCapture);
        showWindow();
        // The shelf's default button is clicked either way; only the row that records differs.
        ShortcutRow* recorder = sameRow ? shelf : area;
        recorder->start();
        QCOMPARE(center->registeredCount(), 0);
        shelf->defaultButton()->click();
        QVERIFY(!recorder->isRecording());
        QVERIFY(!ShortcutRow::recordingRow());
        QCOMPARE(hotkeys->binding(Hotkeys::kShelf), Binding(29, kCmd | kShift));
        QCOMPARE(center->registeredCount(), 5);
        // The count alone would also pass with the stored ⌃⌥K still registered.
        QCOMPARE(center->registered(Hotkeys::kShelf), std::optional<Binding>(Binding(29, kCmd | kShift)));
        // Keys reach the window again; nothing is recorded.
        QTest::keyClick(window.get(), Qt::Key_K, Qt::MetaModifier | Qt::ShiftModifier);
        QCOMPARE(hotkeys->binding(Hotkeys::kAreaCapture), Binding(19, kCmd | kShift));
    }

    void rowGoneMidRecording_data()
    {
        // Closing hides the row but keeps it alive, while deleting runs its destructor; each way
        // has to end the recording.
        QTest::addColumn<bool>("deleteIt");
        QTest::newRow("window closed") << false;
        QTest::newRow("row deleted") << true;
    }

    void rowGoneMidRecording()
    {
        QFETCH(bool, deleteIt);
        // QPointer turns null when the row is deleted, so it never dangles.
        QPointer<ShortcutRow> row = addRow(Hotkeys::kShelf);
        showWindow();
        row->start();
        QCOMPARE(center->registeredCount(), 0);
        if (deleteIt)
            delete row.data();
        else
            window->close();
        // No event loop runs in between, so the shortcuts must be back by the time close() or the
        // destructor returns.
        QCOMPARE(center->registeredCount(), 5);
        QVERIFY(!ShortcutRow::recordingRow());
        // Nothing is taken any more: a key press reaches the window again.
        QTest::keyClick(window.get(), Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
        // A row still listening would have stored code 40 here.
        QCOMPARE(hotkeys->binding(Hotkeys::kShelf), Binding(29, kCmd | kShift));
    }

    // The program's own shortcuts stay silent while recording, and act again
    // once it is over.
    void ownShortcutsAreRecordedNotRun()
    {
        int closes = 0;
        int settings = 0;
        auto* close = new QAction(window.get());
        // Qt::CTRL is the Control key on this platform, so the same press is recorded as kCtrl.
        close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
        window->addAction(close);
        connect(close, &QAction::triggered, this, [&] { ++closes; });
        auto* comma = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma), window.get());
        connect(comma, &QShortcut::activated, this, [&] { ++settings; });
        ShortcutRow* row = addRow(Hotkeys::kFullCapture);
        showWindow();

        row->start();
        // Sent to the window that owns the action, where this key would normally trigger it; the
        // row has to take it first.
        QTest::keyClick(window.get(), Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(closes, 0);
        QCOMPARE(hotkeys->binding(Hotkeys::kFullCapture), Binding(13, kCtrl));
        QCOMPARE(row->keyButton()->text(), Hotkeys::describe(13, kCtrl));
        QVERIFY(window->isVisible());

        // The accepted W ended the recording, so the comma needs a new one.
        row->start();
        QTest::keyClick(window.get(), Qt::Key_Comma, Qt::ControlModifier);
        QCOMPARE(settings, 0);
        QCOMPARE(hotkeys->binding(Hotkeys::kFullCapture), Binding(43, kCtrl));

        // Not recording: the same keys are the program's shortcuts again.
        QTest::keyClick(window.get(), Qt::Key_W, Qt::ControlModifier);
        QTest::keyClick(window.get(), Qt::Key_Comma, Qt::ControlModifier);
        // Both counters move now, which proves that the zeros above came from the recording and
        // not from shortcuts that never worked.
        QCOMPARE(closes, 1);
        QCOMPARE(settings, 1);
    }
};

// The class is declared in a .cpp file, so the moc output has to be included after it for its
// slots and meta-object to be built.
QUILLO_TEST_MAIN(TestShortcutRow)
#include "test_shortcutrow.moc"
