#pragma once

#include <QString>

// Renders the main windows with sample data into PNG files.
namespace Showcase {

// Renders into `folder`, creating it when needed. True when the folder exists.
bool render(const QString& folder);

} // namespace Showcase
