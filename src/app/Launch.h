#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The decisions taken at start, as plain functions.
namespace Launch {

// The folder after the first "--vitrin" argument (scanned from the program
// path on, whole and case-sensitive), or nothing when "--vitrin" is absent or
// the last argument: then the program starts normally.
std::optional<QString> showcaseFolder(const QStringList& arguments);

// The first URL-looking argument after the program path ("scheme:…" with a
// scheme of letters, digits, "+", "-", "."), given by a desktop entry's %u.
std::optional<QString> urlArgument(const QStringList& arguments);

// Whether the onboarding window opens: never completed, or an update (not a
// repeat launch) with a permission missing.
bool onboardingDue(bool completed, bool repeatLaunch, bool screenRecording, bool accessibility);

// "ekran=1 erisim=0".
QString permissionSummary(bool screenRecording, bool accessibility);

} // namespace Launch
