/*
 * Holds what one annotation editor shows and tells observers through signals. The committed marks
 * and the draft are kept apart: rerender() joins them for the screen, while finalImage() draws the
 * marks alone. undo() goes through setMarks(), so it signals and renders like other changes to the
 * marks.
 */
#include "annotate/EditorModel.h"

#include "annotate/Renderer.h"
#include "language/Tr.h"
#include "theme/Theme.h"

EditorModel::EditorModel(const QImage& base, double scale, QObject* parent)
    : QObject(parent)
    , m_base(base)
    , m_scale(scale > 0 ? scale : 1.0)
    , m_color(Theme::red())
    , m_text(Tr::text("Not"))
    , m_rendered(base)
{
    // Until the first rerender() this is the bare shot; setting the ratio detaches the shared
    // copy, so m_base keeps its own.
    m_rendered.setDevicePixelRatio(m_scale);
}

QSizeF EditorModel::pointSize() const
{
    return QSizeF(m_base.width() / m_scale, m_base.height() / m_scale);
}

void EditorModel::setMarks(const QList<Mark>& marks)
{
    const bool changed = marks != m_marks;
    m_marks = marks;
    if (changed)
        emit marksChanged();
    rerender();
}

void EditorModel::setDraft(const std::optional<Mark>& draft)
{
    const bool changed = draft != m_draft;
    m_draft = draft;
    if (changed)
        emit draftChanged();
    rerender();
}

void EditorModel::setTool(Mark::Tool tool)
{
    if (tool == m_tool)
        return;
    m_tool = tool;
    emit toolChanged();
}

void EditorModel::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
}

void EditorModel::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged();
}

void EditorModel::rerender()
{
    // The draft is added to a copy, so it does not become a committed mark.
    QList<Mark> list = m_marks;
    if (m_draft)
        list.append(*m_draft);
    m_rendered = Renderer::render(m_base, list, m_scale);
    emit renderedChanged();
}

void EditorModel::undo()
{
    if (m_marks.isEmpty())
        return;
    QList<Mark> marks = m_marks;
    marks.removeLast();
    setMarks(marks);
}

QImage EditorModel::finalImage() const
{
    return Renderer::render(m_base, m_marks, m_scale);
}
