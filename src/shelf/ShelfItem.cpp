#include "shelf/ShelfItem.h"

#include "shelf/Shelf.h"
#include "shelf/ShelfFiles.h"
#include "theme/Theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDrag>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kNameFontPx = 11; // 10.5 rounded to whole pixels
constexpr int kSpacing = 4;
constexpr int kRemoveSize = 16;

// The remove button: a red disc with a white cross.
class RemoveButton : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;
    QSize sizeHint() const override { return {kRemoveSize, kRemoveSize}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::red());
        p.drawEllipse(r);
        p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
        const qreal m = r.width() * 0.32;
        p.drawLine(r.topLeft() + QPointF(m, m), r.bottomRight() - QPointF(m, m));
        p.drawLine(r.topRight() + QPointF(-m, m), r.bottomLeft() + QPointF(m, -m));
    }
};

QFont nameFont(const QFont& base)
{
    QFont f = base;
    f.setPixelSize(kNameFontPx);
    return f;
}

} // namespace

ShelfItem::ShelfItem(Shelf& shelf, const QUrl& url, QWidget* parent)
    : QWidget(parent)
    , m_shelf(shelf)
    , m_url(url)
{
    const int lineHeight = QFontMetrics(nameFont(font())).height();
    const int tileW = kNameWidth + 2 * kInset;
    const int tileH = kInset + kIconSize + kSpacing + lineHeight + kInset;
    setFixedSize(tileW + kOverhang, tileH + kOverhang);
    setToolTip(ShelfFiles::displayPath(url));
    setAccessibleName(ShelfFiles::displayName(url));

    m_remove = new RemoveButton(this);
    m_remove->setFixedSize(kRemoveSize, kRemoveSize);
    m_remove->setCursor(Qt::ArrowCursor);
    m_remove->hide();
    connect(m_remove, &QAbstractButton::clicked, this, [this] { m_shelf.remove(m_url); });
}

QRect ShelfItem::tileRect() const
{
    // The overhang of the remove button lies outside the tile, at its
    // top-trailing corner.
    const int x = layoutDirection() == Qt::RightToLeft ? kOverhang : 0;
    return QRect(x, kOverhang, width() - kOverhang, height() - kOverhang);
}

void ShelfItem::resizeEvent(QResizeEvent*)
{
    const QRect t = tileRect();
    const int x = layoutDirection() == Qt::RightToLeft ? t.left() - kOverhang : t.right() + 1 + kOverhang - kRemoveSize;
    m_remove->move(x, t.top() - kOverhang);
}

QString ShelfItem::shownName() const
{
    return QFontMetrics(nameFont(font())).elidedText(ShelfFiles::displayName(m_url), Qt::ElideMiddle, kNameWidth);
}

void ShelfItem::paintEvent(QPaintEvent*)
{
    // The icon is looked up when the tile is first drawn, so a long row of
    // tiles costs only what is on screen.
    if (!m_iconLoaded) {
        m_iconLoaded = true;
        static QFileIconProvider provider;
        m_icon = provider.icon(QFileInfo(ShelfFiles::displayPath(m_url)));
        if (m_icon.isNull())
            m_icon = provider.icon(QFileIconProvider::File);
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect t = tileRect();
    if (m_hover) {
        QColor fill = Theme::blue();
        fill.setAlphaF(0.12f);
        QPainterPath path;
        path.addRoundedRect(QRectF(t), 10, 10);
        p.fillPath(path, fill);
    }
    const QRect iconRect(t.left() + (t.width() - kIconSize) / 2, t.top() + kInset, kIconSize, kIconSize);
    m_icon.paint(&p, iconRect);
    p.setFont(nameFont(font()));
    p.setPen(palette().color(QPalette::WindowText));
    const QRect nameRect(t.left() + kInset, iconRect.bottom() + 1 + kSpacing, kNameWidth,
                         t.bottom() - iconRect.bottom() - kSpacing);
    p.drawText(nameRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, shownName());
}

void ShelfItem::setHover(bool on)
{
    if (on == m_hover)
        return;
    m_hover = on;
    m_remove->setVisible(on);
    if (on)
        m_remove->raise();
    update();
}

void ShelfItem::refreshHover()
{
    // The widget of ours on top at the pointer: a window above the shelf, or
    // the part of the row scrolled out of view, is not this tile.
    QWidget* at = isVisible() ? QApplication::widgetAt(QCursor::pos()) : nullptr;
    setHover(at && (at == this || isAncestorOf(at)));
}

void ShelfItem::enterEvent(QEnterEvent*)
{
    setHover(true);
}

void ShelfItem::leaveEvent(QEvent*)
{
    setHover(false);
}

void ShelfItem::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_pressPos = event->position().toPoint();
    }
    event->accept(); // not a move of the panel
}

QMimeData* ShelfItem::dragData(const QUrl& url)
{
    auto* data = new QMimeData;
    // The list is written from the path's bytes, so the receiver gets the
    // same file even when its name is not UTF-8.
    data->setData(QStringLiteral("text/uri-list"), ShelfFiles::uriList({url}));
    return data;
}

void ShelfItem::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed || !(event->buttons() & Qt::LeftButton))
        return;
    if ((event->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    m_pressed = false;
    auto* drag = new QDrag(this);
    drag->setMimeData(dragData(m_url));
    if (!m_icon.isNull())
        drag->setPixmap(m_icon.pixmap(kIconSize, kIconSize));
    // Copy only: a target cannot move the file away from under its tile.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

void ShelfItem::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        QDesktopServices::openUrl(m_url);
}
