#pragma once

#include <QString>
#include <functional>

// Short event sounds by their freedesktop sound-theme name ("screen-capture").
// Played through libcanberra (loaded at the first sound) when the program was
// built with it; silent when the library is missing,
// the theme has no such sound, no sound server answers, or no backend exists.
namespace Sounds {

void play(const QString& name);

// Tests replace the player; an empty function restores the real one.
void setPlayerForTesting(std::function<void(const QString&)> player);

} // namespace Sounds
