#include "system/Toast.h"

#include "platform/Panels.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace Toast {

namespace {
QPointer<QWidget> g_panel;
QPointer<QTimer> g_work;
}

void show(const QString& message, const QString& symbol)
{
    Q_UNUSED(symbol);
    if (g_panel)
        g_panel->deleteLater();
    auto* panel = new QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus
                                           | Qt::WindowTransparentForInput);
    panel->setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(18, 12, 18, 12);
    auto* label = new QLabel(message, panel);
    label->setObjectName(QStringLiteral("toastMessage"));
    layout->addWidget(label);
    panel->adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        panel->move(area.center().x() - panel->width() / 2, area.top() + 40);
    }
    panel->show();
    g_panel = panel;
    delete g_work;
    auto* work = new QTimer(panel);
    work->setSingleShot(true);
    QObject::connect(work, &QTimer::timeout, panel, [panel] { panel->deleteLater(); });
    work->start(2400);
    g_work = work;
}

QWidget* current()
{
    return g_panel;
}

} // namespace Toast
