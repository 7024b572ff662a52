#include "shelf/ShelfView.h"

#include "language/Tr.h"
#include "platform/MainThread.h"
#include "platform/Panels.h"
#include "platform/Symbols.h"
#include "theme/SymbolPixmap.h"
#include "shelf/Shelf.h"
#include "shelf/ShelfFiles.h"
#include "shelf/ShelfItem.h"
#include "shelf/ShelfPanel.h"
#include "theme/Theme.h"

#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

namespace {

const QString kUriList = QStringLiteral("text/uri-list");

QColor secondary(const QPalette& palette)
{
    QColor c = palette.color(QPalette::WindowText);
    c.setAlphaF(0.55f);
    return c;
}

// A row that scrolls sideways, also with an upright wheel, and shows no bars.
class SidewaysScroll : public QScrollArea {
public:
    explicit SidewaysScroll(QWidget* parent)
        : QScrollArea(parent)
    {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        viewport()->setAutoFillBackground(false);
        // The area, its viewport and the row of tiles only: a rule without a
        // selector reaches every widget below, the tiles' tool tips too, which
        // then show as an empty box (black where no compositing manager runs).
        setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget, QScrollArea > QWidget > QWidget"
                                     " { background: transparent; }"));
    }

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        const QPoint d = event->angleDelta();
        const int step = d.x() != 0 ? d.x() : d.y();
        QScrollBar* bar = horizontalScrollBar();
        bar->setValue(bar->value() - step / 2 * (layoutDirection() == Qt::RightToLeft ? -1 : 1));
        event->accept();
    }
};

} // namespace

ShelfView::ShelfView(Shelf& shelf, QWidget* parent)
    : QWidget(parent)
    , m_shelf(shelf)
{
    setAcceptDrops(true);
    setFixedSize(kWidth, kHeight);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    auto* symbol = new QLabel(this);
    symbol->setPixmap(Theme::symbolPixmap(QStringLiteral("tray.full.fill"), Theme::orange(), 14, devicePixelRatioF()));
    header->addWidget(symbol);
    auto* title = new QLabel(Tr::text("Dosya Rafı"), this);
    QFont titleFont = title->font();
    titleFont.setPixelSize(13); // 12.5
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    header->addWidget(title);
    header->addStretch(1);

    m_clear = new QPushButton(Tr::text("Temizle"), this);
    m_clear->setFlat(true);
    m_clear->setCursor(Qt::PointingHandCursor);
    QFont clearFont = m_clear->font();
    clearFont.setPixelSize(12); // 11.5
    m_clear->setFont(clearFont);
    m_clear->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0 2px; color: %1; }")
                               .arg(Theme::blue().name()));
    connect(m_clear, &QPushButton::clicked, this, [this] { m_shelf.clear(); });
    header->addWidget(m_clear);

    m_hide = new QToolButton(this);
    m_hide->setAutoRaise(true);
    m_hide->setIcon(QIcon(Theme::symbolPixmap(QStringLiteral("xmark.circle.fill"), secondary(palette()), 16, devicePixelRatioF())));
    m_hide->setIconSize(QSize(16, 16));
    m_hide->setToolTip(Tr::text("Rafı gizle"));
    m_hide->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
    connect(m_hide, &QToolButton::clicked, this, [this] {
        if (ShelfPanel* panel = m_shelf.panel())
            panel->hide();
    });
    header->addWidget(m_hide);
    column->addLayout(header);

    m_content = new QStackedWidget(this);
    // The hint shown while the shelf is empty.
    auto* hint = new QWidget(m_content);
    auto* hintColumn = new QVBoxLayout(hint);
    hintColumn->setContentsMargins(0, 0, 0, 0);
    hintColumn->setSpacing(4);
    hintColumn->addStretch(1);
    auto* hintSymbol = new QLabel(hint);
    hintSymbol->setAlignment(Qt::AlignCenter);
    hintSymbol->setPixmap(Theme::symbolPixmap(QStringLiteral("arrow.down.doc"), Theme::turquoise(), 22, devicePixelRatioF()));
    hintColumn->addWidget(hintSymbol);
    auto* hintText = new QLabel(Tr::text("Dosyaları buraya bırak"), hint);
    hintText->setAlignment(Qt::AlignCenter);
    QFont hintFont = hintText->font();
    hintFont.setPixelSize(12);
    hintText->setFont(hintFont);
    QPalette hintPalette = hintText->palette();
    hintPalette.setColor(QPalette::WindowText, secondary(palette()));
    hintText->setPalette(hintPalette);
    hintColumn->addWidget(hintText);
    hintColumn->addStretch(1);
    m_content->addWidget(hint);

    auto* scroll = new SidewaysScroll(m_content);
    // Scrolling moves the tiles under a pointer that stands still.
    connect(scroll->horizontalScrollBar(), &QScrollBar::valueChanged, this, &ShelfView::refreshHover);
    m_row = new QWidget(scroll);
    m_row->setAttribute(Qt::WA_TranslucentBackground);
    m_rowLayout = new QHBoxLayout(m_row);
    // 10 between tiles and 2 at the ends, counting the room each tile keeps
    // for its remove button.
    m_rowLayout->setContentsMargins(2, 0, 2, 0);
    m_rowLayout->setSpacing(10 - ShelfItem::kOverhang);
    m_rowLayout->addStretch(1);
    scroll->setWidget(m_row);
    m_content->addWidget(scroll);
    column->addWidget(m_content, 1);

    connect(&m_shelf, &Shelf::itemsChanged, this, &ShelfView::scheduleRebuild);
    rebuild();
}

