#include "ui/MenuView.h"

#include "updater/UpdateBanner.h"
#include "updater/Updater.h"

#include <QVBoxLayout>

MenuView::MenuView(std::function<void()> close, ClipboardStore&, KeepAwake&, Shelf&, Hotkeys&, QWidget* parent)
    : QWidget(parent)
    , m_close(std::move(close))
{
    setObjectName(QStringLiteral("menuView"));
    setMinimumSize(340, 120);
    auto* layout = new QVBoxLayout(this);
    // The update banner stands under the header.
    layout->addWidget(new UpdateBanner(Updater::shared(), this));
    layout->addStretch(1);
}
