#include "ui/MenuView.h"

#include <QVBoxLayout>

MenuView::MenuView(std::function<void()> close, ClipboardStore&, KeepAwake&, Shelf&, Hotkeys&, QWidget* parent)
    : QWidget(parent)
    , m_close(std::move(close))
{
    setObjectName(QStringLiteral("menuView"));
    setMinimumSize(340, 120);
    new QVBoxLayout(this);
}
