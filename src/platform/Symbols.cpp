#include "platform/Symbols.h"

#include <QFile>
#include <QHash>
#include <QStandardPaths>

namespace Symbols {

namespace {

const QHash<QString, QString>& table()
{
    static const QHash<QString, QString> names = {
        {"wrench.and.screwdriver.fill", "preferences-system"},
        {"cup.and.saucer.fill", "weather-clear-night"},
        {"doc.on.clipboard", "edit-paste"},
        {"doc.on.doc", "edit-copy"},
        {"camera.viewfinder", "camera-photo"},
        {"macwindow", "focus-windows"},
        {"display", "video-display"},
        {"rectangle.dashed", "edit-select"},
        {"tray.full", "folder-documents"},
        {"tray", "folder"},
        {"gearshape", "preferences-system"},
        {"pin.fill", "view-pin"},
        {"pin", "view-pin"},
        {"trash", "user-trash"},
        {"xmark", "window-close"},
        {"xmark.circle.fill", "window-close"},
        {"checkmark.circle.fill", "emblem-ok"},
        {"exclamationmark.triangle.fill", "dialog-warning"},
        {"exclamationmark.triangle", "dialog-warning"},
        {"magnifyingglass", "edit-find"},
        {"photo", "image-x-generic"},
        {"text.alignleft", "text-x-generic"},
        {"doc", "text-x-generic"},
        {"folder", "folder"},
        {"arrow.down.circle", "go-down"},
        {"arrow.up.right", "mail-forward"},
        {"square", "checkbox"},
        {"textformat", "insert-text"},
        {"drop.fill", "color-select"},
        {"arrow.uturn.backward", "edit-undo"},
        {"power", "system-shutdown"},
        {"keyboard", "input-keyboard"},
        {"globe", "network-workgroup"},
        {"hand.raised.fill", "security-high"},
        {"lock.shield", "security-high"},
        {"lock.shield.fill", "security-high"},
        {"exclamationmark.circle", "dialog-warning"},
        {"clock", "appointment-soon"},
        {"square.and.arrow.down", "document-save"},
        {"doc.richtext", "x-office-document"},
        {"doc.richtext.fill", "x-office-document"},
        {"rectangle", "checkbox"},
        {"eye.slash", "view-conceal"},
        {"xmark.circle", "window-close"},
        {"info.circle", "dialog-information"},
        {"arrow.clockwise", "view-refresh"},
        {"calendar", "x-office-calendar"},
        {"hourglass", "alarm"},
        {"arrow.down.to.line", "folder-download"},
        {"app.badge", "application-x-executable"},
        {"doc.badge.plus", "document-new"},
        {"arrow.down.circle.fill", "folder-download"},
        {"arrow.down.right.and.arrow.up.left", "view-restore"},
        {"arrow.down.right.and.arrow.up.left.circle.fill", "view-restore"},
        {"arrow.triangle.2.circlepath", "view-refresh"},
        {"capsule.fill", "media-record"},
        {"chart.pie", "x-office-spreadsheet"},
        {"chart.pie.fill", "x-office-spreadsheet"},
        {"display.2", "video-display"},
        {"folder.fill", "folder"},
        {"photo.fill", "image-x-generic"},
        {"photo.stack", "insert-image"},
        {"photo.stack.fill", "insert-image"},
        {"record.circle", "media-record"},
        {"record.circle.fill", "media-record"},
        {"square.on.square.dashed", "edit-select-all"},
        {"stop.circle", "media-playback-stop"},
        {"text.viewfinder", "edit-find"},
        {"doc.on.clipboard.fill", "edit-paste"},
        {"tray.full.fill", "folder-documents"},
        {"rectangle.dashed.badge.record", "media-record"},
        {"lock.shield.fill", "security-high"},
    };
    return names;
}

} // namespace

QString themeName(const QString& symbol)
{
    return table().value(symbol);
}

QStringList known()
{
    return table().keys();
}

QIcon icon(const QString& symbol)
{
    const QString own = QStringLiteral(":/icons/%1.svg").arg(symbol);
    if (QFile::exists(own))
        return QIcon(own);
    const QString name = themeName(symbol);
    if (name.isEmpty())
        return {};
    // Outside a desktop session Qt has no theme of its own: look in the
    // freedesktop theme the program installs with.
    static const bool themeSet = [] {
        // Some platform plugins (offscreen) look only in the resources.
        QStringList paths = QIcon::themeSearchPaths();
        for (const QString& dir : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                                            QStringLiteral("icons"), QStandardPaths::LocateDirectory)) {
            if (!paths.contains(dir))
                paths.append(dir);
        }
        QIcon::setThemeSearchPaths(paths);
        const QString theme = QIcon::themeName();
        if (theme.isEmpty() || theme == QLatin1String("hicolor"))
            QIcon::setThemeName(QStringLiteral("Adwaita"));
        return true;
    }();
    Q_UNUSED(themeSet);
    // Newer themes ship many icons in their symbolic form only.
    if (QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    return QIcon::fromTheme(name + QStringLiteral("-symbolic"));
}

} // namespace Symbols
