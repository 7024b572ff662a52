/*
 * Drives the small controls the way a user would, with clicks and keys, and checks their values,
 * signals and geometry. Signal spies are attached once a control is set up, so their counts cover
 * just the steps that follow and add up over a test. Many tests run left to right and right to
 * left, since mirroring changes edges and arrow keys. Controls that take real mouse clicks are
 * shown and exposed first. Texts are compared through shownText(), which tells what is displayed
 * after shortening, not what was set.
 */
#include "support/TestMain.h"

#include "theme/Button.h"
#include "theme/ElidedLabel.h"
#include "theme/SegmentedPicker.h"
#include "theme/Stepper.h"
#include "theme/Switch.h"

#include <QMenu>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QToolButton>

class ViewKitTest : public QObject {
    Q_OBJECT

private slots:
    // A click and the space bar are the user's and report both signals; a
    // value set by code reports only the change.
    void switchSignals()
    {
        Switch control(QStringLiteral("Kaydı duraklat"));
        control.resize(control.sizeHint());
        control.show();
        QVERIFY(QTest::qWaitForWindowExposed(&control));
        // Both spies count across the whole test: the click and the space bar raise toggled and
        // clicked to 2 each, and setChecked(true) then takes toggled alone to 3.
        QSignalSpy toggled(&control, &Switch::toggled);
        QSignalSpy clicked(&control, &Switch::clicked);

        QTest::mouseClick(&control, Qt::LeftButton, {}, control.trackRect().center());
        QVERIFY(control.isChecked());
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).toBool(), true);

        control.setFocus();
        QTest::keyClick(&control, Qt::Key_Space);
        QVERIFY(!control.isChecked());
        QCOMPARE(clicked.count(), 2);

        control.setChecked(true);
        QCOMPARE(clicked.count(), 2);
        QCOMPARE(toggled.count(), 3);
        control.setChecked(true); // no change, no signal
        QCOMPARE(toggled.count(), 3);
        // Polled, because the knob may still be on its way when the value has already changed.
        QTRY_COMPARE(control.knobPosition(), 1.0);
    }

    void switchTrackAtTheTrailingEdge_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<Switch::Size>("size");
        QTest::newRow("ltr regular") << Qt::LeftToRight << Switch::Size::Regular;
        QTest::newRow("rtl regular") << Qt::RightToLeft << Switch::Size::Regular;
        QTest::newRow("ltr mini") << Qt::LeftToRight << Switch::Size::Mini;
        QTest::newRow("rtl small") << Qt::RightToLeft << Switch::Size::Small;
    }

    // Titled switches given a column's width keep the switch at the trailing
    // edge, so a column of them lines up; the title never covers it.
    void switchTrackAtTheTrailingEdge()
    {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(Switch::Size, size);
        // As in the program, where the whole application takes the direction.
        QGuiApplication::setLayoutDirection(direction);
        // A failed check returns from the function at once; the guard still resets the direction,
        // which is global and would otherwise mirror the tests that follow.
        const auto restore = qScopeGuard([] { QGuiApplication::setLayoutDirection(Qt::LeftToRight); });
        Switch control(QStringLiteral("Dosya sürüklerken rafı kendiliğinden göster"));
        control.setLayoutDirection(direction);
        control.setSize(size);
        control.resize(500, control.sizeHint().height());
        const QRect track = control.trackRect();
        QCOMPARE(track.size(), Switch::trackSize(size));
        // One pixel stays free at the outer edge on either side. In a width of 500 the last pixel
        // is 499 and right() is inclusive, so the track ends at 498; mirrored, it starts at 1 and
        // pixel 0 is free.
        if (direction == Qt::LeftToRight)
            QCOMPARE(track.right(), 500 - 2);
        else
            QCOMPARE(track.left(), 1);
        // The hint must be wider than title and track together, leaving a gap between them.
        QVERIFY(control.sizeHint().width() > control.fontMetrics().horizontalAdvance(control.text()) + track.width());
        // The title starts at the leading edge, across from the switch.
        const QImage drawn = control.grab().toImage();
        const QRgb background = control.palette().color(QPalette::Window).rgba();
        // Finds the first and last columns with something drawn in them. The track's columns are
        // skipped, so what is found belongs to the title; -1 means that nothing was drawn at all.
        int first = -1, last = -1;
        for (int x = 0; x < drawn.width(); ++x) {
            if (track.contains(x, track.center().y()))
                continue;
            for (int y = 0; y < drawn.height(); ++y) {
                if (drawn.pixel(x, y) != background) {
                    first = first < 0 ? x : first;
                    last = x;
                    break;
                }
            }
        }
        QVERIFY(first >= 0);
        // Only the leading side is checked, within 10 pixels of the edge: the left end of the
        // title normally, the right end when mirrored.
        if (direction == Qt::LeftToRight)
            QVERIFY2(first < 10, qPrintable(QString::number(first)));
        else
            QVERIFY2(last > 500 - 10, qPrintable(QString::number(last)));
        QVERIFY(Switch::trackSize(Switch::Size::Mini).width() < Switch::trackSize(Switch::Size::Small).width());
        QVERIFY(Switch::trackSize(Switch::Size::Small).width() < Switch::trackSize(Switch::Size::Regular).width());
    }

    void segmentsChooseByClickAndKeys_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("ltr") << Qt::LeftToRight;
        QTest::newRow("rtl") << Qt::RightToLeft;
    }

    void segmentsChooseByClickAndKeys()
    {
        QFETCH(Qt::LayoutDirection, direction);
        SegmentedPicker picker;
        picker.setLayoutDirection(direction);
        for (const char* name : {"Genel", "Pano", "Görüntü", "Güncelleme"})
            picker.addSegment(QString::fromUtf8(name));
        picker.resize(480, picker.sizeHint().height());
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        // Adding segments chooses the first one without a call to setCurrentIndex(). The spy comes
        // afterwards, so it does not count that choice.
        QCOMPARE(picker.currentIndex(), 0);
        QSignalSpy changed(&picker, &SegmentedPicker::currentIndexChanged);

        // The first segment leads: at the left, or at the right when mirrored.
        const bool rtl = direction == Qt::RightToLeft;
        QVERIFY(rtl ? picker.segmentRect(0).x() > picker.segmentRect(3).x()
                    : picker.segmentRect(0).x() < picker.segmentRect(3).x());
        for (int i = 0; i < 4; ++i)
            QVERIFY(picker.segmentRect(i).width() >= picker.fontMetrics().horizontalAdvance(picker.segmentText(i)));

        QTest::mouseClick(&picker, Qt::LeftButton, {}, picker.segmentRect(2).center());
        QCOMPARE(picker.currentIndex(), 2);
        // Clicking the segment that is already chosen must not report a change, so the count stays
        // at 1.
        QTest::mouseClick(&picker, Qt::LeftButton, {}, picker.segmentRect(2).center());
        QCOMPARE(changed.count(), 1);

        // The arrow keys go the way they point on screen.
        picker.setFocus();
        // When mirrored, later segments lie further left, so the left arrow is the one that raises
        // the index from 2 to 3.
        QTest::keyClick(&picker, rtl ? Qt::Key_Left : Qt::Key_Right);
        QCOMPARE(picker.currentIndex(), 3);
        QTest::keyClick(&picker, rtl ? Qt::Key_Left : Qt::Key_Right);
        QCOMPARE(picker.currentIndex(), 3); // no wrap-around
        // Indexes outside 0 to 3 are ignored, not moved to the nearest end: -1 would otherwise
        // choose segment 0. The total of two changes comes from one click and one key press.
        picker.setCurrentIndex(7);
        picker.setCurrentIndex(-1);
        QCOMPARE(picker.currentIndex(), 3);
        QCOMPARE(changed.count(), 2);
    }

    void stepperHoldsItsRange_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("afterUp");
        QTest::addColumn<int>("afterDown");
        // Columns are the value set, the value after limiting it to 50 to 5000, and the results of
        // one step up and one step down from there.
        QTest::newRow("in range") << 500 << 500 << 550 << 450;
        QTest::newRow("below") << 10 << 50 << 100 << 50;
        // A value between steps is kept and not rounded: 73 + 50 = 123. Down would give 23, which
        // is raised to the minimum of 50.
        QTest::newRow("off the step") << 73 << 73 << 123 << 50;
        QTest::newRow("above") << 6000 << 5000 << 5000 << 4950;
        // A last step may be shorter than 50: 4990 + 50 = 5040 is held at 5000, while down goes
        // the full way to 4940.
        QTest::newRow("at the top") << 4990 << 4990 << 5000 << 4940;
    }

    void stepperHoldsItsRange()
    {
        QFETCH(int, start);
        QFETCH(int, shown);
        QFETCH(int, afterUp);
        QFETCH(int, afterDown);
        Stepper stepper;
        // The range has to be set before the value, so that the start value is limited by these
        // bounds.
        stepper.setRange(50, 5000);
        stepper.setSingleStep(50);
        stepper.setTitleFormat([](int v) { return QStringLiteral("En fazla %1 öğe").arg(v); });
        stepper.setValue(start);
        QCOMPARE(stepper.value(), shown);
        // The title is built from the limited value: a start of 10 is shown as 50.
        QCOMPARE(stepper.title(), QStringLiteral("En fazla %1 öğe").arg(shown));

        QSignalSpy changed(&stepper, &Stepper::valueChanged);
        stepper.incrementButton()->click();
        QCOMPARE(stepper.value(), afterUp);
        // In the row that starts above the range, the value is already 5000, so the click changes
        // nothing and must stay silent.
        QCOMPARE(changed.count(), afterUp != shown ? 1 : 0);
        QCOMPARE(stepper.incrementButton()->isEnabled(), afterUp < 5000);

        // Goes back to the starting point, so the step down is measured from the same value as the
        // step up.
        stepper.setValue(shown);
        stepper.decrementButton()->click();
        QCOMPARE(stepper.value(), afterDown);
        QCOMPARE(stepper.decrementButton()->isEnabled(), afterDown > 50);
    }

    // The sum of the value and the step, 2147483646 + 2147483647, does not fit in an int. It has
    // to end at the maximum and not wrap round to a negative number.
    void stepperDoesNotOverflow()
    {
        Stepper stepper;
        stepper.setRange(0, std::numeric_limits<int>::max());
        stepper.setSingleStep(std::numeric_limits<int>::max());
        stepper.setValue(std::numeric_limits<int>::max() - 1);
        stepper.stepBy(1);
        QCOMPARE(stepper.value(), std::numeric_limits<int>::max());
    }

    // A long path keeps both its ends; one that fits is shown whole.
    void elidedLabelKeepsBothEnds()
    {
        const QString path = QStringLiteral("/home/ayse/Belgeler/Çok Uzun Bir Klasör Adı/Ekran Görüntüleri/2026");
        ElidedLabel label(path);
        // Far too narrow for the path, so the middle is replaced by an ellipsis, and the tooltip
        // is then where the whole path can be read.
        label.resize(160, label.sizeHint().height());
        const QString shown = label.shownText();
        QVERIFY(shown.contains(QChar(0x2026)));
        QVERIFY(shown.startsWith(QStringLiteral("/ho")));
        QVERIFY(shown.endsWith(QStringLiteral("026")));
        QVERIFY(label.fontMetrics().horizontalAdvance(shown) <= 160);
        QCOMPARE(label.toolTip(), path);

        label.resize(label.sizeHint());
        QCOMPARE(label.shownText(), path);
        // The label asks for room for the full path but accepts less; otherwise a long path would
        // force its window to be wider.
        QVERIFY(label.minimumSizeHint().width() < 160);
    }

    void buttonShowsItsWholeTextAtItsOwnSize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Button::Size>("size");
        QTest::addColumn<Button::Role>("role");
        QTest::addColumn<bool>("withMenu");
        QTest::newRow("short, small") << QStringLiteral("Çık") << Button::Size::Small << Button::Role::Bordered << false;
        QTest::newRow("menu, small") << QStringLiteral("Koşullu") << Button::Size::Small << Button::Role::Borderless
                                     << true;
        QTest::newRow("regular") << QStringLiteral("Rafı Göster") << Button::Size::Regular << Button::Role::Bordered
                                 << false;
        QTest::newRow("prominent, large") << QStringLiteral("Başla") << Button::Size::Large << Button::Role::Prominent
                                          << false;
        QTest::newRow("arabic") << QString::fromUtf8("إعادة الفتح") << Button::Size::Small << Button::Role::Bordered
                                << false;
    }

    // Laid out at the size it asks for, a button never cuts its own text
    // (text is measured in fractions of a pixel); given less, it ends in an
    // ellipsis, and its height stays that of its size class.
    void buttonShowsItsWholeTextAtItsOwnSize()
    {
        QFETCH(QString, text);
        QFETCH(Button::Size, size);
        QFETCH(Button::Role, role);
        QFETCH(bool, withMenu);
        // Declared before the button, so it is destroyed after it and the button never holds a
        // pointer to a dead menu.
        QMenu menu;
        Button button(text, size, role);
        if (withMenu)
            button.setPopupMenu(&menu);
        button.resize(button.sizeHint());
        QCOMPARE(button.shownText(), text);
        QCOMPARE(button.height(), Button::heightFor(size));
        // Taking 8 pixels away must already shorten the text, so this also limits how much spare
        // room the size hint may contain.
        button.resize(button.sizeHint().width() - 8, button.height());
        QVERIFY(button.shownText().endsWith(QChar(0x2026)));
        QVERIFY(Button::heightFor(Button::Size::Small) < Button::heightFor(Button::Size::Regular));
        QVERIFY(Button::heightFor(Button::Size::Regular) < Button::heightFor(Button::Size::Large));
    }

    void buttonMenuOpensUnderIt_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("ltr") << Qt::LeftToRight;
        QTest::newRow("rtl") << Qt::RightToLeft;
    }

    // A click fills the menu first and opens it under the button, at its
    // leading edge, placed by its filled size; the click does not wait for
    // the menu to close.
    void buttonMenuOpensUnderIt()
    {
        QFETCH(Qt::LayoutDirection, direction);
        QWidget window;
        window.setLayoutDirection(direction);
        window.resize(600, 300);
        auto* button = new Button(QStringLiteral("Koşullu"), Button::Size::Small, Button::Role::Borderless, &window);
        // Far enough from both sides of the window for the menu to extend either way.
        button->move(250, 40);
        button->resize(button->sizeHint());
        QMenu menu;
        button->setPopupMenu(&menu);
        int fills = 0;
        // Refilling happens inside the signal, so the menu's size is not final until the handler
        // returns. The button has to emit it before it works out the position.
        connect(button, &Button::menuAboutToOpen, &menu, [&] {
            ++fills;
            menu.clear();
            menu.addAction(QStringLiteral("Uzun bir uygulama adı kapanana kadar"));
        });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(button, Qt::LeftButton);
        // No waiting here: the signal is emitted during the click itself, and just once.
        QCOMPARE(fills, 1);
        // Reaching this line while the menu is open shows that the click did not block; the menu
        // may appear a moment later, so it is polled.
        QTRY_VERIFY(menu.isVisible());
        const QRect b(button->mapToGlobal(QPoint(0, 0)), button->size());
        const QRect m = menu.geometry();
        // Gives the edge checks their meaning: with equal widths, left and right alignment would
        // look the same.
        QVERIFY(m.width() > b.width());
        // bottom() + 1 is the first row below the button, and the menu leaves two more rows free.
        QCOMPARE(m.top(), b.bottom() + 1 + 2);
        if (direction == Qt::LeftToRight)
            QCOMPARE(m.left(), b.left());
        else
            QCOMPARE(m.right(), b.right());
        // The menu has no parent to inherit from, so the direction must reach it from the button.
        QCOMPARE(menu.layoutDirection(), direction);
        menu.hide();
    }
};

QUILLO_TEST_MAIN(ViewKitTest)
#include "test_viewkit.moc"
