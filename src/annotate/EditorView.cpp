/*
 * Builds the annotation editor: a canvas on which marks are dragged, between a tool bar and a row
 * of output buttons. The EditorModel is the shared state. Mouse positions pass through
 * CanvasGeometry into bitmap pixels and become the model's draft, the release turns the draft into
 * a mark, and the model's renderedChanged signal repaints the canvas. Buttons write to the model
 * and refresh() reads it back, so what is checked, enabled or visible follows the model. The
 * output actions take finalImage(), which leaves out a drag in progress.
 */
#include "annotate/EditorView.h"

#include "annotate/EditorModel.h"
#include "annotate/PinnedImage.h"
#include "capture/Capture.h"
#include "language/Tr.h"
#include "platform/Symbols.h"
#include "plvortak/PLVBaglanti.h"
#include "plvortak/PLVEylem.h"
#include "system/Toast.h"
#include "theme/Theme.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QUrl>
#include <QUuid>
#include <QVBoxLayout>

namespace {

// Margin on each side of the canvas: a widget of 640 by 440 leaves 600 by 400 for the shot. The
// shadow reaches 6 beyond the shot, so it fits in the margin even when the shot fills the area.
constexpr int kCanvasPadding = 20;

// A round colour swatch; outlined strongly while it is the current colour.
class Swatch : public QAbstractButton {
public:
    Swatch(const QColor& color, QWidget* parent)
        : QAbstractButton(parent)
        , m_color(color)
    {
        setFixedSize(22, 22);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(color.name());
    }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The inset of 2 leaves a disc 18 across and room for the ring, whose 2.5 wide pen reaches
        // 1.25 beyond the circle.
        const QRectF circle = QRectF(rect()).adjusted(2, 2, -2, -2);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawEllipse(circle);
        QColor ring = palette().color(QPalette::WindowText);
        ring.setAlphaF(isChecked() ? 0.9f : 0.2f);
        p.setPen(QPen(ring, isChecked() ? 2.5 : 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(circle);
    }

private:
    QColor m_color;
};

QFrame* divider(Qt::Orientation orientation, QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(orientation == Qt::Horizontal ? QFrame::HLine : QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    // A VLine frame may grow in height, so without the fixed 20 it could stretch over the whole
    // bar.
    if (orientation == Qt::Vertical)
        line->setFixedHeight(20);
    return line;
}

QToolButton* labelledButton(const QString& text, const QString& symbol, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setIcon(Symbols::icon(symbol));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    return button;
}

} // namespace

// Fits the shot by its tighter side and caps the factor at 1. With an area of 600 by 400, a shot
// of 1200 by 600 points and scale 2, fit is min(1, 0.67, 0.5) = 0.5, the shot shows at 600 by 300,
// offset is (0, 50) and k is 2 / 0.5 = 4. The area point (300, 200) then maps to pixel (1200,
// 600), the middle of the 2400 by 1200 bitmap. An empty image gets the defaults, which avoids a
// division by zero.
CanvasGeometry CanvasGeometry::compute(const QSizeF& area, const QSizeF& imagePoints, double scale)
{
    CanvasGeometry g;
    if (imagePoints.width() <= 0 || imagePoints.height() <= 0)
        return g;
    g.fit = std::min({1.0, area.height() / imagePoints.height(), area.width() / imagePoints.width()});
    // An area without width or height gives a fit of 0 or less; the tiny value keeps k finite.
    if (g.fit <= 0)
        g.fit = 1e-6;
    g.displayed = imagePoints * g.fit;
    g.offset = QPointF((area.width() - g.displayed.width()) / 2, (area.height() - g.displayed.height()) / 2);
    g.k = (scale > 0 ? scale : 1.0) / g.fit;
    return g;
}

EditorCanvas::EditorCanvas(EditorModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    setLayoutDirection(Qt::LeftToRight);
    setContentsMargins(kCanvasPadding, kCanvasPadding, kCanvasPadding, kCanvasPadding);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setCursor(Qt::CrossCursor);
    // A click on the shot takes the keyboard from the text field, so that
    // Ctrl+Z and Ctrl+C act on the shot again once a mark is placed; the
    // field keeps them for its words only while the user types in it.
    setFocusPolicy(Qt::ClickFocus);
    // qOverload<>() picks the update() without arguments; paintEvent() then reads the new image
    // from the model.
    connect(model, &EditorModel::renderedChanged, this, qOverload<>(&QWidget::update));
}

QRect EditorCanvas::area() const
{
    return contentsRect();
}

// Worked out afresh on each call from the current size, so painting and mouse mapping agree after
// a resize.
CanvasGeometry EditorCanvas::geometryNow() const
{
    return CanvasGeometry::compute(area().size(), m_model->pointSize(), m_model->scale());
}

void EditorCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QColor tint = palette().color(QPalette::WindowText);
    tint.setAlphaF(0.04f);
    p.fillRect(rect(), tint);
    const CanvasGeometry g = geometryNow();
    const QRectF target(QPointF(area().topLeft()) + g.offset, g.displayed);
    // A soft shadow around the shot.
    p.setRenderHint(QPainter::Antialiasing);
    // Painted from the widest shape inwards. The integer alpha 14 / i gives 2, 2, 3, 4, 7 and 14
    // for i from 6 down to 1, and as the filled shapes overlap, the shadow builds up towards the
    // edge of the shot.
    for (int i = 6; i >= 1; --i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, int(84 / 6 / i)));
        p.drawRoundedRect(target.adjusted(-i, -i, i, i), i, i);
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The target rectangle sets the drawn size, so the image's device-pixel ratio plays no part
    // here.
    p.drawImage(target, m_model->rendered());
}

