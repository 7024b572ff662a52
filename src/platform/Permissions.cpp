#include "platform/Permissions.h"

#include "platform/X11.h"

#include <QDebug>

namespace Permissions {

namespace {
std::function<bool()> g_accessibility;
std::function<bool()> g_screenRecording;
}

bool accessibilityTrusted()
{
    if (g_accessibility)
        return g_accessibility();
    return X11::available() && X11::hasExtension("XTEST");
}

bool screenRecordingGranted()
{
    if (g_screenRecording)
        return g_screenRecording();
    return X11::available();
}

void openSettings(const QString& anchor)
{
    qDebug("quillo: no privacy settings pane on this system (asked for %s)", qPrintable(anchor.left(64)));
}

void setAccessibilityCheckForTesting(std::function<bool()> check)
{
    g_accessibility = std::move(check);
}

void setScreenRecordingCheckForTesting(std::function<bool()> check)
{
    g_screenRecording = std::move(check);
}

} // namespace Permissions
