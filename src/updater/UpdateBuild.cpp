#include "updater/UpdateBuild.h"

// This file is built twice: into the program's library with the release
// values, and on its own with the test values into every test program (whose
// copy the linker takes first, so the library's is never pulled in). Keep it
// to these two functions.
#ifndef QUILLO_UPDATE_HOST
#error "QUILLO_UPDATE_HOST must be set by the build"
#endif
#ifndef QUILLO_UPDATE_PUBLIC_KEY
#error "QUILLO_UPDATE_PUBLIC_KEY must be set by the build"
#endif

namespace UpdateBuild {

QString host()
{
    return QStringLiteral(QUILLO_UPDATE_HOST);
}

QString publicKey()
{
    return QStringLiteral(QUILLO_UPDATE_PUBLIC_KEY);
}

} // namespace UpdateBuild
