// tuk_grab_window: writes what the X server shows of a top-level window as a PNG, so a test can
// look at the real program's pixels.
//
//   tuk_grab_window TITLE OUT.png   0 written, 2 no such window, 3 no display, 4 write failed
// Qt first: Xlib defines macros (Status, CursorShape) that Qt's own headers use as names.
#include <QImage>

#include "tools/XTopLevel.h"

#include <bit>
#include <cstdio>

namespace {

// One 8-bit channel of a TrueColor pixel (Xvfb's 24-bit visual).
int Channel(unsigned long pixel, unsigned long mask)
{
    return static_cast<int>(((pixel & mask) >> std::countr_zero(mask)) & 0xFF);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s TITLE OUT.png\n", argv[0]);
        return 64;
    }
    Display *display = tuk::test::OpenDisplay();
    if (!display) {
        std::fprintf(stderr, "cannot open display\n");
        return 3;
    }
    const std::optional<Window> window = tuk::test::FindTopLevel(display, argv[1]);
    XWindowAttributes attributes {};
    if (!window || !XGetWindowAttributes(display, *window, &attributes)) {
        XCloseDisplay(display);
        return 2;
    }
    XImage *pixels = XGetImage(display, *window, 0, 0, attributes.width, attributes.height,
                               AllPlanes, ZPixmap);
    if (!pixels) {
        XCloseDisplay(display);
        return 2;
    }
    QImage image(attributes.width, attributes.height, QImage::Format_RGB32);
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x) {
            const unsigned long pixel = XGetPixel(pixels, x, y);
            image.setPixel(x, y,
                           qRgb(Channel(pixel, pixels->red_mask),
                                Channel(pixel, pixels->green_mask),
                                Channel(pixel, pixels->blue_mask)));
        }
    XDestroyImage(pixels);
    XCloseDisplay(display);
    return image.save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 4;
}
