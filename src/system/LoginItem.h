#pragma once

#include <QString>
#include <optional>

// Whether the program opens when the user logs in. On Linux this is an XDG
// autostart entry, $XDG_CONFIG_HOME/autostart/<program id>.desktop, whose
// Exec line starts this very executable. Nothing else is stored: the entry
// itself is the state.
namespace LoginItem {

// Turns opening at login on or off. Empty on success; otherwise the message
// to show, "Girişte açma ayarlanamadı: <reason>" with the system's reason.
// Turning off an entry that is not there succeeds.
std::optional<QString> set(bool enabled);
// Whether an entry that opens the program at login is in place.
bool isEnabled();

// The autostart entry's path.
QString entryPath();
// The executable the entry starts: this process's own, symbolic links resolved.
QString program();
// The entry's text for an executable path.
QString desktopEntry(const QString& program);
// One argument as the Exec key of a desktop entry writes it: quoted when it
// holds a reserved character, '%' doubled, and escaped as a string value.
QString execArgument(const QString& argument);

} // namespace LoginItem
