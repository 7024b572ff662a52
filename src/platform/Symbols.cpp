#include "platform/Symbols.h"

#include <QFile>
#include <QHash>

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
        {"macwindow", "window"},
        {"display", "video-display"},
        {"rectangle.dashed", "select-rectangular"},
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
        {"arrow.up.right", "go-up"},
        {"square", "draw-rectangle"},
        {"textformat", "insert-text"},
        {"drop.fill", "draw-brush"},
        {"arrow.uturn.backward", "edit-undo"},
        {"power", "system-shutdown"},
        {"keyboard", "input-keyboard"},
        {"globe", "applications-internet"},
        {"hand.raised.fill", "security-high"},
        {"lock.shield", "security-high"},
        {"clock", "appointment-soon"},
        {"square.and.arrow.down", "document-save"},
        {"doc.richtext", "application-pdf"},
    };
    return names;
}

} // namespace

QString themeName(const QString& symbol)
{
    return table().value(symbol);
}

QIcon icon(const QString& symbol)
{
    const QString own = QStringLiteral(":/icons/%1.svg").arg(symbol);
    if (QFile::exists(own))
        return QIcon(own);
    const QString name = themeName(symbol);
    if (name.isEmpty())
        return {};
    return QIcon::fromTheme(name);
}

} // namespace Symbols
