// The update banner and the update page: what each state shows, what the
// buttons and the switch start, the status line and the notes' language.
#include "UpdateFixtures.h"
#include "support/TestMain.h"

#include "language/Tr.h"
#include "platform/Bundle.h"
#include "platform/Defaults.h"
#include "theme/Switch.h"
#include "updater/UpdateBanner.h"
#include "updater/UpdateSettings.h"
#include "updater/Updater.h"

#include <QDesktopServices>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>
#include <memory>

// QTest::addColumn and QFETCH carry table cells through QVariant, so both types have to be
// declared as metatypes. The macro has to stand at global scope and ahead of the first template
// that uses the type.
Q_DECLARE_METATYPE(Updater::State)
Q_DECLARE_METATYPE(Updater::Release)

namespace {

// Leaves notlar and notlarDil untouched, so a release made here alone serves as the one without
// notes. The default 1.1.0 is also the version whatEachStateShows looks for in the banner's text.
Updater::Release release(const QString& surum = QStringLiteral("1.1.0"))
{
    Updater::Release r;
    r.surum = surum;
    r.adres = QStringLiteral("https://quillo.app/Quillo.zip");
    // 64 characters is the length of a SHA-256 digest in hex, two digits for each of its 32 bytes.
    r.sha256 = QString(64, QLatin1Char('a'));
    return r;
}

// An unset optional and an empty list are different inputs: nullopt means the release has no such
// field, while an empty list is a value that was given. The localNotes table relies on the
// difference.
Updater::Release withNotes(std::optional<QStringList> notlar, std::optional<QMap<QString, QStringList>> perLanguage)
{
    Updater::Release r = release();
    r.notlar = std::move(notlar);
    r.notlarDil = std::move(perLanguage);
    return r;
}

} // namespace

// Stands in the place of the browser for https addresses. It is a QObject with a slot because
// QDesktopServices::setUrlHandler calls its receiver by method name.
class PageRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // Found at run time through the string "open" given in initTestCase, so a rename here has to
    // be made there too, and the single QUrl parameter has to stay.
    void open(const QUrl& url) { opened << url; }
};

