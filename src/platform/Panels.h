#pragma once

#include <QPainterPath>
#include <QSize>
#include <functional>

class QColor;
class QPainter;
class QWidget;

// Floating panels (paste panel, shelf, toast, pinned shots): frameless tool
// windows above the others, on every desktop, that do not take the focus from
// the application in front unless asked to.
namespace Panels {

// Sets the window flags and attributes of a non-activating floating panel.
// `acceptsFocus` keeps keyboard focus possible (the paste panel needs it).
// Tool tips show over the panel although it is never the active window.
void makeFloating(QWidget* panel, bool acceptsFocus = false);
// After the panel is shown: asks the window manager to keep it sticky and above.
void applyWindowManagerHints(QWidget* panel);
// Raises the window and gives it the keyboard through the window manager.
void activate(QWidget* window);

// The outline of a rounded panel for its size (in the panel's own pixels).
using Outline = std::function<QPainterPath(const QSize& size)>;

// Makes the top-level `panel` a rounded panel whose corners never show black.
// Its window is translucent: with a compositing manager the desktop shows
// through around the outline. Without one, X11 shows a translucent window's
// empty pixels black, so the window is also cut to `outline` (the SHAPE
// extension, through QWidget::setMask) and its paint code draws on an
// opaque base (paintBase). The cut follows the panel's size, and the
// compositing manager as it comes and goes (the panel is repainted then).
// Call before the panel is first shown.
void setRoundedOutline(QWidget* panel, Outline outline);
// Whether translucent windows blend with what lies below them: a compositing
// manager runs, or the program is not on X11 at all (offscreen renders keep
// their transparency).
bool isComposited();
// For a rounded panel's paint code, before it draws its shape: without a
// compositing manager, fills all of `widget` (the panel or the view that
// covers it) with `base`, made opaque, so that the shape's soft edges blend
// with it rather than with black. Does nothing while one runs.
void paintBase(QPainter& painter, const QWidget* widget, const QColor& base);

} // namespace Panels
