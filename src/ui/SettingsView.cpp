#include "ui/SettingsView.h"

#include "language/LanguagePicker.h"

#include <QVBoxLayout>

SettingsView::SettingsView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("settingsView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addWidget(new LanguagePicker(this));
    layout->addStretch();
}
