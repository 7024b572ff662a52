#pragma once

#include <QPointF>
#include <QSizeF>
#include <QWidget>
#include <functional>
#include <optional>

class EditorModel;
class QLabel;
class QLineEdit;
class QToolButton;
class QAbstractButton;

// Where the shot sits in the canvas: shrunk to fit (never enlarged), centred.
struct CanvasGeometry {
    double fit = 1;
    QPointF offset;  // top-left of the shot in the canvas area
    double k = 1;    // canvas points → bitmap pixels
    QSizeF displayed; // the shot's size on screen, in points

    static CanvasGeometry compute(const QSizeF& area, const QSizeF& imagePoints, double scale);
    // A canvas point as a bitmap pixel; points beside the shot map outside it.
    QPointF toBitmap(const QPointF& point) const { return (point - offset) * k; }
};

// The canvas: the rendered shot, on which marks are dragged. Always laid out
// left to right.
class EditorCanvas : public QWidget {
    Q_OBJECT
public:
    explicit EditorCanvas(EditorModel* model, QWidget* parent = nullptr);
    CanvasGeometry geometryNow() const;
    // The canvas area (inside the padding), in widget coordinates.
    QRect area() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    void updateDraft(const QPointF& position);

    EditorModel* m_model;
    std::optional<QPointF> m_dragStart;
};

// The annotation editor window's content: tools, colours and text over the
// canvas; pin, PDF, save and copy-and-close below it.
class EditorView : public QWidget {
    Q_OBJECT
public:
    EditorView(EditorModel* model, std::function<void()> close, QWidget* parent = nullptr);

    EditorModel* model() const { return m_model; }
    EditorCanvas* canvas() const { return m_canvas; }
    // The line after a save ("Kaydedildi: …"), empty before the first.
    QString savedText() const;

    void pin();
    void sendToPdf();
    void save();
    void copyAndClose();

    // The swatch colours, in order.
    static QList<QColor> swatches();

private:
    void refresh();
    void fitMinimumSize();

    EditorModel* m_model;
    std::function<void()> m_close;
    EditorCanvas* m_canvas = nullptr;
    QList<QToolButton*> m_toolButtons;
    QList<QAbstractButton*> m_swatchButtons;
    QLineEdit* m_textField = nullptr;
    QLayout* m_tools = nullptr;
    QToolButton* m_undo = nullptr;
    QLabel* m_saved = nullptr;
};
