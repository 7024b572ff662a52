#pragma once

#include <QStringList>

namespace QuilloTest {

// The windows `xdotool search ARGS…` finds, as the decimal ids it prints.
// xdotool gives up a whole search with an X error when a window it looks at
// goes away meanwhile (any client's, anywhere on the display: a menu, a
// closing window, a test's own scratch window), printing none or part of the
// list. Such a search is made again, so a window closing elsewhere never
// reads as "no window"; after `timeoutMs` of failed searches the answer is
// empty.
QStringList searchWindows(const QStringList& args, int timeoutMs = 10000);

} // namespace QuilloTest
