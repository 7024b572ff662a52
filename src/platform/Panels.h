#pragma once

class QWidget;

// Floating panels (paste panel, shelf, toast, pinned shots): frameless tool
// windows above the others, on every desktop, that do not take the focus from
// the application in front unless asked to.
namespace Panels {

// Sets the window flags and attributes of a non-activating floating panel.
// `acceptsFocus` keeps keyboard focus possible (the paste panel needs it).
void makeFloating(QWidget* panel, bool acceptsFocus = false);
// After the panel is shown: asks the window manager to keep it sticky and above.
void applyWindowManagerHints(QWidget* panel);
// Raises the window and gives it the keyboard through the window manager.
void activate(QWidget* window);

} // namespace Panels
