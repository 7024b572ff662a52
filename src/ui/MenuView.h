#pragma once

#include <QWidget>
#include <functional>

class ClipboardStore;
class Hotkeys;
class KeepAwake;
class Shelf;

// The popover's menu of tools.
class MenuView : public QWidget {
    Q_OBJECT
public:
    MenuView(std::function<void()> close, ClipboardStore& store, KeepAwake& keepAwake, Shelf& shelf,
             Hotkeys& hotkeys, QWidget* parent = nullptr);

private:
    std::function<void()> m_close;
};
