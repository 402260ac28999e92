// tuk_send_delete_window: asks a top-level window to close exactly as a window manager does
// when the user clicks its close box — a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW.
//
//   tuk_send_delete_window TITLE          sends the request; 0 sent, 2 no such window
//   tuk_send_delete_window --find TITLE   0 when a mapped window has that title, else 2
//
// Both print the window as "0xID X Y WIDTH HEIGHT" (position on the root window).
//
// The display comes from DISPLAY; 3 when it cannot be opened.
#include "tools/XTopLevel.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char **argv)
{
    const bool findOnly = argc == 3 && std::strcmp(argv[1], "--find") == 0;
    if (argc != 2 && !findOnly) {
        std::fprintf(stderr, "usage: %s [--find] TITLE\n", argv[0]);
        return 64;
    }
    const std::string title = argv[argc - 1];
    Display *display = tuk::test::OpenDisplay();
    if (!display) {
        std::fprintf(stderr, "cannot open display\n");
        return 3;
    }
    const std::optional<Window> window = tuk::test::FindTopLevel(display, title);
    if (!window) {
        XCloseDisplay(display);
        return 2;
    }
    // Where the window is, read before the request: once asked, the window may be gone.
    XWindowAttributes attributes {};
    XGetWindowAttributes(display, *window, &attributes);
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(display, *window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    if (!findOnly) {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = *window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0]
            = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, *window, False, NoEventMask, &event);
        XSync(display, False);
    }
    std::printf("0x%lx %d %d %d %d\n", *window, x, y, attributes.width, attributes.height);
    XCloseDisplay(display);
    return 0;
}
