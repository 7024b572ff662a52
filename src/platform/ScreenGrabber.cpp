#include "platform/ScreenGrabber.h"

#include "platform/X11.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QtGui/private/qhighdpiscaling_p.h>
#include <qpa/qplatformscreen.h>
#include <xcb/composite.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <memory>

namespace {

struct FreeDeleter {
    void operator()(void* p) const { free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// Texts are keys of the program's translations; the caller shows them.
const char* const kNoScreen = QT_TRANSLATE_NOOP("Quillo", "Ekran okunamadı");
const char* const kNoWindow = QT_TRANSLATE_NOOP("Quillo", "Pencere okunamadı");
const char* const kNoList = QT_TRANSLATE_NOOP("Quillo", "Pencere listesi alınamadı");

QList<uint32_t> cardinals(xcb_connection_t* c, uint32_t window, uint32_t property, uint32_t type, bool* present = nullptr)
{
    QList<uint32_t> values;
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 4096), nullptr));
    if (present)
        *present = reply && reply->type != XCB_NONE;
    if (!reply || reply->format != 32)
        return values;
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i)
        values.append(data[i]);
    return values;
}

QString textProperty(xcb_connection_t* c, uint32_t window, uint32_t property, uint32_t type)
{
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 1024), nullptr));
    if (!reply || reply->format != 8)
        return {};
    const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return QString::fromUtf8(data, xcb_get_property_value_length(reply.get()));
}

// Global native (device) pixels to device-independent pixels, by the screen
// that holds the rectangle's centre.
QRect toLogical(const QRect& native)
{
    const auto screens = QGuiApplication::screens();
    for (QScreen* screen : screens) {
        if (screen->handle() && screen->handle()->geometry().contains(native.center()))
            return QHighDpi::fromNativePixels(native, screen);
    }
    if (QScreen* primary = QGuiApplication::primaryScreen())
        return QHighDpi::fromNativePixels(native, primary);
    return native;
}

QRect toNative(const QRect& logical, QScreen** holder)
{
    const auto screens = QGuiApplication::screens();
    QScreen* found = QGuiApplication::screenAt(logical.center());
    if (!found)
        found = QGuiApplication::primaryScreen();
    *holder = found;
    Q_UNUSED(screens);
    return found ? QHighDpi::toNativePixels(logical, found) : logical;
}

// The frame of a client window: its area on the root, widened by the frame
// the window manager draws around it.
std::optional<QRect> frameOf(xcb_connection_t* c, uint32_t window, uint32_t root)
{
    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    Reply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr));
    if (!geometry || !origin)
        return std::nullopt;
    QRect r(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    const QList<uint32_t> extents = cardinals(c, window, X11::atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
    if (extents.size() == 4)
        r.adjust(-int(extents[0]), -int(extents[2]), int(extents[1]), int(extents[3]));
    return r;
}

// The child of the root that holds `window` (the window manager's frame).
uint32_t topLevelOf(xcb_connection_t* c, uint32_t window, uint32_t root)
{
    uint32_t current = window;
    for (int depth = 0; depth < 16; ++depth) {
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, current), nullptr));
        if (!tree || tree->parent == XCB_NONE || tree->parent == root)
            return current;
        current = tree->parent;
    }
    return window;
}

