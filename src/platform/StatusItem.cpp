#include "platform/StatusItem.h"

#include "platform/Symbols.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSystemTrayIcon>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// The popover's edge: a hairline drawn over its content, so the popover
// stands apart from a window of the same colour behind it (an X11 popup
// has no frame or shadow of its own). It covers the popover and lets every
// click through.
class PopoverEdge : public QWidget {
public:
    explicit PopoverEdge(QWidget* popover)
        : QWidget(popover)
    {
        setObjectName(QStringLiteral("popoverEdge"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        popover->installEventFilter(this);
        setGeometry(popover->rect());
        raise();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Kept over the whole popover, above the content added later.
        if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded
                                          || event->type() == QEvent::Show)) {
            setGeometry(parentWidget()->rect());
            raise();
        }
        return false;
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QColor edge = palette().color(QPalette::WindowText);
        edge.setAlphaF(0.22f);
        p.setPen(QPen(edge, 1));
        p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
};

} // namespace

StatusItem::StatusItem(QObject* parent)
    : QObject(parent)
    , m_tray(new QSystemTrayIcon(this))
{
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            emit activated();
    });
}

StatusItem::~StatusItem()
{
    delete m_popover;
}

void StatusItem::setSymbol(const QString& symbol, const QString& description)
{
    m_symbol = symbol;
    m_description = description;
    QIcon icon = Symbols::trayIcon(symbol);
    if (icon.isNull())
        icon = QIcon(QStringLiteral(":/icons/quillo.svg"));
    m_tray->setIcon(icon);
    m_tray->setToolTip(QStringLiteral("Quillo"));
}

void StatusItem::setContextMenu(QMenu* menu)
{
    m_tray->setContextMenu(menu);
}

void StatusItem::show()
{
    m_tray->show();
}

bool StatusItem::isVisible() const
{
    return m_tray->isVisible();
}

QRect StatusItem::geometry() const
{
    return m_tray->geometry();
}

void StatusItem::setPopoverContent(QWidget* content)
{
    if (!m_popover) {
        m_popover = new QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint);
        m_popover->setObjectName(QStringLiteral("popover"));
        auto* layout = new QVBoxLayout(m_popover);
        layout->setContentsMargins(0, 0, 0, 0);
        // The content scrolls only when it is taller than the screen's
        // available area (a small or scaled screen); otherwise the popover is
        // exactly its size and no scroll bar shows.
        m_scroller = new QScrollArea(m_popover);
        m_scroller->setObjectName(QStringLiteral("popoverScroller"));
        m_scroller->setFrameShape(QFrame::NoFrame);
        m_scroller->setWidgetResizable(true);
        m_scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroller->viewport()->setAutoFillBackground(false);
        m_content = new QWidget;
        m_content->setObjectName(QStringLiteral("popoverContent"));
        auto* column = new QVBoxLayout(m_content);
        column->setContentsMargins(0, 0, 0, 0);
        m_scroller->setWidget(m_content);
        layout->addWidget(m_scroller);
        // Layout news of the content reach the scroller's widget, not the popover.
        m_content->installEventFilter(this);
        new PopoverEdge(m_popover);
    }
    if (content)
        m_content->layout()->addWidget(content);
}

void StatusItem::setPopoverContentFactory(std::function<QWidget*()> make)
{
    m_makeContent = std::move(make);
}

QWidget* StatusItem::popover()
{
    if (m_makeContent) {
        const auto make = std::move(m_makeContent);
        m_makeContent = nullptr;
        setPopoverContent(make());
    }
    return m_popover;
}

void StatusItem::togglePopover()
{
    if (!popover())
        return;
    if (m_popover->isVisible()) {
        m_popover->hide();
        return;
    }
    if (QLayout* layout = m_content->layout())
        layout->activate();
    const QPoint pointer = QCursor::pos();
    QScreen* screen = QGuiApplication::screenAt(geometry().isValid() ? geometry().center() : pointer);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    m_anchorIcon = geometry();
    m_anchorPointer = pointer;
    m_anchorArea = available;
    m_popover->setGeometry(popoverRect(m_anchorIcon, fittedSize(contentSize(), m_anchorArea), m_anchorArea, m_anchorPointer));
    m_popover->show();
    m_popover->raise();
    m_popover->activateWindow();
}

void StatusItem::closePopover()
{
    if (m_popover)
        m_popover->hide();
}

bool StatusItem::eventFilter(QObject* watched, QEvent* event)
{
    // The content's size changed: its layout settles first, then the popover follows.
    if (watched == m_content && event->type() == QEvent::LayoutRequest && m_popover && m_popover->isVisible()
        && !m_followQueued) {
        m_followQueued = true;
        QMetaObject::invokeMethod(this, &StatusItem::followContent, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

QSize StatusItem::contentSize() const
{
    // Wrapped text is as tall as the width it gets: at the width the content
    // asks for, its height for that width.
    QSize size = m_content->sizeHint();
    if (m_content->hasHeightForWidth())
        size.setHeight(m_content->heightForWidth(size.width()));
    return size;
}

QSize StatusItem::fittedSize(const QSize& content, const QRect& available) const
{
    if (!available.isValid() || content.height() <= available.height())
        return content;
    // Taller than the screen: as tall as the screen, a scroll bar beside the content.
    const int bar = m_scroller->verticalScrollBar()->sizeHint().width();
    return QSize(qMin(content.width() + bar, qMax(content.width(), available.width())), available.height());
}

void StatusItem::followContent()
{
    m_followQueued = false;
    if (!m_popover || !m_popover->isVisible())
        return;
    if (QLayout* layout = m_content->layout())
        layout->activate();
    const QSize size = fittedSize(contentSize(), m_anchorArea);
    if (size == m_popover->size())
        return;
    m_popover->setGeometry(popoverRect(m_anchorIcon, size, m_anchorArea, m_anchorPointer));
}

bool StatusItem::isPopoverShown() const
{
    return m_popover && m_popover->isVisible();
}

QRect StatusItem::popoverRect(const QRect& icon, const QSize& size, const QRect& available, const QPoint& pointer)
{
    QPoint anchor;
    bool below = true;
    if (icon.isValid() && !icon.isEmpty()) {
        below = icon.center().y() < available.center().y();
        anchor = QPoint(icon.center().x(), below ? icon.bottom() + 1 : icon.top());
    } else {
        below = pointer.y() < available.center().y();
        anchor = pointer;
    }
    int x = anchor.x() - size.width() / 2;
    int y = below ? anchor.y() : anchor.y() - size.height();
    x = qBound(available.left(), x, qMax(available.left(), available.right() + 1 - size.width()));
    y = qBound(available.top(), y, qMax(available.top(), available.bottom() + 1 - size.height()));
    return QRect(QPoint(x, y), size);
}
