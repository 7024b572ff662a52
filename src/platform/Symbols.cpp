/*
 * Turns a symbol name into a QIcon whose shape comes from the icon theme or a bundled SVG and
 * whose colour is picked when it is drawn. icon() has sourceIcon() look the name up in the table,
 * then wraps the result in a TemplateEngine, which recolours the shape for every pixmap asked of
 * it. The icon therefore takes the application palette of the moment it is painted. trayIcon()
 * goes round this path when a tray SVG exists, and themeName(), isOwn() and known() only read the
 * table.
 */
#include "platform/Symbols.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QStandardPaths>

namespace Symbols {

namespace {

// Symbol → icon-theme name; an empty name means our own SVG. Theme icons
// were chosen by how they look in the theme the program installs with
// (Adwaita): each must show what the symbol means.
const QHash<QString, QString>& table()
{
    // An empty value and a missing key differ: the first leads to our own SVG, the second to an
    // empty icon. The table is constant once built, so iterators into it stay valid for the
    // callers.
    static const QHash<QString, QString> names = {
        // Status icon, menu, onboarding, settings.
        {"wrench.and.screwdriver.fill", {}},
        {"cup.and.saucer.fill", {}},
        {"gearshape", "emblem-system"},
        {"doc.on.clipboard", "edit-paste"},
        {"doc.on.clipboard.fill", "edit-paste"},
        {"camera.viewfinder", "camera-photo"},
        {"rectangle.dashed", {}},
        {"macwindow", {}},
        {"display", "video-display"},
        {"tray.full.fill", {}},
        {"rectangle.dashed.badge.record", {}},
        {"keyboard", "input-keyboard"},
        {"power", "system-shutdown"},
        {"lock.shield", {}},
        {"lock.shield.fill", {}},
        {"checkmark.circle.fill", {}},
        {"exclamationmark.circle", {}},
        {"exclamationmark.triangle", "dialog-warning"},
        {"exclamationmark.triangle.fill", "dialog-warning"},
        {"info.circle", "help-about"},
        // Paste panel and menu rows.
        {"magnifyingglass", "edit-find"},
        {"pin", "view-pin"},
        {"pin.fill", "view-pin"},
        {"photo", "image-x-generic"},
        {"text.alignleft", "format-justify-left"},
        {"doc.on.doc", "edit-copy"},
        {"doc", "text-x-generic"},
        {"trash", "user-trash"},
        // Annotation editor: tools and buttons.
        {"arrow.up.right", {}},
        {"rectangle", {}},
        {"textformat", "format-text-plaintext"},
        {"eye.slash", "view-conceal"},
        {"arrow.uturn.backward", "edit-undo"},
        {"square.and.arrow.down", "document-save"},
        // Shelf and pinned shots.
        {"xmark", "window-close"},
        {"xmark.circle.fill", {}},
        {"arrow.down.doc", {}},
        // Update banner and page, guidance panel, action list.
        {"arrow.down.circle", {}},
        {"arrow.down.circle.fill", {}},
        {"arrow.down.to.line", "folder-download"},
        {"arrow.triangle.2.circlepath", "media-playlist-repeat"},
        {"arrow.clockwise", "view-refresh"},
        {"clock", "preferences-system-time"},
        {"calendar", "x-office-calendar"},
        // The sibling applications and their actions.
        {"folder", "folder"},
        {"folder.fill", "folder"},
        {"photo.fill", "image-x-generic"},
        {"capsule.fill", {}},
        {"doc.richtext", "x-office-document"},
        {"doc.richtext.fill", "x-office-document"},
        {"photo.stack", {}},
        {"photo.stack.fill", {}},
        {"chart.pie", {}},
        {"chart.pie.fill", {}},
        {"record.circle", "radio-checked"},
        {"record.circle.fill", "media-record"},
        {"stop.circle", {}},
        {"arrow.down.right.and.arrow.up.left", "view-restore"},
        {"arrow.down.right.and.arrow.up.left.circle.fill", {}},
        {"display.2", "video-joined-displays"},
        {"doc.badge.plus", "document-new"},
        {"text.viewfinder", {}},
        {"square.on.square.dashed", "edit-select-all"},
        {"eye", "view-reveal"},
    };
    return names;
}

// The symbol goes into the resource path as it stands, dots included: "lock.shield" gives
// ":/icons/lock.shield.svg".
QString ownFile(const QString& symbol)
{
    return QStringLiteral(":/icons/%1.svg").arg(symbol);
}

// Runs its body once, at the first symbol that needs a theme; symbols with an SVG of our own never
// get here.
void useInstalledTheme()
{
    // Outside a desktop session Qt has no theme of its own: look in the
    // freedesktop theme the program installs with.
    static const bool done = [] {
        // Some platform plugins (offscreen) look only in the resources.
        QStringList paths = QIcon::themeSearchPaths();
        for (const QString& dir : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                                            QStringLiteral("icons"), QStandardPaths::LocateDirectory)) {
            // Added at the end and only once, so the paths Qt already had keep their precedence.
            if (!paths.contains(dir))
                paths.append(dir);
        }
        QIcon::setThemeSearchPaths(paths);
        const QString theme = QIcon::themeName();
        // "hicolor" is the freedesktop fallback theme, which counts here as having none; a theme
        // the desktop did set is left alone.
        if (theme.isEmpty() || theme == QLatin1String("hicolor"))
            QIcon::setThemeName(QStringLiteral("Adwaita"));
        return true;
    }();
    Q_UNUSED(done);
}

// The symbol as drawn, before it is made a template.
QIcon sourceIcon(const QString& symbol)
{
    // For "trash" the table gives "user-trash": "user-trash-symbolic" is used if the theme has it,
    // else "user-trash". A null icon comes back when neither is found.
    const auto it = table().constFind(symbol);
    if (it == table().cend())
        return {};
    // The file is checked first because a QIcon made from a missing file is not null, and icon()
    // relies on isNull() to notice that there is nothing to draw.
    if (it->isEmpty())
        return QFile::exists(ownFile(symbol)) ? QIcon(ownFile(symbol)) : QIcon();
    useInstalledTheme();
    // The symbolic form first: themes keep full-colour pictures under the
    // plain name, which drawn in one colour become shapeless blots.
    const QString symbolic = *it + QStringLiteral("-symbolic");
    if (QIcon::hasThemeIcon(symbolic))
        return QIcon::fromTheme(symbolic);
    return QIcon::fromTheme(*it);
}

// Draws the source icon's shape in the palette's text colour for the mode.
class TemplateEngine final : public QIconEngine {
public:
    TemplateEngine(const QIcon& source, const QString& symbol)
        : m_source(source)
        , m_symbol(symbol)
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // `rect` is in logical pixels, so the device's ratio has to be passed on for a sharp
        // result: a 16×16 rect at ratio 2 asks for up to 32×32 device pixels.
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QPixmap pm = scaledPixmap(rect.size(), mode, state, dpr);
        painter->drawPixmap(rect, pm);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // Both paint() and pixmap() end here, so this is the one place where the colour is applied. A
    // null shape is passed back as it is.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // Always the Normal shape, whatever mode was asked for: the mode shows through the colour
        // alone, and a source already greyed for Disabled would be altered twice. The state is
        // passed on, since it may select another drawing.
        QPixmap shape = m_source.pixmap(size, scale, QIcon::Normal, state);
        if (shape.isNull())
            return shape;
        // The recolouring needs an alpha channel to read the shape from, which the source's own
        // format may lack.
        QImage image = shape.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        {
            // The inner block ends the painter before the image is turned into a pixmap.
            QPainter p(&image);
            // SourceIn keeps the alpha of what is already there and replaces its colour: with an
            // opaque text colour, a clear pixel stays clear and an edge pixel of alpha 128 becomes
            // the text colour at alpha 128, so edges stay smooth.
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(image.rect(), colour(mode));
        }
        QPixmap out = QPixmap::fromImage(image);
        // The ratio is the shape's own rather than `scale`, because the source may return fewer
        // pixels than asked for; this keeps its logical size.
        out.setDevicePixelRatio(shape.devicePixelRatio());
        return out;
    }

