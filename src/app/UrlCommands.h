#pragma once

#include <QString>

// The program's URL commands ("quillo://pano", "quillo://uyanik?dk=15", …).
namespace UrlCommands {

// Parses a URL command and runs the one command its host names, or nothing.
void handleURL(const QString& text);

} // namespace UrlCommands
