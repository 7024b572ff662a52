#include "app/TrayMenu.h"

#include "app/ClosureMenuItem.h"
#include "app/MainMenu.h"
#include "app/UrlCommands.h"
#include "language/AppLanguage.h"
#include "language/Tr.h"

#include <QMenu>

namespace TrayMenu {

namespace {

// "Alan yakala  ⇧⌘2": the title, two spaces, the shortcut text.
QString titleWithShortcut(const char* key, int id)
{
    QString title = Tr::text(key);
    const auto& text = UrlCommands::commands().shortcutText;
    const QString shortcut = text ? text(id) : QString();
    if (!shortcut.isEmpty()) {
        // "⇧⌘2" is symbols and a digit only: in a right-to-left title the bidi
        // rules would show it as "2⌘⇧". Marks on both sides keep it in key order.
        const QString mark = AppLanguage::isRTL() ? QStringLiteral("\u200E") : QString();
        title += QStringLiteral("  ") + mark + shortcut + mark;
    }
    // A menu title reads "&" as a mnemonic marker.
    return title.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Each row looks its command up when chosen, so a table filled later is used.
template <typename Pick>
ClosureMenuItem* row(QMenu* menu, const QString& title, Pick pick)
{
    auto* item = new ClosureMenuItem(title, [pick] { pick(UrlCommands::commands()); }, menu);
    menu->addAction(item);
    return item;
}

void capture(const UrlCommands::Commands& c, Capture::Kind kind)
{
    if (c.capture)
        c.capture(kind);
}

void run(const std::function<void()>& f)
{
    if (f)
        f();
}

} // namespace

void populate(QMenu* menu)
{
    // The menu may open again while a row's command runs (a tool that waits in
    // an event loop of its own): that row is still running, so the old rows
    // go at the next turn of the loop, not now.
    for (QAction* action : menu->actions()) {
        menu->removeAction(action);
        if (action->parent() == menu)
            action->deleteLater();
    }
    using C = UrlCommands::Commands;
    row(menu, titleWithShortcut(QT_TRANSLATE_NOOP("Quillo", "Alan yakala"), AreaCapture), [](const C& c) { capture(c, Capture::Kind::Area); });
    row(menu, titleWithShortcut(QT_TRANSLATE_NOOP("Quillo", "Pencere yakala"), WindowCapture),
        [](const C& c) { capture(c, Capture::Kind::Window); });
    row(menu, titleWithShortcut(QT_TRANSLATE_NOOP("Quillo", "Tam ekran yakala"), FullCapture), [](const C& c) { capture(c, Capture::Kind::Full); });
    menu->addSeparator();
    row(menu, titleWithShortcut(QT_TRANSLATE_NOOP("Quillo", "Pano geçmişi"), PastePanel), [](const C& c) { run(c.showPastePanel); });
    row(menu, titleWithShortcut(QT_TRANSLATE_NOOP("Quillo", "Dosya rafı"), Shelf), [](const C& c) { run(c.toggleShelf); });
    ClosureMenuItem* awake = row(menu, Tr::text("Uyanık Tut"), [](const C& c) { run(c.keepAwakeToggle); });
    const auto& isOn = UrlCommands::commands().keepAwakeIsOn;
    awake->setCheckable(true);
    awake->setChecked(isOn && isOn());
    menu->addSeparator();
    row(menu, Tr::text("Ayarları Aç"), [](const C& c) { run(c.showSettings); });

    if (QMenu* main = MainMenu::installed()) {
        menu->addSeparator();
        for (QAction* submenu : main->actions())
            menu->addAction(submenu);
    }
}

QMenu* create()
{
    auto* menu = new QMenu();
    menu->setLayoutDirection(AppLanguage::isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] { populate(menu); });
    populate(menu);
    return menu;
}

} // namespace TrayMenu
