// Every text the menu view and the onboarding window show is translated in
// each interface language: built once in Turkish and once in the language,
// no text may stay the same, apart from names and shortcut texts.
#include "MenuFixture.h"

#include "language/AppLanguage.h"
#include "language/Tr.h"
#include "platform/Permissions.h"
#include "support/FakePowerAssertion.h"
#include "support/FakeRunningApplications.h"
#include "theme/Button.h"
#include "theme/ElidedLabel.h"
#include "theme/Switch.h"
#include "theme/SymbolLabel.h"
#include "ui/OnboardingView.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMenu>

using namespace MenuTest;

namespace {

// The texts of a view, in the order of its widgets.
QStringList texts(const QWidget& view)
{
    QStringList out;
    for (QWidget* w : view.findChildren<QWidget*>()) {
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w))
            text = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            text = button->text();
        else if (auto* elided = qobject_cast<ElidedLabel*>(w))
            text = elided->text();
        if (!w->toolTip().isEmpty() && !qobject_cast<MenuViewParts::ShotTile*>(w))
            out << w->toolTip();
        if (!text.isEmpty())
            out << text;
    }
    return out;
}

// Names and key texts stay as they are in every language.
bool isName(const QString& text)
{
    static const QRegularExpression keys(QStringLiteral("^[\u200E⌃⌥⇧⌘A-Z0-9?]+$"));
    return text == QLatin1String("Quillo") || keys.match(text).hasMatch();
}

} // namespace

class UiTranslationsTest : public QObject {
    Q_OBJECT

    ScopedFakePowerAssertion m_power;
    ScopedFakeRunningApplications m_apps;

    // Both views with all their optional parts shown: a history row, a
    // keep-awake mode, a shelf file, both permission steps ungranted.
    QStringList shownTexts()
    {
        Recorder recorder;
        Services services({textEntry(QStringLiteral("https://example.org"))});
        services.keepAwake->turnOnIndefinitely();
        QStringList out;
        {
            auto menu = services.makeView(recorder);
            out << texts(*menu);
            menu->fillConditionalMenu();
            for (QAction* action : menu->conditionalMenu()->actions())
                if (!action->isSeparator())
                    out << action->text();
        }
        Permissions::setAccessibilityCheckForTesting([] { return false; });
        Permissions::setScreenRecordingCheckForTesting([] { return false; });
        OnboardingView onboarding([] {});
        out << texts(onboarding);
        Permissions::setAccessibilityCheckForTesting({});
        Permissions::setScreenRecordingCheckForTesting({});
        return out;
    }

private slots:
    void everyTextIsTranslated_data()
    {
        QTest::addColumn<QString>("code");
        for (const QString& code : AppLanguage::codes())
            if (code != QLatin1String("tr"))
                QTest::newRow(qPrintable(code)) << code;
    }

    void everyTextIsTranslated()
    {
        QFETCH(QString, code);
        Tr::install(QStringLiteral("tr"));
        const QStringList turkish = shownTexts();
        Tr::install(code);
        const QStringList translated = shownTexts();
        Tr::install(QStringLiteral("tr"));
        QCOMPARE(translated.size(), turkish.size());
        QVERIFY(turkish.size() > 30);
        QStringList untranslated;
        for (int i = 0; i < turkish.size(); ++i)
            if (translated.at(i) == turkish.at(i) && !isName(turkish.at(i)) && turkish.at(i) != "https://example.org")
                untranslated << turkish.at(i);
        QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(QStringLiteral(" | "))));
    }
};

QUILLO_TEST_MAIN(UiTranslationsTest)
#include "test_ui_translations.moc"