// Replaces the draft with a mark from the press point to the given position. m_dragStart must be
// set, which both callers see to. Positions beside the shot are not clamped.
void EditorCanvas::updateDraft(const QPointF& position)
{
    const CanvasGeometry g = geometryNow();
    const QPointF origin = area().topLeft();
    Mark mark;
    // A new id each time makes each draft differ from the one before, so draftChanged is emitted
    // on every move.
    mark.id = QUuid::createUuid();
    mark.tool = m_model->tool();
    // toBitmap() expects points relative to the canvas area, not to the widget, so the area's
    // corner is taken off first. A text mark stays where the button went down, however far the
    // mouse is dragged.
    mark.start = g.toBitmap(*m_dragStart - origin);
    mark.end = mark.tool == Mark::Tool::Text ? mark.start : g.toBitmap(position - origin);
    mark.color = m_model->color();
    mark.text = m_model->text();
    m_model->setDraft(mark);
}

void EditorCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragStart = event->position();
    updateDraft(event->position());
}

void EditorCanvas::mouseMoveEvent(QMouseEvent* event)
{
    // A move counts only within a drag that began with a left press on this canvas.
    if (m_dragStart && (event->buttons() & Qt::LeftButton))
        updateDraft(event->position());
}

void EditorCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_dragStart)
        return;
    m_dragStart.reset();
    // The draft exists from the press on, so a click without a move also commits a mark, which is
    // how a text is placed. The release position is not read; the last move has set the end.
    if (const auto draft = m_model->draft()) {
        QList<Mark> marks = m_model->marks();
        marks.append(*draft);
        m_model->setMarks(marks);
    }
    // The draft goes only after the mark is committed, so no render in between lacks it.
    m_model->setDraft(std::nullopt);
}

QList<QColor> EditorView::swatches()
{
    return {Theme::red(), Theme::orange(), Theme::green(), Theme::blue(), Theme::turquoise(), QColor(Qt::white)};
}

