#pragma once

#include <QString>

class QWidget;

// A short message with a symbol near the top of the main screen, hidden after
// 2.4 s. It never takes the focus nor catches clicks; a new one replaces the
// previous one at once.
namespace Toast {

void show(const QString& message, const QString& symbol);
// The panel of the current toast, or null.
QWidget* current();

} // namespace Toast
