#include "theme/SymbolPixmap.h"

#include "platform/Symbols.h"

#include <QFile>
#include <QPainter>
#include <cmath>

namespace {

// A one-colour symbol is cut from the theme's symbolic icon where it has one:
// the outline of a full-colour icon (a keyboard, a camera) is only a blot.
QIcon tintable(const QString& symbol)
{
    const QIcon icon = Symbols::icon(symbol); // also points Qt at the icon theme
    if (QFile::exists(QStringLiteral(":/icons/%1.svg").arg(symbol)))
        return icon;
    const QString name = Symbols::themeName(symbol);
    const QString symbolic = name + QStringLiteral("-symbolic");
    if (!name.isEmpty() && QIcon::hasThemeIcon(symbolic))
        return QIcon::fromTheme(symbolic);
    return icon;
}

} // namespace

namespace Theme {

QPixmap symbolPixmap(const QString& symbol, const QColor& color, int pixelSize, qreal devicePixelRatio)
{
    if (pixelSize <= 0)
        return {};
    const QIcon icon = tintable(symbol);
    if (icon.isNull())
        return {};
    const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const int side = int(std::ceil(pixelSize * dpr));
    QPixmap source = icon.pixmap(QSize(side, side), 1.0);
    if (source.isNull())
        return {};
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSize fitted = source.size().scaled(side, side, Qt::KeepAspectRatio);
        const QRect target((side - fitted.width()) / 2, (side - fitted.height()) / 2, fitted.width(), fitted.height());
        p.drawPixmap(target, source);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), color);
    }
    QPixmap out = QPixmap::fromImage(image);
    out.setDevicePixelRatio(dpr);
    return out;
}

} // namespace Theme
