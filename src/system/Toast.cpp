#include "system/Toast.h"

#include "language/AppLanguage.h"
#include "platform/Panels.h"
#include "theme/SymbolPixmap.h"
#include "theme/Theme.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QTextLayout>
#include <QTimer>
#include <QWidget>

namespace Toast {

namespace {

constexpr int kSymbolSize = 16;
constexpr int kSpacing = 10;
constexpr int kPaddingX = 18;
constexpr int kPaddingY = 12;

// The capsule, on a window cut to its shape where no compositing manager
// blends its corners away (Panels::setRoundedOutline).
class ToastPanel : public QWidget {
public:
    ToastPanel()
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                               | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput)
    {
        setObjectName(QStringLiteral("toast"));
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_X11DoNotAcceptFocus);
        setFocusPolicy(Qt::NoFocus);
        Panels::setRoundedOutline(this, &ToastPanel::capsule);
    }

    static QPainterPath capsule(const QSize& size)
    {
        QPainterPath path;
        const qreal radius = size.height() / 2.0;
        path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), radius, radius);
        return path;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = palette().color(QPalette::Window);
        Panels::paintBase(p, this, fill);
        fill.setAlphaF(0.94f);
        p.fillPath(capsule(size()), fill);
        QColor edge = palette().color(QPalette::WindowText);
        edge.setAlphaF(0.12f);
        p.setPen(QPen(edge, 1));
        QPainterPath inner;
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        inner.addRoundedRect(r, r.height() / 2, r.height() / 2);
        p.drawPath(inner);
    }
};

QPointer<QWidget> g_panel;
QPointer<QTimer> g_work;

void hidePanel(QWidget* panel)
{
    if (!panel)
        return;
    panel->hide();
    panel->deleteLater();
}

} // namespace

QPoint origin(const QRect& available, const QSize& size)
{
    // Horizontally centred on the usable area; 40 px below its top (Qt's y
    // grows downwards, so "below the top" is top + 40).
    const int x = available.x() + (available.width() - size.width()) / 2;
    const int y = available.y() + 40;
    return QPoint(x, y);
}

QStringList wrapLines(const QString& message, const QFont& font, int width, int maxLines)
{
    QString text = message;
    text.replace(QLatin1String("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    if (width <= 0 || maxLines <= 0 || text.trimmed().isEmpty())
        return {};

    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<QPair<int, int>> spans;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        spans.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();

    auto clean = [](QString s) {
        s.replace(QChar::LineSeparator, QLatin1Char(' '));
        return s.trimmed();
    };
    QStringList lines;
    for (int i = 0; i < spans.size() && i < maxLines; ++i)
        lines << clean(text.mid(spans[i].first, spans[i].second));
    if (spans.size() > maxLines) {
        // The last shown line takes the rest of the text, cut with an ellipsis.
        const QString rest = clean(text.mid(spans[maxLines - 1].first));
        lines[maxLines - 1] = QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
    }
    return lines;
}

void show(const QString& message, const QString& symbol)
{
    // The previous toast goes at once, and its hide job with it.
    if (g_work)
        g_work->stop();
    delete g_work.data();
    hidePanel(g_panel);
    g_panel = nullptr;

    auto* panel = new ToastPanel();
    panel->setLayoutDirection(AppLanguage::isRTL() ? Qt::RightToLeft : Qt::LeftToRight);

    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(kPaddingX, kPaddingY, kPaddingX, kPaddingY);
    row->setSpacing(kSpacing);

    // In a right-to-left layout the row is mirrored: the symbol, added first,
    // stands on the right of the text.
    auto* icon = new QLabel(panel);
    icon->setObjectName(QStringLiteral("toastSymbol"));
    icon->setFixedSize(kSymbolSize, kSymbolSize);
    icon->setAccessibleName(symbol);
    icon->setPixmap(Theme::symbolPixmap(symbol, Theme::turquoise(), kSymbolSize, panel->devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignVCenter);

    QFont font = panel->font();
    font.setPixelSize(13);
    font.setWeight(QFont::Medium);
    QScreen* screen = QGuiApplication::primaryScreen();
    int textWidth = kMaxTextWidth;
    if (screen)
        textWidth = qMin(textWidth, screen->availableGeometry().width() - 2 * kPaddingX - kSymbolSize - kSpacing - 40);
    auto* label = new QLabel(panel);
    label->setObjectName(QStringLiteral("toastMessage"));
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    label->setText(wrapLines(message, font, qMax(40, textWidth)).join(QLatin1Char('\n')));
    row->addWidget(label, 0, Qt::AlignVCenter);

    panel->adjustSize();
    panel->setFixedSize(panel->sizeHint());
    if (screen)
        panel->move(origin(screen->availableGeometry(), panel->size()));
    panel->show();
    panel->raise();
    g_panel = panel;

    auto* work = new QTimer(panel);
    work->setSingleShot(true);
    // A coarse timer may fire up to 5 % early; the toast keeps its full time.
    work->setTimerType(Qt::PreciseTimer);
    QPointer<QWidget> mine(panel);
    QObject::connect(work, &QTimer::timeout, panel, [mine] {
        if (g_panel == mine)
            g_panel = nullptr;
        hidePanel(mine);
    });
    work->start(kHideAfterMs);
    g_work = work;
}

QWidget* current()
{
    return g_panel;
}

} // namespace Toast