bool viewable(xcb_connection_t* c, uint32_t window, bool* overrideRedirect = nullptr)
{
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    if (overrideRedirect)
        *overrideRedirect = attributes && attributes->override_redirect;
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// The root of the only X screen of `c` when its pixels at `native` (device
// pixels on the root) can be read as they are: plain 24-bit TrueColor at 32
// bits a pixel in this machine's byte order, `native` inside it. Null
// otherwise (several X screens, another depth or format: Qt knows those).
const xcb_screen_t* plainRoot(xcb_connection_t* c, const QRect& native)
{
    if (!c || native.isEmpty())
        return nullptr;
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t roots = xcb_setup_roots_iterator(setup);
    if (roots.rem != 1 || roots.data->root_depth != 24)
        return nullptr;
    const xcb_screen_t* root = roots.data;
    bool wide = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        wide = wide || (f.data->depth == 24 && f.data->bits_per_pixel == 32);
    const bool ourOrder = (setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) == (Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
    bool plain = false;
    for (auto d = xcb_screen_allowed_depths_iterator(root); d.rem; xcb_depth_next(&d)) {
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
            if (v.data->visual_id == root->root_visual)
                plain = v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xff0000
                        && v.data->green_mask == 0xff00 && v.data->blue_mask == 0xff;
        }
    }
    if (!wide || !ourOrder || !plain || native.left() < 0 || native.top() < 0
        || native.right() >= root->width_in_pixels || native.bottom() >= root->height_in_pixels)
        return nullptr;
    return root;
}

// A get-image reply of `width` x `height` pixels as an RGB32 image that lives
// in the reply itself (no copy); null, and the reply freed, when it is short.
QImage imageOfReply(xcb_get_image_reply_t* reply, int width, int height)
{
    const qsizetype pixels = qsizetype(width) * height;
    if (!reply || xcb_get_image_data_length(reply) < pixels * 4) {
        free(reply);
        return {};
    }
    // The server leaves the fourth byte as it likes; RGB32 wants it 0xff.
    auto* data = reinterpret_cast<uint32_t*>(xcb_get_image_data(reply));
    for (qsizetype i = 0; i < pixels; ++i)
        data[i] |= 0xff000000u;
    return QImage(reinterpret_cast<uchar*>(data), width, height, width * 4, QImage::Format_RGB32, free, reply);
}

// The root window's pixels at `native` (device pixels on the root), as an
// RGB32 image that lives in the server's reply itself: a screen-sized shot
// is then in memory once instead of twice, and is not copied. Null when the
// root cannot be read so (plainRoot()) or the read fails; the caller then
// reads through Qt.
QImage rootPixels(const QRect& native)
{
    xcb_connection_t* c = X11::connection();
    const xcb_screen_t* root = plainRoot(c, native);
    if (!root)
        return {};
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root->root, int16_t(native.x()), int16_t(native.y()),
                      uint16_t(native.width()), uint16_t(native.height()), ~0u),
        nullptr);
    return imageOfReply(reply, native.width(), native.height());
}

// A connection of the shots' own, opened at the first banded shot and kept:
// Qt's own connection has a thread that reads every answer as soon as it
// arrives, which would bring all the bands into memory at once.
class BandConnection {
public:
    ~BandConnection() { xcb_disconnect(m_c); }
    static std::shared_ptr<BandConnection> shared()
    {
        static std::shared_ptr<BandConnection> current;
        if (!current || xcb_connection_has_error(current->m_c)) {
            current.reset();
            xcb_connection_t* c = xcb_connect(nullptr, nullptr);
            if (xcb_connection_has_error(c)) {
                xcb_disconnect(c);
                return nullptr;
            }
            current.reset(new BandConnection(c));
        }
        return current;
    }
    xcb_connection_t* get() const { return m_c; }

private:
    explicit BandConnection(xcb_connection_t* c)
        : m_c(c)
    {
    }
    xcb_connection_t* m_c;
};

class X11ScreenBands final : public ScreenBands {
public:
    X11ScreenBands(std::shared_ptr<BandConnection> connection, QSize size, int rows)
        : m_connection(std::move(connection))
        , m_size(size)
        , m_rows(rows)
    {
        const QImage probe(1, 1, QImage::Format_RGB32);
        m_dpmX = probe.dotsPerMeterX();
        m_dpmY = probe.dotsPerMeterY();
    }
    ~X11ScreenBands() override
    {
        for (qsizetype i = m_next; i < m_cookies.size(); ++i)
            xcb_discard_reply(m_connection->get(), m_cookies.at(i).sequence);
    }
    QSize size() const override { return m_size; }
    int dotsPerMeterX() const override { return m_dpmX; }
    int dotsPerMeterY() const override { return m_dpmY; }
    QImage next() override
    {
        if (m_next >= m_cookies.size())
            return {};
        const int top = int(m_next) * m_rows;
        const int height = std::min(m_rows, m_size.height() - top);
        xcb_get_image_reply_t* reply = xcb_get_image_reply(m_connection->get(), m_cookies.at(m_next++), nullptr);
        QImage band = imageOfReply(reply, m_size.width(), height);
        if (band.isNull())
            m_next = m_cookies.size(); // nothing after a failed band is of use
        return band;
    }

