#pragma once

#include <QString>

// Where the program keeps and finds files, after the XDG conventions.
namespace Paths {

// $XDG_DATA_HOME (the user's data folder), the parent of the program's folder.
QString dataRoot();
// The program's own data folder: dataRoot() + "/Quillo". Not created here.
QString appSupport();
// The user's Desktop and Downloads folders from the XDG user dirs.
QString desktop();
QString downloads();

} // namespace Paths
