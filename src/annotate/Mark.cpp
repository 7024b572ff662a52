/*
 * Supplies the fixed facts about each annotation tool: order, raw name, title key and button
 * symbol. title() sends the key through Tr::text(), and toolFromRawValue() searches tools() by
 * rawValue(), so both directions share one set of names. A new tool needs an entry in tools() and
 * a case in each switch.
 */
#include "annotate/Mark.h"

#include "language/Tr.h"

const QList<Mark::Tool>& Mark::tools()
{
    // EditorView matches its buttons to this list by index, and toolFromRawValue() finds only what
    // is listed here.
    static const QList<Tool> list = {Tool::Arrow, Tool::Rect, Tool::Text, Tool::Blur};
    return list;
}

QString Mark::rawValue(Tool tool)
{
    switch (tool) {
    case Tool::Arrow:
        return QStringLiteral("arrow");
    case Tool::Rect:
        return QStringLiteral("rect");
    case Tool::Text:
        return QStringLiteral("text");
    case Tool::Blur:
        return QStringLiteral("blur");
    }
    // Reached only by a value outside the enum.
    return {};
}

std::optional<Mark::Tool> Mark::toolFromRawValue(const QString& raw)
{
    for (Tool tool : tools()) {
        if (rawValue(tool) == raw)
            return tool;
    }
    return std::nullopt;
}

QString Mark::titleKey(Tool tool)
{
    switch (tool) {
    case Tool::Arrow:
        return QStringLiteral(QT_TRANSLATE_NOOP("Quillo", "Ok"));
    case Tool::Rect:
        return QStringLiteral(QT_TRANSLATE_NOOP("Quillo", "Kutu"));
    case Tool::Text:
        return QStringLiteral(QT_TRANSLATE_NOOP("Quillo", "Yazı"));
    case Tool::Blur:
        return QStringLiteral(QT_TRANSLATE_NOOP("Quillo", "Bulanık"));
    }
    return {};
}

QString Mark::title(Tool tool)
{
    return Tr::text(titleKey(tool));
}

QString Mark::symbol(Tool tool)
{
    switch (tool) {
    case Tool::Arrow:
        return QStringLiteral("arrow.up.right");
    case Tool::Rect:
        return QStringLiteral("rectangle");
    case Tool::Text:
        return QStringLiteral("textformat");
    case Tool::Blur:
        return QStringLiteral("eye.slash");
    }
    return {};
}