EditorView::EditorView(EditorModel* model, std::function<void()> close, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_close(std::move(close))
{
    // The view takes ownership of the model, which is deleted along with it.
    model->setParent(this);
    setMinimumSize(640, 440);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Tool bar.
    auto* tools = new QHBoxLayout();
    m_tools = tools;
    tools->setContentsMargins(18, 12, 18, 12);
    tools->setSpacing(8);
    for (Mark::Tool tool : Mark::tools()) {
        QToolButton* button = labelledButton(Mark::title(tool), Mark::symbol(tool), this);
        button->setCheckable(true);
        // Built from the raw value, for example "tool-arrow", so the name is the same in every
        // language.
        button->setObjectName(QStringLiteral("tool-") + Mark::rawValue(tool));
        QColor selected = Theme::blue();
        selected.setAlphaF(0.18f);
        button->setStyleSheet(QStringLiteral("QToolButton { padding: 6px 10px; border-radius: 8px; border: none; }"
                                             "QToolButton:checked { background: %1; }")
                                  .arg(selected.name(QColor::HexArgb)));
        // A click toggles a checkable button; the model decides what stays checked.
        connect(button, &QToolButton::clicked, this, [this, tool] {
            m_model->setTool(tool);
            // setTool() emits nothing when the tool is already current, so without this call a
            // click on the checked button would leave it unchecked. The swatches below need the
            // same.
            refresh();
        });
        tools->addWidget(button);
        // refresh() pairs these buttons with Mark::tools() by index, so they must stay in that
        // order.
        m_toolButtons << button;
    }
    tools->addWidget(divider(Qt::Vertical, this));
    for (const QColor& color : swatches()) {
        auto* swatch = new Swatch(color, this);
        connect(swatch, &QAbstractButton::clicked, this, [this, color] {
            m_model->setColor(color);
            refresh();
        });
        tools->addWidget(swatch);
        m_swatchButtons << swatch;
    }
    m_textField = new QLineEdit(this);
    m_textField->setObjectName(QStringLiteral("markText"));
    m_textField->setPlaceholderText(Tr::text("Yazı"));
    m_textField->setFixedWidth(150);
    m_textField->setText(model->text());
    // textEdited reports the user's edits and not setText() calls from code.
    connect(m_textField, &QLineEdit::textEdited, this, [this](const QString& text) { m_model->setText(text); });
    tools->addWidget(m_textField);
    tools->addStretch();
    m_undo = labelledButton(Tr::text("Geri Al"), QStringLiteral("arrow.uturn.backward"), this);
    m_undo->setObjectName(QStringLiteral("undo"));
    connect(m_undo, &QToolButton::clicked, this, [this] { m_model->undo(); });
    tools->addWidget(m_undo);
    column->addLayout(tools);
    column->addWidget(divider(Qt::Horizontal, this));

    // Canvas.
    m_canvas = new EditorCanvas(model, this);
    // The stretch of 1 gives the canvas the spare height; the bars keep their own.
    column->addWidget(m_canvas, 1);
    column->addWidget(divider(Qt::Horizontal, this));

    // Bottom bar.
    auto* bottom = new QHBoxLayout();
    bottom->setContentsMargins(18, 14, 18, 14);
    bottom->setSpacing(10);
    m_saved = new QLabel(this);
    m_saved->setObjectName(QStringLiteral("savedLine"));
    QFont small = m_saved->font();
    small.setPixelSize(12);
    m_saved->setFont(small);
    m_saved->setEnabled(false);
    // Hidden until save() has a file name to report.
    m_saved->hide();
    bottom->addWidget(m_saved);
    bottom->addStretch();
    auto* pinButton = new QPushButton(Symbols::icon("pin"), Tr::text("Ekrana İğnele"), this);
    pinButton->setObjectName(QStringLiteral("pin"));
    connect(pinButton, &QPushButton::clicked, this, &EditorView::pin);
    bottom->addWidget(pinButton);
    const PLVEylem& pdf = PLVEylem::garbioPDF();
    auto* pdfButton = new QPushButton(Symbols::icon(pdf.simge), pdf.baslik(), this);
    pdfButton->setObjectName(QStringLiteral("pdf"));
    connect(pdfButton, &QPushButton::clicked, this, &EditorView::sendToPdf);
    bottom->addWidget(pdfButton);
    auto* saveButton = new QPushButton(Symbols::icon("square.and.arrow.down"), Tr::text("Kaydet"), this);
    saveButton->setObjectName(QStringLiteral("save"));
    connect(saveButton, &QPushButton::clicked, this, &EditorView::save);
    bottom->addWidget(saveButton);
    auto* copyButton = new QPushButton(Symbols::icon("doc.on.doc"), Tr::text("Kopyala ve Kapat"), this);
    copyButton->setObjectName(QStringLiteral("copy"));
    copyButton->setDefault(true);
    connect(copyButton, &QPushButton::clicked, this, &EditorView::copyAndClose);
    bottom->addWidget(copyButton);
    column->addLayout(bottom);

    // Window shortcuts. A focused text field takes Ctrl+C and Ctrl+Z for its
    // own text first (it claims them before shortcuts are matched).
    auto addShortcut = [this](const QKeySequence& keys, void (EditorView::*action)()) {
        auto* shortcut = new QShortcut(keys, this);
        // Limits the keys to when the focus is in this view or one of its children.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    addShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), &EditorView::save);
    addShortcut(QKeySequence(Qt::CTRL | Qt::Key_C), &EditorView::copyAndClose);
    // Set up by hand because addShortcut takes only member functions of this view, and undo
    // belongs to the model.
    auto* undoShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this);
    undoShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(undoShortcut, &QShortcut::activated, this, [this] {
        if (!m_model->marks().isEmpty())
            m_model->undo();
    });

    fitMinimumSize();
    connect(model, &EditorModel::toolChanged, this, &EditorView::refresh);
    connect(model, &EditorModel::colorChanged, this, &EditorView::refresh);
    connect(model, &EditorModel::marksChanged, this, &EditorView::refresh);
    // No signal has been emitted yet, so this call sets the first checked buttons and the
    // visibility of the text field. It uses the widgets made above and must come after them.
    refresh();
}

// Copies the model's state into the controls. setChecked() does not emit clicked, so this does not
// run the button handlers again.
void EditorView::refresh()
{
    for (int i = 0; i < m_toolButtons.size(); ++i)
        m_toolButtons.at(i)->setChecked(Mark::tools().at(i) == m_model->tool());
    // The constructor puts only Swatch objects in this list, which the static_cast relies on.
    for (QAbstractButton* swatch : m_swatchButtons)
        swatch->setChecked(static_cast<Swatch*>(swatch)->color() == m_model->color());
    const bool textVisible = m_model->tool() == Mark::Tool::Text;
    // isVisibleTo() ignores whether the window is shown yet; isVisible() would be false during
    // construction, and the field would not get hidden. A hidden field takes no room in the
    // layout, so the minimum size is fitted again whenever this flips.
    if (m_textField->isVisibleTo(this) != textVisible) {
        m_textField->setVisible(textVisible);
        fitMinimumSize();
    }
    m_undo->setEnabled(!m_model->marks().isEmpty());
}

void EditorView::fitMinimumSize()
{
    // The fixed floor of the window alone would let the layout squeeze the
    // bars below what their labels need (the text field widens the tool bar;
    // longer translations widen both). The window grows when it is smaller.
    m_tools->invalidate();
    // Layouts cache their size hints; dropping them makes the next line count the current
    // visibility of the field.
    layout()->invalidate();
    // The larger value wins on each side: a need of 710 by 380 gives a minimum of 710 by 440.
    setMinimumSize(layout()->totalMinimumSize().expandedTo(QSize(640, 440)));
}

QString EditorView::savedText() const
{
    return m_saved->isVisible() || !m_saved->text().isEmpty() ? m_saved->text() : QString();
}

void EditorView::pin()
{
    PinnedImage::show(m_model->finalImage(), m_model->scale());
    m_close();
}

void EditorView::sendToPdf()
{
    // The view may be closed by the time the file is written; the hand-over
    // needs nothing of it but the path.
    QPointer<EditorView> self(this);
    Capture::saveAsync(m_model->finalImage(), {}, [self](const std::optional<QString>& path) {
        if (!path)
            return; // the save's own toast has been shown; the editor stays open
        PLVBaglanti::calistir(PLVEylem::garbioPDF(), {QUrl::fromLocalFile(*path)});
        // The editor closes only after the path is handed over, and only if it still exists.
        if (self)
            self->m_close();
    });
}

void EditorView::save()
{
    QPointer<EditorView> self(this);
    Capture::saveAsync(m_model->finalImage(), {}, [self](const std::optional<QString>& path) {
        // The label belongs to the view, so there is nothing to update once the view is gone.
        // Otherwise the editor stays open, and a later save replaces the name shown.
        if (!path || !self)
            return;
        self->m_saved->setText(Tr::f("Kaydedildi: %@", {QFileInfo(*path).fileName()}));
        self->m_saved->show();
    });
}

// Closes at once, without waiting for the copy to finish: the image is passed on first, and the
// callback captures nothing of the view.
void EditorView::copyAndClose()
{
    Capture::copyAsync(m_model->finalImage(), m_model->scale(),
                       [] { Toast::show(Tr::text("Panoya kopyalandı"), QStringLiteral("doc.on.clipboard")); });
    m_close();
}
