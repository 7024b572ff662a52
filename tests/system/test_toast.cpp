/*
 * Exercises the toast capsule through its static interface: placement, line wrapping, size,
 * replacement, lifetime and mirroring. Placement and wrapping are checked as plain calculations on
 * data rows, while the other tests put real toasts on screen and inspect the widget that
 * Toast::current() returns. That current toast and the stored language are shared by the tests, so
 * each show() displaces what an earlier call left, and cleanup() puts Turkish back after every
 * row. Inner labels are found by object name, so renaming toastMessage or toastSymbol breaks these
 * tests.
 */
#include "support/TestMain.h"

#include "language/AppLanguage.h"
#include "platform/Defaults.h"
#include "system/Toast.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>

namespace {

// Must stay long enough to overflow two lines at the 200 pixels used in wrapLines(). The capsule
// test also joins three copies of it to show that still more text adds no size.
const QString kLong = QStringLiteral(
    "Bu ileti bir satıra sığmayacak kadar uzun: içinde pek çok kelime var ve iki satırdan da fazlasını "
    "doldurur, çünkü kullanıcıya söylenecek şey bitmek bilmiyor ve sonunda kesilmesi gerekiyor, yoksa kapsül "
    "ekranın yarısını kaplardı.");

QFont toastFont()
{
    QFont font;
    font.setPixelSize(13);
    font.setWeight(QFont::Medium);
    return font;
}

// Switches the interface language through the stored setting. startInterface() receives no code,
// so the setting has to be written before it is called.
void useLanguage(const QString& code)
{
    Defaults::standard().set(QStringLiteral("AppleLanguages"), QStringList{code});
    AppLanguage::startInterface();
}

// True for a toast that was deleted as well as for one merely hidden: QPointer turns null when its
// widget is destroyed, so the test does not depend on which of the two happens.
bool gone(const QPointer<QWidget>& panel)
{
    return !panel || !panel->isVisible();
}

} // namespace

class ToastTest : public QObject {
    Q_OBJECT

private slots:
    // A toast left by one test is replaced by the next test's first one.
    void cleanup() { useLanguage(QStringLiteral("tr")); }