    // Asks for every band at once with the server grabbed, so no other
    // client draws between two of them, and returns when the grab holds:
    // from then on, whatever this program does to its own windows (on Qt's
    // connection) comes after the pixels were read.
    bool request(const xcb_screen_t* root, const QRect& native)
    {
        xcb_connection_t* c = m_connection->get();
        xcb_grab_server(c);
        const xcb_get_input_focus_cookie_t held = xcb_get_input_focus(c);
        for (int top = 0; top < m_size.height(); top += m_rows) {
            const int height = std::min(m_rows, m_size.height() - top);
            m_cookies.append(xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root->root, int16_t(native.x()),
                                           int16_t(native.y() + top), uint16_t(native.width()), uint16_t(height),
                                           ~0u));
        }
        xcb_ungrab_server(c);
        xcb_flush(c);
        Reply<xcb_get_input_focus_reply_t> reply(xcb_get_input_focus_reply(c, held, nullptr));
        return reply != nullptr;
    }

private:
    std::shared_ptr<BandConnection> m_connection;
    QSize m_size;
    int m_rows;
    int m_dpmX = 0;
    int m_dpmY = 0;
    QList<xcb_get_image_cookie_t> m_cookies;
    qsizetype m_next = 0;
};

class X11ScreenGrabber final : public ScreenGrabber {
public:
    QImage grabScreen(QScreen* screen, const QRect& pixels, const QSize& outputSize, QString* error) override
    {
        if (!screen || !screen->handle() || pixels.isEmpty() || outputSize.isEmpty()) {
            *error = QString::fromUtf8(kNoScreen);
            return {};
        }
        // Straight from the root window where its format allows (no second
        // copy of a screen-sized shot); else through the platform screen.
        // Both read in device pixels from the screen's own corner, free of the
        // rounding that points at a fractional scale bring.
        QImage image = rootPixels(pixels.translated(screen->handle()->geometry().topLeft()));
        if (image.isNull())
            image = screen->handle()->grabWindow(0, pixels.x(), pixels.y(), pixels.width(), pixels.height()).toImage();
        return scaledTo(image, outputSize, error);
    }

    std::shared_ptr<ScreenBands> requestBands(QScreen* screen, const QRect& pixels) override
    {
        // Only where Qt's own screen reading would not be needed either.
        if (!screen || !screen->handle() || pixels.isEmpty() || !X11::connection())
            return nullptr;
        const QRect native = pixels.translated(screen->handle()->geometry().topLeft());
        std::shared_ptr<BandConnection> connection = BandConnection::shared();
        const xcb_screen_t* root = connection ? plainRoot(connection->get(), native) : nullptr;
        // The same server as the program's windows: the same root.
        if (!root || root->root != X11::rootWindow())
            return nullptr;
        // About a quarter of a megabyte a band.
        const int rows = std::clamp(256 * 1024 / (native.width() * 4), 16, 256);
        auto bands = std::make_shared<X11ScreenBands>(std::move(connection), native.size(), rows);
        if (!bands->request(root, native))
            return nullptr;
        return bands;
    }