QList<ShelfItem*> ShelfView::tiles() const
{
    QList<ShelfItem*> out;
    for (int i = 0; i < m_rowLayout->count(); ++i)
        if (auto* tile = qobject_cast<ShelfItem*>(m_rowLayout->itemAt(i)->widget()))
            out.append(tile);
    return out;
}

bool ShelfView::showsHint() const
{
    return m_content->currentIndex() == 0;
}

void ShelfView::scheduleRebuild()
{
    // A drop of many files changes the list many times in a row: the row is
    // brought up to date once, after them.
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    QPointer<ShelfView> self(this);
    MainThread::post([self] {
        if (self)
            self->rebuild();
    });
}

void ShelfView::rebuild()
{
    m_rebuildPending = false;
    const QList<QUrl> items = m_shelf.items();
    QHash<QByteArray, ShelfItem*> kept;
    for (const QUrl& url : items) {
        const QByteArray key = url.toEncoded();
        ShelfItem* tile = m_tiles.take(key);
        if (!tile)
            tile = new ShelfItem(m_shelf, url, m_row);
        kept.insert(key, tile);
    }
    for (ShelfItem* gone : std::as_const(m_tiles))
        delete gone;
    m_tiles = kept;

    // Lay the tiles out again in the shelf's order, the stretch last.
    while (m_rowLayout->count() > 0)
        delete m_rowLayout->takeAt(0);
    for (const QUrl& url : items)
        m_rowLayout->addWidget(m_tiles.value(url.toEncoded()));
    m_rowLayout->addStretch(1);

    m_clear->setVisible(!items.isEmpty());
    m_content->setCurrentIndex(items.isEmpty() ? 0 : 1);
    // The tiles after a removed one move along once the row is laid out again.
    QPointer<ShelfView> self(this);
    MainThread::post([self] {
        if (self)
            self->refreshHover();
    });
}

void ShelfView::refreshHover()
{
    for (ShelfItem* tile : tiles())
        tile->refreshHover();
}

QPainterPath ShelfView::outline(const QSize& size)
{
    // The card is drawn 1.5 px inside the panel with a corner radius of 18;
    // its 1 px line reaches out to 1 px from the edge.
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)).adjusted(0.5, 0.5, -0.5, -0.5), 19, 19);
    return path;
}

void ShelfView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    QPainterPath path;
    path.addRoundedRect(card, 18, 18);
    QColor material = palette().color(QPalette::Window);
    Panels::paintBase(p, this, material);
    material.setAlphaF(0.94f);
    p.fillPath(path, material);
    if (m_targeted) {
        p.setPen(QPen(Theme::turquoise(), 3));
    } else {
        QColor line = palette().color(QPalette::WindowText);
        line.setAlphaF(0.10f);
        p.setPen(QPen(line, 1));
    }
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void ShelfView::mousePressEvent(QMouseEvent* event)
{
    // The panel moves by its background.
    if (event->button() == Qt::LeftButton && window()->windowHandle())
        window()->windowHandle()->startSystemMove();
}

void ShelfView::setTargeted(bool on)
{
    if (on == m_targeted)
        return;
    m_targeted = on;
    update();
}

void ShelfView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData()->hasFormat(kUriList)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    setTargeted(true);
}

void ShelfView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!event->mimeData()->hasFormat(kUriList)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void ShelfView::dragLeaveEvent(QDragLeaveEvent*)
{
    setTargeted(false);
}

void ShelfView::dropEvent(QDropEvent* event)
{
    setTargeted(false);
    // Read from the list's own bytes: names that are not UTF-8 stay exact.
    const QList<QUrl> urls = ShelfFiles::parseUriList(event->mimeData()->data(kUriList));
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (!urls.isEmpty())
        m_shelf.add(urls);
}
