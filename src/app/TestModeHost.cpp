/*
 * Supplies PLVDeneme with callbacks that report this program's windows, menu and About details. An
 * event filter on the application notes windows as they are first shown, and windows() reads that
 * record. windowsFrontToBack() takes the visible ones from it and lets frontToBack() order them by
 * the X11 stacking list. install() has to run first: until then both window lists are empty.
 */
#include "app/TestModeHost.h"

#include "app/MainMenu.h"
#include "platform/Defaults.h"
#include "platform/Panels.h"
#include "platform/X11.h"
#include "plvortak/PLVDeneme.h"
#include "updater/Updater.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <utility>

namespace TestModeHost {

namespace {

bool counts(const QWidget* w)
{
    // Tests for a real top-level window. The tray icon's window has a private Qt class, so it is
    // recognised by its class name.
    if (!w || !w->isWindow() || qobject_cast<const QMenu*>(w) || w->inherits("QSystemTrayIconSys"))
        return false;
    const Qt::WindowType type = w->windowType();
    return type != Qt::ToolTip && type != Qt::Desktop;
}

// Records each window the first time it is shown: the moment its native
// window comes to be. Qt keeps no documented order of its own windows.
class ShowOrder : public QObject {
public:
    using QObject::QObject;

    QList<QWidget*> windows()
    {
        // A destroyed window leaves a null QPointer behind; those entries are dropped before the
        // list is read.
        m_order.removeAll(nullptr);
        QList<QWidget*> out;
        for (const QPointer<QWidget>& w : std::as_const(m_order)) {
            if (counts(w))
                out << w;
        }
        // Any shown before the record began, in no particular order.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // Only widgets that already have a native window handle qualify, so a top-level widget
            // that was built but never shown stays out.
            if (counts(w) && w->windowHandle() && !out.contains(w))
                out << w;
        }
        return out;
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Show && object->isWidgetType()) {
            auto* w = static_cast<QWidget*>(object);
            // A window shown again is already in the list and keeps its first place. A new widget
            // at a reused address still counts as new, because the old QPointer is null by then.
            if (w->isWindow() && !m_order.contains(w)) {
                m_order.removeAll(nullptr);
                m_order << w;
            }
        }
        // False lets the event go on to its receiver; the filter only observes.
        return false;
    }

private:
    QList<QPointer<QWidget>> m_order;
};

ShowOrder* g_order = nullptr;

} // namespace

void install()
{
    // A repeated call keeps the existing record and does not add a second filter, but the port is
    // filled again.
    if (!g_order) {
        g_order = new ShowOrder(qApp);
        qApp->installEventFilter(g_order);
    }
    PLVDeneme::EvSahibi host;
    host.acik = [] { return Defaults::standard().boolOr(QStringLiteral("testModu"), false); };
    host.pencereler = [] { return windows(); };
    host.ondenArkaya = [] { return windowsFrontToBack(); };
    host.anaMenu = [] { return MainMenu::installed(); };
    host.hakkinda = [] {
        const QString name = QStringLiteral("Quillo");
        return PLVDeneme::Hakkinda{name, QIcon(QStringLiteral(":/icons/quillo.svg")), name,
                                   Updater::currentVersion()};
    };
    host.onaGetir = [](QWidget* w) { Panels::activate(w); };
    PLVDeneme::setEvSahibi(std::move(host));
}

QList<QWidget*> windows()
{
    return g_order ? g_order->windows() : QList<QWidget*>();
}

QList<QWidget*> windowsFrontToBack()
{
    // The two lists run in parallel: an index returned by frontToBack() for `ids` is also the
    // index into `shown`.
    QList<QWidget*> shown;
    QList<uint32_t> ids;
    for (QWidget* w : windows()) {
        if (!w->isVisible() || !w->windowHandle())
            continue;
        shown << w;
        ids << uint32_t(w->windowHandle()->winId());
    }
    QList<QWidget*> out;
    for (int i : frontToBack(ids, X11::clientStacking()))
        out << shown.at(i);
    return out;
}

QList<int> frontToBack(const QList<uint32_t>& ids, const QList<uint32_t>& stacking)
{
    // With ids {10, 20, 30, 40} and stacking {30, 10}, the unlisted 20 and 40 are prepended in
    // turn to give indexes 3, 1; the listed 10 (height 1) and 30 (height 0) follow as 0, 2. The
    // result is 3, 1, 0, 2.
    QList<int> unlisted;
    QList<std::pair<qsizetype, int>> listed; // (height in the stack, index)
    for (int i = 0; i < ids.size(); ++i) {
        const qsizetype height = stacking.lastIndexOf(ids.at(i));
        if (height < 0)
            unlisted.prepend(i);
        else
            listed.append({height, i});
    }
    std::sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QList<int> out = unlisted;
    for (const auto& entry : listed)
        out << entry.second;
    return out;
}

} // namespace TestModeHost
