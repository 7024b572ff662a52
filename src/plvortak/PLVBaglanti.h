#pragma once

#include <QString>

// Cross-application actions: how this application is named to its siblings.
namespace PLVBaglanti {

// This application's catalogue slug ("quillo"), set once at launch.
void setBuUygulama(const QString& slug);
QString buUygulama();

} // namespace PLVBaglanti
