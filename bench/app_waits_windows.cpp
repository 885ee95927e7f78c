/*
 * Finds top-level windows by exact title and can ask one to close. Both public functions share one
 * walk over the root window's direct children: the check needs only its count, while the close
 * keeps the last window it was handed and sends that one a message. No state outlives a call, as
 * each opens its own X connection and drops it on return.
 */
#include "app_waits_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <functional>
#include <memory>

namespace appwaits {

namespace {

using Connection = std::unique_ptr<Display, decltype(&XCloseDisplay)>;

// Calls the function for each mapped child of the root whose title is the one given.
int forEachWindow(Display *display, const QString &title, const std::function<void(Window)> &act)
{
    Window root = 0, parent = 0;
    Window *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    int found = 0;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes)
            || attributes.map_state != IsViewable)
            continue;
        XTextProperty name;
        if (!XGetWMName(display, children[i], &name) || !name.value)
            continue;
        const QString text
            = QString::fromUtf8(reinterpret_cast<const char *>(name.value), int(name.nitems));
        // The text is Qt's own copy by now, so the buffer can go before a mismatch skips to the
        // next window.
        XFree(name.value);
        if (text != title)
            continue;
        ++found;
        act(children[i]);
    }
    if (children)
        XFree(children);
    return found;
}

} // namespace

bool windowShown(const QString &display, const QString &title)
{
    // A display that can't be opened leaves the pointer null: unique_ptr then skips XCloseDisplay,
    // and the test below skips the walk.
    Connection connection(XOpenDisplay(display.toLatin1().constData()), &XCloseDisplay);
    return connection && forEachWindow(connection.get(), title, [](Window) {}) > 0;
}

bool closeTopWindow(const QString &display, const QString &title)
{
    Connection connection(XOpenDisplay(display.toLatin1().constData()), &XCloseDisplay);
    if (!connection)
        return false;
    Display *x = connection.get();
    const Atom protocols = XInternAtom(x, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(x, "WM_DELETE_WINDOW", False);
    // Children come bottom to top: the last of the title is the topmost.
    Window top = 0;
    forEachWindow(x, title, [&](Window window) { top = window; });
    if (!top)
        return false;
    {
        const Window window = top;
        XEvent event = {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(deleteWindow);
        event.xclient.data.l[1] = CurrentTime;
        // With an empty event mask the server delivers to the client that created the window,
        // whatever events it selected.
        XSendEvent(x, window, False, NoEventMask, &event);
    }
    XFlush(x);
    // True means the request was sent; the window may still be open.
    return true;
}

} // namespace appwaits
