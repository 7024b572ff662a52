#pragma once

#include <QColor>

// The program's colour table, sRGB, full opacity.
namespace Theme {

inline QColor blue() { return QColor::fromRgbF(0.17f, 0.47f, 0.98f); }
inline QColor turquoise() { return QColor::fromRgbF(0.09f, 0.78f, 0.80f); }
inline QColor green() { return QColor::fromRgbF(0.19f, 0.78f, 0.46f); }
inline QColor orange() { return QColor::fromRgbF(1.00f, 0.58f, 0.19f); }
inline QColor red() { return QColor::fromRgbF(0.95f, 0.29f, 0.33f); }

} // namespace Theme
