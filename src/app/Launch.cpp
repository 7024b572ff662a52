/*
 * Pure functions over arguments and flags that settle how the program starts; they read and change
 * no state.
 */
#include "app/Launch.h"

#include <QRegularExpression>

namespace Launch {

std::optional<QString> showcaseFolder(const QStringList& arguments)
{
    const qsizetype index = arguments.indexOf(QStringLiteral("--vitrin"));
    if (index < 0 || index + 1 >= arguments.size())
        return std::nullopt;
    return arguments.at(index + 1);
}

std::optional<QString> urlArgument(const QStringList& arguments)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    // Starts at 1 because a program path with a drive letter, such as "C:/x", would match the
    // scheme pattern.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (scheme.match(arguments.at(i)).hasMatch())
            return arguments.at(i);
    }
    return std::nullopt;
}

bool onboardingDue(bool completed, bool repeatLaunch, bool screenRecording, bool accessibility)
{
    // With onboarding completed and accessibility missing, a first launch of a version gives true,
    // a repeat launch false.
    return !completed || (!repeatLaunch && (!screenRecording || !accessibility));
}

QString permissionSummary(bool screenRecording, bool accessibility)
{
    return QStringLiteral("ekran=%1 erisim=%2").arg(screenRecording ? 1 : 0).arg(accessibility ? 1 : 0);
}

} // namespace Launch
