/*
 * Wraps a ShelfView in a floating window of fixed size and places it each time it is presented.
 * present() collects the screens, asks ShelfPlacement for a position, and then shows and raises
 * the window.
 */
#include "shelf/ShelfPanel.h"

#include "language/AppLanguage.h"
#include "language/Tr.h"
#include "platform/Panels.h"
#include "shelf/ShelfPlacement.h"
#include "shelf/ShelfView.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

ShelfPanel::ShelfPanel(Shelf& shelf, QWidget* parent)
    : QWidget(parent)
{
    Panels::makeFloating(this);
    Panels::setRoundedOutline(this, [](const QSize& size) { return ShelfView::outline(size); });
    setWindowTitle(Tr::text("Dosya Rafı"));
    setLayoutDirection(AppLanguage::isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new ShelfView(shelf, this);
    layout->addWidget(m_view);
    // The size is fixed here so that present() can centre the panel with size() before it was ever
    // shown.
    setFixedSize(ShelfView::kWidth, ShelfView::kHeight);
}

void ShelfPanel::present()
{
    QList<ShelfPlacement::Screen> screens;
    // Stays -1 when there is no primary screen, which screenFor() treats as no fallback.
    int primary = -1;
    const QList<QScreen*> all = QGuiApplication::screens();
    for (int i = 0; i < all.size(); ++i) {
        screens.append({all[i]->geometry(), all[i]->availableGeometry()});
        if (all[i] == QGuiApplication::primaryScreen())
            primary = i;
    }
    // Moved before it is shown, so it does not appear at its old place first. Without a usable
    // screen it keeps its position.
    if (const auto at = ShelfPlacement::origin(QCursor::pos(), screens, primary, size()))
        move(*at);
    QWidget::show();
    raise();
    Panels::applyWindowManagerHints(this);
}
