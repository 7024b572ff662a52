// Another X client that puts an ordinary busy desktop (DesktopPicture.h) on
// the screen for the whole-program benchmarks, so their shots are not of an
// empty black root window. It sets the picture as the root window's
// background and exits, as a wallpaper setter does: nothing of it stays on
// screen as a window, so it changes no window list.
//   desktop_backdrop [--save file.png]
#include "DesktopPicture.h"

#include <QGuiApplication>
#include <QScreen>
#include <xcb/xcb.h>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QImage picture = DesktopPicture::draw();
    if (argc == 3 && std::strcmp(argv[1], "--save") == 0)
        return picture.save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;

    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "desktop_backdrop: no X display\n");
        return 1;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    xcb_screen_t* screen = it.data;
    if (screen->root_depth != 24) {
        std::fprintf(stderr, "desktop_backdrop: needs a 24-bit screen\n");
        return 1;
    }
    const QImage scaled = picture.scaled(screen->width_in_pixels, screen->height_in_pixels, Qt::IgnoreAspectRatio,
                                         Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_RGB32);
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, 24, pixmap, screen->root, uint16_t(scaled.width()), uint16_t(scaled.height()));
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pixmap, 0, nullptr);
    // Row bands, each well under the request size limit.
    const int bandRows = qMax(1, int((xcb_get_maximum_request_length(c) * 4 - 64) / uint32_t(scaled.bytesPerLine())));
    for (int y = 0; y < scaled.height(); y += bandRows) {
        const int rows = qMin(bandRows, scaled.height() - y);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, uint16_t(scaled.width()), uint16_t(rows), 0,
                      int16_t(y), 0, 24, uint32_t(scaled.bytesPerLine() * rows), scaled.constScanLine(y));
    }
    const uint32_t background = pixmap;
    xcb_change_window_attributes(c, screen->root, XCB_CW_BACK_PIXMAP, &background);
    xcb_clear_area(c, 0, screen->root, 0, 0, 0, 0);
    // The pixmap must outlive this client: keep what it made.
    xcb_set_close_down_mode(c, XCB_CLOSE_DOWN_RETAIN_PERMANENT);
    xcb_free_gc(c, gc);
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_disconnect(c);
    return 0;
}
