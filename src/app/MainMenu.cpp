/*
 * Builds the menu tree and makes its shortcuts work in windows that never display it. build()
 * creates the items; install() remembers the menu and watches the application for windows being
 * shown, adding the shortcut actions to ordinary ones. A triggered item then calls a UrlCommands
 * entry, acts on the active window, or looks up an edit method by name from the focused widget
 * upwards. Until install() runs, no window carries the shortcuts.
 */
#include "app/MainMenu.h"

#include "app/ClosureMenuItem.h"
#include "app/UrlCommands.h"
#include "language/AppLanguage.h"
#include "language/Tr.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMetaMethod>
#include <QPointer>
#include <QShortcut>
#include <QWidget>

namespace MainMenu {

namespace {

// Not an owner: it turns null when the menu is deleted, and addShortcutsTo() then does nothing.
QPointer<QMenu> g_installed;

bool isOrdinaryWindow(const QWidget* w)
{
    // Null is accepted, so keyWindow() can pass on an absent active window. Popups, tool windows
    // and splash screens fail the type test below.
    if (!w || !w->isWindow() || qobject_cast<const QMenu*>(w))
        return false;
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

ClosureMenuItem* item(QMenu* menu, const char* key, std::function<void()> action, const QKeySequence& keys = {})
{
    auto* entry = new ClosureMenuItem(Tr::text(key), std::move(action), menu);
    menu->addAction(entry);
    if (!keys.isEmpty()) {
        entry->setShortcut(keys);
        // Fires only while a window carrying the action is active, hence addShortcutsTo().
        entry->setShortcutContext(Qt::WindowShortcut);
    }
    return entry;
}

std::function<void()> editCommand(const char* method)
{
    // Only the pointer is captured, so `method` must outlive the menu; string literals do.
    return [method] { sendEditCommand(method); };
}

// Whether `window` already has a shortcut of its own on `keys`.
bool windowHasShortcut(QWidget* window, const QKeySequence& keys, const QList<QAction*>& ours)
{
    // Qt treats two enabled shortcuts on the same keys in one window as ambiguous and triggers
    // neither, so the window's own one wins.
    for (QShortcut* shortcut : window->findChildren<QShortcut*>()) {
        if (shortcut->keys().contains(keys))
            return true;
    }
    // findChildren() leaves out the window itself, so it is put in front.
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        for (QAction* action : w->actions()) {
            if (!ours.contains(action) && action->shortcuts().contains(keys))
                return true;
        }
    }
    return false;
}

void addShortcutsTo(QWidget* window)
{
    if (!g_installed)
        return;
    const QList<QAction*> actions = shortcutActions(g_installed);
    for (QAction* action : actions) {
        // Show events recur whenever a hidden window returns; actions it already carries are
        // skipped.
        if (window->actions().contains(action))
            continue;
        if (windowHasShortcut(window, action->shortcut(), actions))
            continue;
        window->addAction(action);
    }
}

// Adds the menu's shortcuts to each ordinary window when it is shown.
class WindowWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Show && object->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(object);
            if (isOrdinaryWindow(widget))
                addShortcutsTo(widget);
        }
        // The filter sees events of the whole application; returning true would swallow them.
        return false;
    }
};

} // namespace