    void origin_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("expected");
        // The capsule is centred across the available area and starts 40 pixels below its top:
        // (1920 - 300) / 2 = 810. The area's own offset is added, so on the second screen x is
        // 1920 + (1280 - 200) / 2 = 2460.
        QTest::newRow("full screen") << QRect(0, 0, 1920, 1080) << QSize(300, 44) << QPoint(810, 40);
        QTest::newRow("below a top panel") << QRect(0, 28, 1920, 1052) << QSize(300, 44) << QPoint(810, 68);
        QTest::newRow("second screen to the right") << QRect(1920, 0, 1280, 1024) << QSize(200, 40) << QPoint(2460, 40);
        QTest::newRow("screen above the primary") << QRect(0, -900, 1600, 900) << QSize(400, 62) << QPoint(600, -860);
    }

    void origin()
    {
        QFETCH(QRect, available);
        QFETCH(QSize, size);
        QFETCH(QPoint, expected);
        QCOMPARE(Toast::origin(available, size), expected);
    }

    void wrapLines_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("ellipsis");
        QTest::newRow("short") << QStringLiteral("Kopyalandı") << 1 << false;
        QTest::newRow("long is cut to two lines") << kLong << 2 << true;
        // Line breaks in the message count towards the limit of two. The lines after the second
        // are dropped without an ellipsis, unlike text that is cut because it is too wide.
        QTest::newRow("explicit lines beyond two") << QStringLiteral("bir\niki\nüç\ndört") << 2 << false;
        QTest::newRow("empty") << QString() << 0 << false;
        // No spaces to break at, so the word itself has to be split to stay within the width.
        QTest::newRow("one unbroken word") << QString(300, QLatin1Char('x')) << 2 << true;
    }

    void wrapLines()
    {
        QFETCH(QString, message);
        QFETCH(int, lines);
        QFETCH(bool, ellipsis);
        const QFont font = toastFont();
        const int width = 200;
        const QStringList out = Toast::wrapLines(message, font, width);
        QCOMPARE(out.size(), lines);
        const QFontMetrics metrics(font);
        for (const QString& line : out)
            QVERIFY2(metrics.horizontalAdvance(line) <= width, qPrintable(line));
        // An empty message gives an empty list, and constLast() must not be called on one.
        if (lines > 0)
            QCOMPARE(out.constLast().endsWith(QChar(0x2026)), ellipsis);
        // What is shown is the message's own beginning.
        if (!out.isEmpty())
            QVERIFY(message.startsWith(out.constFirst()));
    }

    // Widget sizes are copied after each show(), because the next show() replaces the panel they
    // were read from. Width grows with a short text, height only changes with the second line, and
    // both stop growing once the text is cut.
    void capsuleGrowsUpToTwoLines()
    {
        Toast::show(QStringLiteral("Kopyalandı"), QStringLiteral("doc.on.doc"));
        const QSize shortSize = Toast::current()->size();
        Toast::show(QStringLiteral("Bu biraz daha uzun bir ileti ama yine de tek satır"), QStringLiteral("doc.on.doc"));
        const QSize oneLine = Toast::current()->size();
        Toast::show(kLong, QStringLiteral("doc.on.doc"));
        QWidget* panel = Toast::current();
        const QSize twoLines = panel->size();
        Toast::show(kLong + kLong + kLong, QStringLiteral("doc.on.doc"));
        const QSize veryLong = Toast::current()->size();

        QVERIFY(oneLine.width() > shortSize.width());
        QCOMPARE(oneLine.height(), shortSize.height());
        QVERIFY(twoLines.height() > oneLine.height());
        QCOMPARE(veryLong, twoLines);
        // Padding 18 at the sides, 12 above and below.
        auto* label = Toast::current()->findChild<QLabel*>(QStringLiteral("toastMessage"));
        QCOMPARE(label->text().count(QLatin1Char('\n')), 1);
        // QRect::bottom() and right() name the last pixel inside, hence the + 1 before the padding
        // is added.
        QCOMPARE(label->geometry().bottom() + 1 + 12, Toast::current()->height());
        QCOMPARE(label->geometry().right() + 1 + 18, Toast::current()->width());
    }

    void replacesAndHidesAfterItsOwnStart()
    {
        QElapsedTimer sinceFirst;
        Toast::show(QStringLiteral("bir"), QStringLiteral("doc.on.doc"));
        sinceFirst.start();
        QPointer<QWidget> first = Toast::current();
        QVERIFY(first && first->isVisible());
        // Puts at least a second between the two toasts. When the first one's time plus 300 ms has
        // passed, the second is at least 700 ms short of its own, which leaves room for slow
        // polling.
        QTRY_VERIFY_WITH_TIMEOUT(sinceFirst.elapsed() >= 1000, 5000);

        Toast::show(QStringLiteral("iki"), QStringLiteral("doc.on.doc"));
        QElapsedTimer sinceSecond;
        sinceSecond.start();
        QPointer<QWidget> second = Toast::current();
        QVERIFY(second != first);
        QVERIFY(gone(first)); // at once, not at its own time
        QVERIFY(second->isVisible());

        // The first toast's hide job would have run by now: it was cancelled.
        QTRY_VERIFY_WITH_TIMEOUT(sinceFirst.elapsed() >= Toast::kHideAfterMs + 300, 5000);
        QVERIFY(second && second->isVisible());
        QCOMPARE(Toast::current(), second.data());

        QTRY_VERIFY_WITH_TIMEOUT(gone(second), 5000);
        // This clock was started after show() returned, so it reads slightly less than the toast's
        // real age; the 50 ms absorb that.
        QVERIFY(sinceSecond.elapsed() >= Toast::kHideAfterMs - 50);
        QCOMPARE(Toast::current(), nullptr);
    }

    void symbolStandsOnTheReadingSide_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("symbolRight");
        QTest::newRow("turkish") << "tr" << false;
        QTest::newRow("arabic") << "ar" << true;
    }

    void symbolStandsOnTheReadingSide()
    {
        QFETCH(QString, language);
        QFETCH(bool, symbolRight);
        // The language must be in place before the toast is built. If a check below fails, the
        // function returns early, but cleanup() still runs and Arabic does not leak into later
        // tests.
        useLanguage(language);
        Toast::show(QStringLiteral("Kopyalandı"), QStringLiteral("doc.on.doc"));
        QWidget* panel = Toast::current();
        auto* symbol = panel->findChild<QLabel*>(QStringLiteral("toastSymbol"));
        auto* message = panel->findChild<QLabel*>(QStringLiteral("toastMessage"));
        QVERIFY(symbol && message);
        QCOMPARE(symbol->geometry().center().x() > message->geometry().center().x(), symbolRight);
        QCOMPARE(panel->layoutDirection(), symbolRight ? Qt::RightToLeft : Qt::LeftToRight);
    }
};

QUILLO_TEST_MAIN(ToastTest)
#include "test_toast.moc"
