#pragma once

#include <QWidget>

// The settings window's content.
class SettingsView : public QWidget {
    Q_OBJECT
public:
    explicit SettingsView(QWidget* parent = nullptr);
};