    QList<GrabbedWindow> windows(qint64 ownPid, QString* error) override
    {
        QList<GrabbedWindow> result;
        xcb_connection_t* c = X11::connection();
        const uint32_t root = X11::rootWindow();
        if (!c || !root) {
            *error = QString::fromUtf8(kNoList);
            return result;
        }
        const uint32_t pidAtom = X11::atom("_NET_WM_PID");
        bool managed = false;
        const QList<uint32_t> stacking =
            cardinals(c, root, X11::atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW, &managed);
        if (managed) {
            const uint32_t typeAtom = X11::atom("_NET_WM_WINDOW_TYPE");
            const uint32_t normal = X11::atom("_NET_WM_WINDOW_TYPE_NORMAL");
            const uint32_t dialog = X11::atom("_NET_WM_WINDOW_TYPE_DIALOG");
            const uint32_t hidden = X11::atom("_NET_WM_STATE_HIDDEN");
            // The list runs bottom to top; callers want the topmost first.
            for (auto it = stacking.crbegin(); it != stacking.crend(); ++it) {
                const uint32_t w = *it;
                const QList<uint32_t> pid = cardinals(c, w, pidAtom, XCB_ATOM_CARDINAL);
                if (!pid.isEmpty() && qint64(pid.first()) == ownPid)
                    continue;
                bool typed = false;
                const QList<uint32_t> types = cardinals(c, w, typeAtom, XCB_ATOM_ATOM, &typed);
                if (typed && !types.contains(normal) && !types.contains(dialog))
                    continue;
                if (cardinals(c, w, X11::atom("_NET_WM_STATE"), XCB_ATOM_ATOM).contains(hidden))
                    continue;
                if (!viewable(c, w))
                    continue;
                const auto frame = frameOf(c, w, root);
                if (!frame)
                    continue;
                GrabbedWindow g;
                g.id = topLevelOf(c, w, root);
                g.frame = toLogical(*frame);
                g.pixels = *frame;
                g.pid = pid.isEmpty() ? 0 : pid.first();
                g.title = textProperty(c, w, X11::atom("_NET_WM_NAME"), X11::atom("UTF8_STRING"));
                if (g.title.isEmpty())
                    g.title = textProperty(c, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
                result.append(g);
            }
            return result;
        }

        // No window manager: the mapped children of the root, topmost first.
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
        if (!tree) {
            *error = QString::fromUtf8(kNoList);
            return result;
        }
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = xcb_query_tree_children_length(tree.get()) - 1; i >= 0; --i) {
            const uint32_t w = children[i];
            bool overrideRedirect = false;
            if (!viewable(c, w, &overrideRedirect) || overrideRedirect)
                continue;
            const QList<uint32_t> pid = cardinals(c, w, pidAtom, XCB_ATOM_CARDINAL);
            if (!pid.isEmpty() && qint64(pid.first()) == ownPid)
                continue;
            const auto frame = frameOf(c, w, root);
            if (!frame)
                continue;
            GrabbedWindow g;
            g.id = w;
            g.frame = toLogical(*frame);
            g.pixels = *frame;
            g.pid = pid.isEmpty() ? 0 : pid.first();
            g.title = textProperty(c, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
            result.append(g);
        }
        return result;
    }

    QImage grabWindow(const GrabbedWindow& window, double* scale, QString* error) override
    {
        QScreen* holder = nullptr;
        const QRect pixels = window.pixels.isEmpty() ? toNative(window.frame, &holder) : window.pixels;
        const QList<QScreen*> screens = QGuiApplication::screens();
        QList<QRect> areas;
        for (QScreen* s : screens)
            areas.append(s->handle() ? s->handle()->geometry() : QRect());
        const int most = mostlyOn(areas, pixels);
        QScreen* screen = most >= 0 ? screens.at(most) : QGuiApplication::primaryScreen();
        xcb_connection_t* c = X11::connection();
        if (!screen || !screen->handle() || !c) {
            *error = QString::fromUtf8(kNoWindow);
            return {};
        }
        *scale = screen->devicePixelRatio();
        if (compositing()) {
            QImage own = offscreenContents(window.id);
            if (!own.isNull())
                return own;
        }
        // A crop of the root at the window's frame, across every monitor of
        // the X screen; whatever lies above the window shows in it too. Only
        // the part on the X screen has pixels to read: the rest is cut off,
        // not stretched into the frame's size.
        Reply<xcb_get_geometry_reply_t> root(xcb_get_geometry_reply(c, xcb_get_geometry(c, X11::rootWindow()), nullptr));
        const QRect visible = root ? pixels & QRect(0, 0, root->width, root->height) : QRect();
        if (visible.isEmpty()) {
            *error = QString::fromUtf8(kNoWindow);
            return {};
        }
        QImage image = scaledTo(screen->handle()->grabWindow(X11::rootWindow(), visible.x(), visible.y(),
                                                             visible.width(), visible.height()),
                                visible.size(), error);
        if (image.isNull())
            *error = QString::fromUtf8(kNoWindow);
        return image;
    }

    bool compositing() override
    {
        xcb_connection_t* c = X11::connection();
        if (!c)
            return true; // nothing to freeze without X11 (offscreen, Wayland)
        const uint32_t selection = X11::atom("_NET_WM_CM_S0");
        Reply<xcb_get_selection_owner_reply_t> owner(
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
        return owner && owner->owner != XCB_NONE;
    }

private:
    static QImage scaledTo(const QPixmap& pixmap, const QSize& outputSize, QString* error)
    {
        return scaledTo(pixmap.toImage(), outputSize, error);
    }

    static QImage scaledTo(QImage image, const QSize& outputSize, QString* error)
    {
        if (image.isNull()) {
            *error = QString::fromUtf8(kNoScreen);
            return {};
        }
        image.setDevicePixelRatio(1);
        if (image.size() != outputSize)
            image = image.scaled(outputSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return image;
    }

    // The window's own pixels, which a compositing manager keeps off-screen
    // even where other windows cover it.
    QImage offscreenContents(uint32_t window)
    {
        xcb_connection_t* c = X11::connection();
        if (!c || !window || !X11::hasExtension("Composite"))
            return {};
        Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
        if (!geometry || (geometry->depth != 24 && geometry->depth != 32))
            return {};
        const int w = geometry->width + 2 * geometry->border_width;
        const int h = geometry->height + 2 * geometry->border_width;
        const uint32_t pixmap = xcb_generate_id(c);
        xcb_void_cookie_t named = xcb_composite_name_window_pixmap_checked(c, window, pixmap);
        if (Reply<xcb_generic_error_t> failed{xcb_request_check(c, named)})
            return {};
        Reply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, 0, 0, uint16_t(w), uint16_t(h), ~0u), nullptr));
        xcb_free_pixmap(c, pixmap);
        if (!reply || xcb_get_image_data_length(reply.get()) < w * h * 4)
            return {};
        const QImage::Format format =
            geometry->depth == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
        return QImage(xcb_get_image_data(reply.get()), w, h, w * 4, format).copy();
    }
};

ScreenGrabber* g_installed = nullptr;

} // namespace

std::shared_ptr<ScreenBands> ScreenGrabber::requestBands(QScreen*, const QRect&)
{
    return nullptr;
}

ScreenGrabber& ScreenGrabber::shared()
{
    if (g_installed)
        return *g_installed;
    static X11ScreenGrabber real;
    return real;
}

void ScreenGrabber::setShared(ScreenGrabber* grabber)
{
    g_installed = grabber;
}

QRect ScreenGrabber::pixelGeometry(QScreen* screen)
{
    if (!screen || !screen->handle())
        return {};
    // Qt's points of a scaled screen are the platform's pixels divided by
    // its factor; the platform's own ratio is 1 on X11 and above on others.
    const QRect native = screen->handle()->geometry();
    const qreal ratio = screen->handle()->devicePixelRatio();
    return QRect(native.topLeft() * ratio, native.size() * ratio);
}

int ScreenGrabber::mostlyOn(const QList<QRect>& screens, const QRect& frame)
{
    int best = -1;
    qint64 bestArea = 0;
    for (int i = 0; i < screens.size(); ++i) {
        const QRect common = screens.at(i) & frame;
        const qint64 area = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
        if (area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    return best;
}
