#pragma once

// What a test's own X client sees of a window being brought forward: the input focus, and the
// _NET_ACTIVE_WINDOW requests sent to the root window (a client receives them once it selects
// SubstructureNotifyMask or SubstructureRedirectMask there, as a window manager does).
// Header-only; include it after the Qt headers (Xlib's macros clash with them).

#include <QList>

#include <X11/Xlib.h>

namespace xtest {

struct ActivationRequest
{
    Window window;
    long source; // 1 an application, 2 a pager acting for the user
    bool operator==(const ActivationRequest &other) const
    {
        return window == other.window && source == other.source;
    }
};

inline Window inputFocus(Display *display)
{
    Window window = 0;
    int revert = 0;
    XGetInputFocus(display, &window, &revert);
    return window;
}

// The activation requests among the events received so far; the other events are dropped.
inline QList<ActivationRequest> activationRequests(Display *display)
{
    QList<ActivationRequest> requests;
    XSync(display, False);
    const Atom activeWindow = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ClientMessage && event.xclient.message_type == activeWindow)
            requests.append({event.xclient.window, event.xclient.data.l[0]});
    }
    return requests;
}

} // namespace xtest
