// tuk_click_window: clicks the left mouse button at a point of a top-level window, as a pointer
// would: the pointer moves there, then the button goes down and up, each an X event sent to the
// window (the test's X server has no input devices to drive).
//
//   tuk_click_window TITLE X Y     0 clicked, 2 no such window, 3 no display
//
// X and Y are relative to the window's top-left corner.
#include "tools/XTopLevel.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Send(Display *display, Window window, int type, int x, int y, int rootX, int rootY,
          unsigned int state)
{
    XEvent event {};
    if (type == MotionNotify) {
        event.xmotion = {};
        event.xmotion.type = MotionNotify;
        event.xmotion.window = window;
        event.xmotion.root = DefaultRootWindow(display);
        event.xmotion.x = x;
        event.xmotion.y = y;
        event.xmotion.x_root = rootX;
        event.xmotion.y_root = rootY;
        event.xmotion.same_screen = True;
        event.xmotion.time = CurrentTime;
    } else {
        event.xbutton.type = type;
        event.xbutton.window = window;
        event.xbutton.root = DefaultRootWindow(display);
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.x_root = rootX;
        event.xbutton.y_root = rootY;
        event.xbutton.button = Button1;
        event.xbutton.state = state;
        event.xbutton.same_screen = True;
        event.xbutton.time = CurrentTime;
    }
    const long mask = type == MotionNotify ? PointerMotionMask
        : type == ButtonPress              ? ButtonPressMask
                                           : ButtonReleaseMask;
    XSendEvent(display, window, True, mask, &event);
    XSync(display, False);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s TITLE X Y\n", argv[0]);
        return 64;
    }
    const int x = std::atoi(argv[2]);
    const int y = std::atoi(argv[3]);
    Display *display = tuk::test::OpenDisplay();
    if (!display) {
        std::fprintf(stderr, "cannot open display\n");
        return 3;
    }
    const std::optional<Window> window = tuk::test::FindTopLevel(display, argv[1]);
    if (!window) {
        XCloseDisplay(display);
        return 2;
    }
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display, *window, DefaultRootWindow(display), x, y, &rootX, &rootY,
                          &child);
    Send(display, *window, MotionNotify, x, y, rootX, rootY, 0);
    Send(display, *window, ButtonPress, x, y, rootX, rootY, 0);
    Send(display, *window, ButtonRelease, x, y, rootX, rootY, Button1Mask);
    XCloseDisplay(display);
    return 0;
}
