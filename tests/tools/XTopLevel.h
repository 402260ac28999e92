// Finds a mapped top-level window on the X display by its title, the way a window manager or a
// desktop tool sees it: _NET_WM_NAME (UTF-8) first, else the legacy WM_NAME.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <optional>
#include <string>

namespace tuk::test {

// The display named by DISPLAY, or null. Other clients create and destroy windows of their own
// (tool tips, drag icons) while the tools walk the tree, so a request about a window that has
// just gone is answered with an error: the call then fails and the tool carries on instead of
// being ended by Xlib's default handler.
inline Display *OpenDisplay()
{
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    return XOpenDisplay(nullptr);
}

inline std::optional<std::string> WindowTitle(Display *display, Window window)
{
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count,
                           &remaining, &data)
            == Success
        && data) {
        std::string title(reinterpret_cast<const char *>(data), count);
        XFree(data);
        if (type == utf8)
            return title;
    }
    XTextProperty text {};
    if (XGetWMName(display, window, &text) && text.value) {
        std::string title(reinterpret_cast<const char *>(text.value), text.nitems);
        XFree(text.value);
        return title;
    }
    return std::nullopt;
}

// A viewable child of the root window (or, under a reparenting window manager, a client inside
// one) whose title is exactly `title`.
inline std::optional<Window> FindTopLevel(Display *display, const std::string &title)
{
    const Window root = DefaultRootWindow(display);
    Window rootReturn = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count))
        return std::nullopt;
    std::optional<Window> found;
    for (unsigned int i = count; i-- > 0 && !found;) {
        XWindowAttributes attributes {};
        if (!XGetWindowAttributes(display, children[i], &attributes)
            || attributes.map_state != IsViewable)
            continue;
        if (WindowTitle(display, children[i]) == title) {
            found = children[i];
            continue;
        }
        // A window manager's frame holds the client one level down.
        Window frameRoot = 0;
        Window frameParent = 0;
        Window *clients = nullptr;
        unsigned int clientCount = 0;
        if (XQueryTree(display, children[i], &frameRoot, &frameParent, &clients, &clientCount)) {
            for (unsigned int j = 0; j < clientCount && !found; ++j)
                if (WindowTitle(display, clients[j]) == title)
                    found = clients[j];
            if (clients)
                XFree(clients);
        }
    }
    if (children)
        XFree(children);
    return found;
}

} // namespace tuk::test