// Qt Test runs the private slots in order, with init and cleanup around each one and around each
// row of its _data table. Every run therefore gets a new Updater with a banner and a page attached
// to it. Tests drive the Updater by setState or by clicks, then read what the two widgets show.
class UpdaterViewsTest : public QObject {
    Q_OBJECT

private:
    // Both widgets are built on a reference to this object, so it has to outlive m_host.
    std::unique_ptr<Updater> m_updater;
    std::unique_ptr<QWidget> m_host;
    // Owned by m_host as its parent, like m_page. The raw pointers are good only between init and
    // cleanup.
    UpdateBanner* m_banner = nullptr;
    UpdateSettings* m_page = nullptr;
    PageRecorder m_pages;

private slots:
    void initTestCase()
    {
        qRegisterMetaType<Updater::State>();
        // From here on, https addresses opened through QDesktopServices land in m_pages, where the
        // tests can count them, and no browser starts.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_pages, "open");
    }

    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }

    void init()
    {
        // Stored settings outlast a test: switchForAutomaticChecks ends with false under this key,
        // yet expects the switch to be on when it begins. Clearing comes before the objects are
        // built, so they cannot start from an earlier value.
        Defaults::standard().remove(QStringLiteral("guncellemeOtomatik"));
        Defaults::standard().remove(QStringLiteral("guncellemeAdresi"));
        m_updater = std::make_unique<Updater>();
        m_updater->setTimeoutsForTesting({400, 400});
        m_host = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_host.get());
        m_banner = new UpdateBanner(*m_updater, m_host.get());
        m_page = new UpdateSettings(*m_updater, m_host.get());
        layout->addWidget(m_banner);
        layout->addWidget(m_page);
        // whatEachStateShows reads the page's real position, and a layout gives its widgets their
        // places once the window is shown.
        m_host->show();
        m_pages.opened.clear();
    }

    void cleanup()
    {
        // Widgets go first, while the Updater they refer to still exists.
        m_host.reset();
        m_updater.reset();
        // Undoes the override made in buttonsStartTheirOperations. Here it also happens when that
        // test stops early at a failed check.
        Bundle::setMainPathForTesting(std::nullopt);
    }

    void statusText_data()
    {
        QTest::addColumn<Updater::State>("state");
        QTest::addColumn<bool>("dated");
        QTest::addColumn<QString>("text");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("never checked") << Updater::State::idle() << false << QString::fromUtf8("Henüz denetlenmedi.");
        QTest::newRow("checking") << Updater::State::checking() << true << QString::fromUtf8("Denetleniyor…");
        QTest::newRow("up to date") << Updater::State::upToDate() << true << QString::fromUtf8("En güncel sürümü kullanıyorsun.");
        QTest::newRow("offered") << Updater::State::available(release("2.0")) << true << QString::fromUtf8("Yeni sürüm var: 2.0");
        QTest::newRow("half") << Updater::State::downloading(0.5) << true << QString::fromUtf8("İndiriliyor… %50");
        // 0.999 is 99.9 percent, cut to 99 and not rounded up, so 100 does not appear before the
        // download is complete.
        QTest::newRow("truncated") << Updater::State::downloading(0.999) << true << QString::fromUtf8("İndiriliyor… %99");
        // Converting NaN to an integer is undefined in C++, so statusText has to catch it first;
        // the expected answer is 0.
        QTest::newRow("not a number") << Updater::State::downloading(nan) << true << QString::fromUtf8("İndiriliyor… %0");
        QTest::newRow("installing") << Updater::State::installing() << true << QString::fromUtf8("Kuruluyor…");
        // The message has to come out unchanged: its percent signs are text, not places for
        // arguments.
        QTest::newRow("failed") << Updater::State::failed("olmadı %d %@") << true << "olmadı %d %@";
    }

    void statusText()
    {
        QFETCH(Updater::State, state);
        QFETCH(bool, dated);
        QFETCH(QString, text);
        // Rows other than "never checked" pass a date though their expected text has none, which
        // shows that these states leave the date out.
        const std::optional<QDateTime> when = dated ? std::optional(QDateTime(QDate(2024, 5, 1), QTime(9, 30), Qt::UTC))
                                                    : std::nullopt;
        QCOMPARE(UpdateSettings::statusText(state, when), text);
    }

    void statusTextAfterAFailedAutomaticCheck_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        // The date abbreviated (the month's short name, no weekday), the time shortened.
        QTest::newRow("tr") << "tr" << QString::fromUtf8("Son denetim: 1 May 2024 09:30");
        QTest::newRow("en") << "en" << QString::fromUtf8("Last checked: May 1, 2024 9:30 AM");
        QTest::newRow("de") << "de" << QString::fromUtf8("Zuletzt geprüft: 1. Mai 2024 09:30");
        QTest::newRow("ru") << "ru" << QString::fromUtf8("Последняя проверка: 1 мая 2024 г. 09:30");
        QTest::newRow("ja") << "ja" << QString::fromUtf8("最終確認: 2024年5月1日 9:30");
    }

    void statusTextAfterAFailedAutomaticCheck()
    {
        // Idle again with a stored date: the date of the last verified check,
        // in local time.
        QFETCH(QString, language);
        QFETCH(QString, text);
        Tr::install(language);
        // A QDateTime made without a time zone is in local time, so 09:30 stays 09:30 whatever
        // zone the machine is in.
        const QString shown = UpdateSettings::statusText(Updater::State::idle(), QDateTime(QDate(2024, 5, 1), QTime(9, 30)));
        // The language is shared by the whole process and other tests expect Turkish. It is put
        // back before the comparison because a failing QCOMPARE returns from the function at once.
        Tr::install(QStringLiteral("tr"));
        QCOMPARE(shown, text);
    }

    void localNotes_data()
    {
        QTest::addColumn<Updater::Release>("release");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("notes");
        const QStringList tr{"türkçe"}, en{"english"}, de{"deutsch"};
        const QMap<QString, QStringList> both{{"en", en}, {"de", de}};
        QTest::newRow("own language") << withNotes(tr, both) << "de" << de;
        QTest::newRow("else English") << withNotes(tr, both) << "ja" << en;
        QTest::newRow("Turkish never English") << withNotes(tr, both) << "tr" << tr;
        QTest::newRow("Turkish entry") << withNotes(tr, QMap<QString, QStringList>{{"tr", {"girdi"}}}) << "tr" << QStringList{"girdi"};
        // A key that is present decides the matter even when its list is empty: "ar" yields
        // nothing, though English notes are there.
        QTest::newRow("empty entry, no fallback") << withNotes(tr, QMap<QString, QStringList>{{"ar", {}}, {"en", en}}) << "ar" << QStringList();
        // The full order of the search: "ko" is not in the map, "en" is not either, so notlar is
        // used.
        QTest::newRow("no English: notlar") << withNotes(tr, QMap<QString, QStringList>{{"de", de}}) << "ko" << tr;
        QTest::newRow("no notes at all") << withNotes(std::nullopt, std::nullopt) << "en" << QStringList();
        QTest::newRow("no language") << withNotes(tr, both) << "" << tr;
    }

    void localNotes()
    {
        QFETCH(Updater::Release, release);
        QFETCH(QString, code);
        QFETCH(QStringList, notes);
        QCOMPARE(release.localNotes(code), notes);
    }

    void whatEachStateShows_data()
    {
        QTest::addColumn<Updater::State>("state");
        QTest::addColumn<bool>("dismissed");
        // The row travels as an int because UpdateBanner::Row is not declared as a metatype here.
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("block");
        QTest::addColumn<bool>("checkEnabled");
        using Row = UpdateBanner::Row;
        QTest::newRow("idle") << Updater::State::idle() << false << int(Row::None) << false << true;
        QTest::newRow("checking") << Updater::State::checking() << false << int(Row::None) << false << false;
        QTest::newRow("up to date") << Updater::State::upToDate() << false << int(Row::None) << false << true;
        QTest::newRow("failed") << Updater::State::failed("x") << false << int(Row::None) << false << true;
        QTest::newRow("offered") << Updater::State::available(release()) << false << int(Row::Offer) << true << true;
        // Putting the offer aside empties the banner but leaves the page's block in place, so the
        // update can still be installed from there.
        QTest::newRow("offered, put aside") << Updater::State::available(release()) << true << int(Row::None) << true << true;
        QTest::newRow("downloading") << Updater::State::downloading(0.5) << false << int(Row::Download) << false << true;
        QTest::newRow("installing") << Updater::State::installing() << false << int(Row::Install) << false << false;
    }

    void whatEachStateShows()
    {
        QFETCH(Updater::State, state);
        QFETCH(bool, dismissed);
        QFETCH(int, row);
        QFETCH(bool, block);
        QFETCH(bool, checkEnabled);
        // Set before the state, so the "put aside" row also shows that setState with an offer does
        // not clear the flag.
        m_updater->setBannerDismissed(dismissed);
        m_updater->setState(state);
        QCOMPARE(int(m_banner->row()), row);
        // An empty banner is hidden and takes no room.
        QCOMPARE(m_banner->isVisibleTo(m_host.get()), row != int(UpdateBanner::Row::None));
        // With the banner gone, the page has to start right at the layout's top margin. Any height
        // or spacing left over would push it down.
        if (row == int(UpdateBanner::Row::None))
            QCOMPARE(m_page->geometry().top(), m_host->layout()->contentsMargins().top());
        // The state's 0.5 has to land at half of the bar's range, whatever maximum the bar uses.
        if (row == int(UpdateBanner::Row::Download))
            QCOMPARE(m_banner->progressBar()->value(), m_banner->progressBar()->maximum() / 2);
        if (row == int(UpdateBanner::Row::Offer))
            QVERIFY(m_banner->offerLabel()->text().endsWith(QString::fromUtf8("Yeni sürüm 1.1.0 hazır")));
        QCOMPARE(m_page->newVersionBlock()->isVisibleTo(m_page), block);
        QCOMPARE(m_page->checkButton()->isEnabled(), checkEnabled);
        QVERIFY(m_page->statusLabel()->text().endsWith(m_page->statusText()));
    }

    void laterHidesOnlyTheBanner()
    {
        m_updater->setState(Updater::State::available(release()));
        QTest::mouseClick(m_banner->laterButton(), Qt::LeftButton);
        QVERIFY(m_updater->bannerDismissed());
        QCOMPARE(m_banner->row(), UpdateBanner::Row::None);
        QVERIFY(!m_banner->isVisibleTo(m_host.get()));
        QVERIFY(m_page->newVersionBlock()->isVisibleTo(m_page));
        // Found again by the user's own check, it is offered again.
        m_updater->setBannerDismissed(false);
        // The state has been Available all along; clearing the flag is enough to bring the row
        // back, with no new setState.
        QCOMPARE(m_banner->row(), UpdateBanner::Row::Offer);
    }

    void bannerPlacedAfterTheOffer()
    {
        // Made before it has a host, it never shows as a window of its own,
        // and shows an offer that came meanwhile once placed.
        auto* loose = new UpdateBanner(*m_updater);
        m_updater->setState(Updater::State::available(release()));
        QVERIFY(!loose->isVisible());
        // Adding it to the layout makes m_host its parent, and from then on m_host deletes it.
        m_host->layout()->addWidget(loose);
        // Qt shows a widget added to a visible layout on a later turn of the event loop, so this
        // has to wait.
        QTRY_VERIFY(loose->isVisibleTo(m_host.get()));
        QCOMPARE(loose->row(), UpdateBanner::Row::Offer);
    }

    void buttonsStartTheirOperations()
    {
        // Outside a bundle, installing opens the download page and fails.
        Bundle::setMainPathForTesting(std::optional<QString>());
        m_updater->setState(Updater::State::available(release()));
        QTest::mouseClick(m_banner->updateButton(), Qt::LeftButton);
        QCOMPARE(m_updater->state().kind(), Updater::State::Kind::Available); // started on a later turn
        QTRY_COMPARE(m_updater->state().kind(), Updater::State::Kind::Failed);
        QCOMPARE(m_pages.opened.size(), 1);

        // The first click left the state at Failed, where the page hides its new version block, so
        // the offer is set again before the second button is clicked.
        m_updater->setState(Updater::State::available(release()));
        QTest::mouseClick(m_page->installButton(), Qt::LeftButton);
        // The list is not cleared between the clicks, so the second page opened takes the count
        // from 1 to 2.
        QTRY_COMPARE(m_pages.opened.size(), 2);

        // "Şimdi Denetle": a check as asked by the user, whose failure shows.
        QTest::mouseClick(m_page->checkButton(), Qt::LeftButton);
        QTRY_COMPARE(m_updater->state().kind(), Updater::State::Kind::Checking);
        QVERIFY(!m_page->checkButton()->isEnabled());
        // A longer limit than the 5 seconds QTRY_COMPARE allows by default, as the check has to
        // run until it fails.
        QTRY_COMPARE_WITH_TIMEOUT(m_updater->state().kind(), Updater::State::Kind::Failed, 10000);
        QVERIFY(m_page->statusLabel()->text().endsWith(m_updater->state().message()));
    }

    void switchForAutomaticChecks()
    {
        Switch* toggle = m_page->autoCheckSwitch();
        QVERIFY(toggle->isChecked());
        // Makes sure the timer is there first; otherwise its absence after the click below would
        // prove nothing.
        m_updater->setAutoCheck(true);
        QVERIFY(m_updater->timer());

        toggle->click();
        // The optional tells a stored false from a key that was never written.
        QCOMPARE(Defaults::standard().boolValue(QStringLiteral("guncellemeOtomatik")), std::optional<bool>(false));
        QVERIFY(!m_updater->timer());
        toggle->click();
        QCOMPARE(Defaults::standard().boolValue(QStringLiteral("guncellemeOtomatik")), std::optional<bool>(true));
        QVERIFY(m_updater->timer() && m_updater->timer()->isActive());

        // Shown again, the switch reads the setting afresh.
        Defaults::standard().set(QStringLiteral("guncellemeOtomatik"), false);
        // Calling show on a visible widget does nothing, so it has to be hidden first for the page
        // to be shown anew.
        m_host->hide();
        m_host->show();
        QVERIFY(!toggle->isChecked());
    }

    void manifestTextsArePlain()
    {
        // Tags in the notes and the version have to appear as written. A QLabel guesses the format
        // by default and would render such text as rich text.
        Updater::Release offered = withNotes(QStringList{"<b>x</b>", "<img src=/etc/passwd>"}, std::nullopt);
        offered.surum = QStringLiteral("<i>2</i>");
        m_updater->setState(Updater::State::available(offered));
        QCOMPARE(m_page->noteLines(), QStringList({"• <b>x</b>", "• <img src=/etc/passwd>"}));
        // The search goes through all depths below m_host, so a label added later to the banner or
        // the page is covered too. Empty labels are passed over, having no text to interpret.
        for (QLabel* label : m_host->findChildren<QLabel*>()) {
            if (!label->text().isEmpty())
                QCOMPARE(label->textFormat(), Qt::PlainText);
        }
        QVERIFY(m_page->newVersionTitle()->text().endsWith(QStringLiteral("<i>2</i>")));
        QVERIFY(m_banner->offerLabel()->text().contains(QStringLiteral("<i>2</i>")));
    }

    void notesShownAndReplaced()
    {
        // Notes in the running language (Turkish here).
        m_updater->setState(Updater::State::available(withNotes(QStringList{"a", "b"}, std::nullopt)));
        QCOMPARE(m_page->noteLines(), QStringList({"• a", "• b"}));
        // An empty entry for the language shows no notes, without falling back.
        m_updater->setState(Updater::State::available(
            withNotes(QStringList{"a"}, QMap<QString, QStringList>{{"tr", {}}, {"en", {"e"}}})));
        // Also shows that the lines of the previous offer are removed, not just added to.
        QCOMPARE(m_page->noteLines(), QStringList());
        // No notes: the heading and the button only.
        m_updater->setState(Updater::State::available(release("1.2")));
        QCOMPARE(m_page->noteLines(), QStringList());
        QVERIFY(m_page->newVersionTitle()->text().endsWith(QString::fromUtf8("Yeni sürüm: 1.2")));
        QVERIFY(m_page->installButton()->isVisibleTo(m_page));
    }
};

QUILLO_TEST_MAIN(UpdaterViewsTest)
#include "test_updater_views.moc"
