#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>
#include <QUuid>
#include <optional>

// One annotation on a shot. Geometry is in pixels of the captured bitmap,
// origin at its top-left, y growing downwards.
struct Mark {
    enum class Tool { Arrow, Rect, Text, Blur };

    // The tools in the order the editor offers them.
    static const QList<Tool>& tools();
    // "arrow", "rect", "text", "blur", and back (exact match only).
    static QString rawValue(Tool tool);
    static std::optional<Tool> toolFromRawValue(const QString& raw);
    // The localised title ("Ok", "Kutu", "Yazı", "Bulanık") and the symbol of its button.
    static QString title(Tool tool);
    static QString titleKey(Tool tool);
    static QString symbol(Tool tool);

    QUuid id;
    Tool tool = Tool::Arrow;
    QPointF start;
    QPointF end;
    QColor color;
    QString text;

    bool operator==(const Mark& other) const = default;
};