// The returned menu has no parent and install() does not take ownership. Titles and direction are
// fixed here, in the language current at the call.
QMenu* build()
{
    auto* root = new QMenu();
    root->setLayoutDirection(AppLanguage::isRTL() ? Qt::RightToLeft : Qt::LeftToRight);

    // The application menu's title is the product name, never translated.
    QMenu* app = root->addMenu(QStringLiteral("Quillo"));
    ClosureMenuItem* settings = item(app, QT_TRANSLATE_NOOP("Quillo", "Ayarlar…"), [] {
        // Looked up on triggering, so the commands may be set after the menu is built; an empty
        // entry does nothing.
        if (const auto& show = UrlCommands::commands().showSettings)
            show();
    });
    settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    settings->setShortcutContext(Qt::WindowShortcut);
    app->addSeparator();
    item(app, QT_TRANSLATE_NOOP("Quillo", "Gizle"), [] { hideAllWindows(); }, QKeySequence(Qt::CTRL | Qt::Key_H));
    item(app, QT_TRANSLATE_NOOP("Quillo", "Çık"), [] {
        if (const auto& quit = UrlCommands::commands().quit)
            quit();
    }, QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* edit = root->addMenu(Tr::text("Düzen"));
    // These strings are slot names as Qt's text widgets declare them, without the parentheses that
    // sendEditCommand() appends.
    item(edit, QT_TRANSLATE_NOOP("Quillo", "Geri Al"), editCommand("undo"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    item(edit, QT_TRANSLATE_NOOP("Quillo", "Yinele"), editCommand("redo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    edit->addSeparator();
    item(edit, QT_TRANSLATE_NOOP("Quillo", "Kes"), editCommand("cut"), QKeySequence(Qt::CTRL | Qt::Key_X));
    item(edit, QT_TRANSLATE_NOOP("Quillo", "Kopyala"), editCommand("copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    item(edit, QT_TRANSLATE_NOOP("Quillo", "Yapıştır"), editCommand("paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    item(edit, QT_TRANSLATE_NOOP("Quillo", "Tümünü Seç"), editCommand("selectAll"), QKeySequence(Qt::CTRL | Qt::Key_A));

    QMenu* window = root->addMenu(Tr::text("Pencere"));
    item(window, QT_TRANSLATE_NOOP("Quillo", "Kapat"), [] {
        if (QWidget* w = keyWindow())
            w->close();
    }, QKeySequence(Qt::CTRL | Qt::Key_W));
    item(window, QT_TRANSLATE_NOOP("Quillo", "Küçült"), [] {
        if (QWidget* w = keyWindow())
            w->showMinimized();
    }, QKeySequence(Qt::CTRL | Qt::Key_M));
    return root;
}

void install(QMenu* menu)
{
    static WindowWatcher* watcher = nullptr;
    g_installed = menu;
    // One watcher serves every install(); a second filter would only repeat its work.
    if (!watcher) {
        watcher = new WindowWatcher(qApp);
        qApp->installEventFilter(watcher);
    }
    // Windows shown before the filter existed sent their Show event unseen, so they are handled
    // here.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && isOrdinaryWindow(w))
            addShortcutsTo(w);
    }
}

QMenu* installed()
{
    return g_installed;
}

QList<QAction*> shortcutActions(QMenu* menu)
{
    QList<QAction*> out;
    if (!menu)
        return out;
    for (QAction* action : menu->actions()) {
        // A submenu contributes its items in menu order, never its own title entry; separators
        // drop out for lack of a shortcut.
        if (QMenu* sub = action->menu())
            out += shortcutActions(sub);
        else if (!action->shortcut().isEmpty())
            out << action;
    }
    return out;
}

QWidget* keyWindow()
{
    QWidget* w = QApplication::activeWindow();
    return isOrdinaryWindow(w) ? w : nullptr;
}

void hideAllWindows()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Menus close by themselves; the tray icon's own embedded window
        // (where the tray is an XEmbed one) must stay.
        if (!w->isVisible() || qobject_cast<QMenu*>(w) || w->inherits("QSystemTrayIconSys"))
            continue;
        // Hiding sends no close event, so a window's close handling does not run.
        w->hide();
    }
}

bool sendEditCommand(const char* method)
{
    QWidget* target = QApplication::focusWidget();
    if (!target) {
        // Without application focus, the active window still remembers which child last had it.
        if (QWidget* window = keyWindow())
            target = window->focusWidget();
    }
    const QByteArray signature = QByteArray(method) + "()";
    // A focused child lacking the method passes the command to its parent. The climb does not stop
    // at a window's edge: a dialog's parent is tried too.
    for (QWidget* w = target; w; w = w->parentWidget()) {
        const QMetaObject* meta = w->metaObject();
        const int index = meta->indexOfMethod(signature.constData());
        if (index < 0)
            continue;
        const QMetaMethod m = meta->method(index);
        // The meta-object would also invoke protected and private slots, so those are passed over
        // and the climb goes on.
        if (m.access() != QMetaMethod::Public)
            continue;
        // The first public match ends the search. The result says whether the call was made, not
        // whether it changed anything.
        return m.invoke(w, Qt::DirectConnection);
    }
    return false;
}

} // namespace MainMenu