    // Recolouring changes no dimensions, so size questions go straight to the source.
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_source.actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return m_source.availableSizes(mode, state);
    }
    QString iconName() override { return m_symbol; }
    bool isNull() override { return m_source.isNull(); }
    QString key() const override { return QStringLiteral("quillo-symbol"); }
    // QIcon clones its engine when a shared copy is about to be changed; the source icon is
    // implicitly shared, so this copies no pictures.
    QIconEngine* clone() const override { return new TemplateEngine(m_source, m_symbol); }

private:
    // Reads the palette at each call instead of storing a colour, so an icon made before a switch
    // to a dark palette is still drawn right after it. Normal and Active share the default branch.
    static QColor colour(QIcon::Mode mode)
    {
        const QPalette palette = QGuiApplication::palette();
        switch (mode) {
        case QIcon::Disabled:
            return palette.color(QPalette::Disabled, QPalette::WindowText);
        case QIcon::Selected:
            return palette.color(QPalette::Active, QPalette::HighlightedText);
        default:
            return palette.color(QPalette::Active, QPalette::WindowText);
        }
    }

    QIcon m_source;
    QString m_symbol;
};

} // namespace

QString themeName(const QString& symbol)
{
    return table().value(symbol);
}

// Tells our own symbols from unknown ones, for both of which themeName() is empty. It goes by the
// table alone and does not check that the SVG exists.
bool isOwn(const QString& symbol)
{
    const auto it = table().constFind(symbol);
    return it != table().cend() && it->isEmpty();
}

QStringList known()
{
    // A hash has no fixed order, so callers must not count on one.
    return table().keys();
}

QIcon icon(const QString& symbol)
{
    const QIcon source = sourceIcon(symbol);
    if (source.isNull())
        return {};
    // The QIcon takes ownership of the engine.
    return QIcon(new TemplateEngine(source, symbol));
}

QIcon trayIcon(const QString& symbol)
{
    // The table is not asked here, so a tray drawing works even for a symbol it lacks. The SVG
    // keeps its own colours because no TemplateEngine is put around it.
    const QString tray = QStringLiteral(":/icons/tray/%1.svg").arg(symbol);
    if (QFile::exists(tray))
        return QIcon(tray);
    return icon(symbol);
}

} // namespace Symbols
