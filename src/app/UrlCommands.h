#pragma once

#include "capture/Capture.h"

#include <QHash>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

// The program's URL commands ("quillo://pano", "quillo://uyanik?dk=15", …)
// and the table of tool calls that they, the tray menu and the main menu end
// in. A URL command is outside input: any local process can send one, so the
// text is only parsed; it never names a program to run, and only the
// developer test mode (off unless its hidden setting is on) writes files at
// paths a command names.
namespace UrlCommands {

// The calls into the tools. AppDelegate fills the table at launch; an empty
// entry does nothing (its tool is not part of the program yet), and tests
// fill it with recorders.
struct Commands {
    // Offered every URL first, with the text it was parsed from (QUrl folds
    // the host to lower case; the text keeps it as written); true when it
    // handled it.
    std::function<bool(const QUrl& url, const QString& text)> testMode;

    std::function<void()> showPastePanel;
    std::function<void()> hidePastePanel;

    std::function<void()> keepAwakeOff;
    std::function<void()> keepAwakeIndefinitely;
    std::function<void(qint64 minutes)> keepAwakeMinutes;
    // Off becomes indefinite, any other mode becomes off.
    std::function<void()> keepAwakeToggle;
    // True while keep-awake is in any mode but off.
    std::function<bool()> keepAwakeIsOn;

    std::function<void(Capture::Kind)> capture;
    std::function<void()> toggleShelf;
    std::function<void()> showSettings;
    // Checks for an update (as asked by the user) and installs it when one is
    // available. Returns at once; the outcome shows in the updater's own state.
    std::function<void()> checkAndInstallUpdate;

    // The display text of the current binding of a global shortcut id
    // ("⇧⌘2"), empty when there is none.
    std::function<QString(int id)> shortcutText;

    // Ends the program cleanly (keep-awake is turned off on the way out).
    std::function<void()> quit;
};

void setCommands(Commands commands);
const Commands& commands();

// A parsed URL command: the host, compared case-sensitively, and the query
// items by name, where the first occurrence of a name wins and an item
// without a value has the empty text.
struct Request {
    QString host;
    QHash<QString, QString> query;
};

// The URL the text parses as, when it does.
std::optional<QUrl> parseUrl(const QString& text);
// The host and query of a parsed URL; nothing when it has no host. The scheme
// is not examined.
std::optional<Request> request(const QString& text, const QUrl& url);
// A whole decimal number: an optional "+" or "-" and ASCII digits, nothing
// else, within the signed 64-bit range.
std::optional<qint64> wholeNumber(const QString& text);

// Parses a URL command and runs the one command its host names, or nothing.
void handleURL(const QString& text);

} // namespace UrlCommands
