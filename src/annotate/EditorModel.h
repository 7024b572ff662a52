#pragma once

#include "annotate/Mark.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <optional>

// The state of one annotation editor: the shot, its marks, the mark being
// dragged, the tool, colour and text for new marks, and the rendered result.
// Setting the marks or the draft renders again (always); observers are told
// only of real changes.
class EditorModel : public QObject {
    Q_OBJECT
public:
    EditorModel(const QImage& base, double scale, QObject* parent = nullptr);

    const QImage& base() const { return m_base; }
    double scale() const { return m_scale; }

    const QList<Mark>& marks() const { return m_marks; }
    void setMarks(const QList<Mark>& marks);
    const std::optional<Mark>& draft() const { return m_draft; }
    void setDraft(const std::optional<Mark>& draft);

    Mark::Tool tool() const { return m_tool; }
    void setTool(Mark::Tool tool);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    QString text() const { return m_text; }
    void setText(const QString& text);

    // The shot with every mark and the draft, at device-pixel ratio scale().
    const QImage& rendered() const { return m_rendered; }
    // The rendered image's size in points.
    QSizeF pointSize() const;

    void rerender();
    // Removes the last committed mark.
    void undo();
    // The shot with the committed marks only, for saving, copying and pinning.
    QImage finalImage() const;

signals:
    void marksChanged();
    void draftChanged();
    void toolChanged();
    void colorChanged();
    void textChanged();
    void renderedChanged();

private:
    QImage m_base;
    double m_scale;
    QList<Mark> m_marks;
    std::optional<Mark> m_draft;
    Mark::Tool m_tool = Mark::Tool::Arrow;
    QColor m_color;
    QString m_text;
    QImage m_rendered;
};
