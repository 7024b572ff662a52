#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

// Where the shelf's panel goes: centred on the whole screen under the pointer,
// hanging 6 pixels below the top of that screen's available area (below a
// top panel). Qt coordinates, y down.
namespace ShelfPlacement {

struct Screen {
    QRect geometry;  // the whole screen
    QRect available; // without panels and docks
};

constexpr int kTopGap = 6;

// The screen the pointer is on: the first whose geometry holds it, counting
// the left and top edges as inside and the right and bottom edges as outside;
// else `primary` (-1 for none). Nothing when neither gives a screen.
std::optional<int> screenFor(const QPoint& pointer, const QList<Screen>& screens, int primary);
// The panel's top-left corner, or nothing when there is no screen to use
// (the panel then stays where it is).
std::optional<QPoint> origin(const QPoint& pointer, const QList<Screen>& screens, int primary, const QSize& panel);

} // namespace ShelfPlacement
