#include "support/TestMain.h"

#include "app/WindowContent.h"
#include "language/AppLanguage.h"
#include "platform/Defaults.h"
#include "system/WindowManager.h"
#include "ui/SettingsView.h"

#include <QGuiApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>

namespace {

// Closes every registered window and waits until the registry has let them go.
void closeAll()
{
    WindowManager& wm = WindowManager::shared();
    for (const QString& key : wm.keys())
        wm.close(key);
    QTRY_VERIFY_WITH_TIMEOUT(wm.keys().isEmpty(), 5000);
}

void useLanguage(const QString& code)
{
    Defaults::standard().set(QStringLiteral("AppleLanguages"), QStringList{code});
    AppLanguage::startInterface();
}

} // namespace

class WindowsTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        WindowContent::install();
    }

    void cleanup()
    {
        closeAll();
    }

    // Steps: S = showSettings, E = showEditor, X = close "ayarlar",
    // W = wait until the registry has dropped every closed key, F = bringEditorsToFront.
    void registry_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QStringList>("keyPatterns");
        QTest::addColumn<bool>("freshSettings");
        QTest::addColumn<bool>("fronted");

        const QString settings = QStringLiteral("^ayarlar$");
        const QString editor = QStringLiteral("^duzenle-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$");
        QTest::newRow("settings twice keeps one window") << "S S" << QStringList{settings} << false << false;
        QTest::newRow("close then reopen builds a fresh view") << "S X W S" << QStringList{settings} << true << false;
        QTest::newRow("reopen before the close is processed") << "S X S" << QStringList{settings} << true << false;
        QTest::newRow("closed and not reopened") << "S X W" << QStringList{} << false << false;
        QTest::newRow("two editors, two keys") << "E E F" << QStringList{editor, editor} << false << true;
        QTest::newRow("front with only settings open") << "S F" << QStringList{settings} << false << false;
        QTest::newRow("front with settings and an editor") << "S E F" << QStringList{settings, editor} << false << true;
    }

    void registry()
    {
        QFETCH(QString, steps);
        QFETCH(QStringList, keyPatterns);
        QFETCH(bool, freshSettings);
        QFETCH(bool, fronted);

        WindowManager& wm = WindowManager::shared();
        QPointer<QWidget> firstSettings;
        QPointer<SettingsView> firstView;
        bool frontResult = false;
        bool captured = false;
        for (const QString& step : steps.split(QLatin1Char(' '))) {
            if (step == QLatin1String("S")) {
                wm.showSettings();
                if (!captured) {
                    captured = true;
                    firstSettings = wm.window(QStringLiteral("ayarlar"));
                    firstView = firstSettings->findChild<SettingsView*>();
                }
            } else if (step == QLatin1String("E")) {
                wm.showEditor(QImage(400, 300, QImage::Format_ARGB32), 2.0);
            } else if (step == QLatin1String("X")) {
                wm.close(QStringLiteral("ayarlar"));
            } else if (step == QLatin1String("W")) {
                QTRY_VERIFY_WITH_TIMEOUT(!wm.keys().contains(QStringLiteral("ayarlar")), 5000);
            } else if (step == QLatin1String("F")) {
                frontResult = wm.bringEditorsToFront();
            }
        }
        // Let any queued removal run before judging the registry.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QStringList keys = wm.keys();
        QCOMPARE(keys.size(), keyPatterns.size());
        for (const QString& pattern : keyPatterns) {
            const QRegularExpression re(pattern);
            const auto hit = std::find_if(keys.begin(), keys.end(), [&](const QString& k) { return re.match(k).hasMatch(); });
            QVERIFY2(hit != keys.end(), qPrintable(pattern));
            keys.erase(hit);
        }
        for (const QString& key : wm.keys()) {
            QWidget* window = wm.window(key);
            QVERIFY(window);
            QVERIFY(window->isVisible());
        }
        QCOMPARE(frontResult, fronted);

        if (QWidget* settings = wm.window(QStringLiteral("ayarlar"))) {
            QCOMPARE(settings->findChildren<SettingsView*>().size(), 1);
            QCOMPARE(settings != firstSettings.data(), freshSettings);
            if (freshSettings)
                QVERIFY(settings->findChild<SettingsView*>() != firstView.data());
        }
    }

    void windowProperties_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("resizable");
        QTest::newRow("settings") << "settings" << "Quillo Ayarları" << QSize(560, 620) << false;
        QTest::newRow("onboarding") << "onboarding" << "Hoş geldin" << QSize(560, 600) << false;
        QTest::newRow("editor") << "editor" << "Ekran Görüntüsü" << QSize(680, 580) << true;
    }

    void windowProperties()
    {
        QFETCH(QString, which);
        QFETCH(QString, title);
        QFETCH(QSize, size);
        QFETCH(bool, resizable);

        WindowManager& wm = WindowManager::shared();
        if (which == QLatin1String("settings"))
            wm.showSettings();
        else if (which == QLatin1String("onboarding"))
            wm.showOnboarding();
        else
            wm.showEditor(QImage(1200, 800, QImage::Format_RGB32), 2.0);
        QCOMPARE(wm.keys().size(), 1);
        QWidget* window = wm.window(wm.keys().constFirst());
        QCOMPARE(window->windowTitle(), title);
        QCOMPARE(window->size(), size);
        QCOMPARE(window->minimumSize() == window->maximumSize(), !resizable);
        QVERIFY(window->isWindow());

        QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        QVERIFY(qAbs(window->geometry().center().x() - screen->availableGeometry().center().x()) <= 1);
        QVERIFY(qAbs(window->geometry().center().y() - screen->availableGeometry().center().y()) <= 1);
    }

    void editorSize_data()
    {
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("large retina capture hits both upper bounds") << QSize(4000, 3000) << 2.0 << QSize(1100, 820);
        QTest::newRow("small capture raised to the lower bounds") << QSize(200, 100) << 1.0 << QSize(680, 480);
        QTest::newRow("width at its lower bound, height free") << QSize(1200, 800) << 2.0 << QSize(680, 580);
        QTest::newRow("in range both ways") << QSize(1500, 900) << 1.5 << QSize(1080, 780);
        QTest::newRow("zero scale counts as one") << QSize(700, 400) << 0.0 << QSize(780, 580);
        QTest::newRow("negative scale counts as one") << QSize(700, 400) << -2.0 << QSize(780, 580);
        QTest::newRow("empty image") << QSize(0, 0) << 1.0 << QSize(680, 480);
    }

    void editorSize()
    {
        QFETCH(QSize, pixels);
        QFETCH(double, scale);
        QFETCH(QSize, expected);
        QCOMPARE(WindowManager::editorSize(pixels, scale), expected);
    }

    void editorContentComesFromTheFactory()
    {
        QImage seen;
        double seenScale = 0;
        std::function<void()> closeIt;
        WindowManager::setEditorFactory([&](const QImage& image, double scale, std::function<void()> close) {
            seen = image;
            seenScale = scale;
            closeIt = close;
            auto* label = new QLabel(QStringLiteral("editor"));
            label->setObjectName(QStringLiteral("customEditor"));
            return label;
        });
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(Qt::red);
        WindowManager& wm = WindowManager::shared();
        wm.showEditor(image, 1.5);
        QCOMPARE(wm.keys().size(), 1);
        QWidget* window = wm.window(wm.keys().constFirst());
        QVERIFY(window->findChild<QLabel*>(QStringLiteral("customEditor")));
        QCOMPARE(seen, image);
        QCOMPARE(seenScale, 1.5);

        // The editor's own close action closes its window and frees its key.
        QSignalSpy closed(&wm, &WindowManager::windowClosed);
        closeIt();
        QTRY_VERIFY_WITH_TIMEOUT(wm.keys().isEmpty(), 5000);
        QCOMPARE(closed.size(), 1);
        QVERIFY(closed.at(0).at(0).toString().startsWith(QLatin1String("duzenle-")));
    }

    void userCloseForgetsTheKeyAfterTheClose()
    {
        WindowManager& wm = WindowManager::shared();
        wm.showSettings();
        QPointer<QWidget> window = wm.window(QStringLiteral("ayarlar"));
        bool keyDuringClose = false;
        struct Watch : QObject {
            bool* flag;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::Close)
                    *flag = WindowManager::shared().keys().contains(QStringLiteral("ayarlar"));
                return false;
            }
        } watch;
        watch.flag = &keyDuringClose;
        window->installEventFilter(&watch);
        window->close(); // as the title bar's close button does
        QVERIFY(keyDuringClose);
        QTRY_VERIFY_WITH_TIMEOUT(wm.keys().isEmpty(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 5000);
        wm.close(QStringLiteral("ayarlar")); // no window: nothing happens
    }

    void layoutDirectionFollowsTheLanguageAtCreation()
    {
        WindowManager& wm = WindowManager::shared();
        useLanguage(QStringLiteral("ar"));
        wm.showSettings();
        QWidget* window = wm.window(QStringLiteral("ayarlar"));
        QCOMPARE(window->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(window->findChild<SettingsView*>()->layoutDirection(), Qt::RightToLeft);
        useLanguage(QStringLiteral("tr"));
        // An open window keeps the direction it was built with.
        wm.showSettings();
        QCOMPARE(wm.window(QStringLiteral("ayarlar")), window);
        QCOMPARE(window->layoutDirection(), Qt::RightToLeft);
        wm.showOnboarding();
        QCOMPARE(wm.window(QStringLiteral("tanitim"))->layoutDirection(), Qt::LeftToRight);
    }
};

QUILLO_TEST_MAIN(WindowsTest)
#include "test_windows.moc"
