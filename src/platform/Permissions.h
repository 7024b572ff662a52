#pragma once

#include <QString>
#include <functional>

// The two permissions the program asks about. On X11 every client may read
// the screen and synthesise input, so there is nothing to grant: accessibility
// counts as trusted when the server offers the XTEST extension, screen
// recording as granted whenever the program runs on X11. Neither ever prompts.
namespace Permissions {

bool accessibilityTrusted();
bool screenRecordingGranted();

// Opens the system's privacy settings at a pane. X11 has no such pane: this
// does nothing, and never opens anything built from `anchor`.
void openSettings(const QString& anchor);

// Tests replace the answers; an empty function restores the real check.
void setAccessibilityCheckForTesting(std::function<bool()> check);
void setScreenRecordingCheckForTesting(std::function<bool()> check);

} // namespace Permissions
