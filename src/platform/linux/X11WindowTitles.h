#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

typedef struct _XDisplay Display;

namespace platform::x11 {

// Titles of the visible top-level windows on the display named by DISPLAY.
// A top-level window is a child of the root window; when a window manager
// has reparented it, the client window inside the frame (the one carrying
// WM_STATE) stands for it. Visible means: WM_STATE Normal or Iconic for a
// managed window, viewable for an unmanaged one. The title is _NET_WM_NAME
// (UTF-8), else WM_NAME. Empty titles are left out.
//
// Xlib's default error handlers end the process; they are replaced for the
// duration of the call, until the connection is closed, and errors on the
// process's other connections go on to the handlers it had; a handler another
// thread installs meanwhile is left in place, and when it forwards to the ones
// it replaced, errors still reach the process's handlers once each. No
// display, or any X protocol or connection error on the lookup's connection,
// gives std::nullopt. Safe to call while other threads use Xlib.
std::optional<QStringList> visibleTopLevelWindowTitles();

// The same on an already open connection, which is closed before returning
// (also on failure, or when an exception leaves the call). Kept separate so
// a test can break the connection between opening and reading.
std::optional<QStringList> visibleTopLevelWindowTitlesAndClose(Display *display);

// One visible top-level window as the lookup sees it.
struct TopLevelWindow
{
    unsigned long client = 0; // the window that carries the title (inside a window manager's frame)
    bool managed = false;     // a window manager has taken it (it carries WM_STATE)
    QString title;
};

// Of windows listed bottom of the stack first, the one a second start brings forward: the
// topmost whose title equals title, else the topmost whose title contains it, both upper-cased as
// the single-instance guard compares them. None when no title contains it.
std::optional<std::size_t> windowToActivate(const std::vector<TopLevelWindow> &windows, const QString &title);

// Brings the visible top-level window chosen by windowToActivate to the front: asks the window
// manager to activate it (_NET_ACTIVE_WINDOW, as a pager does) and raises it; without a window
// manager it also gets the input focus. Returns whether a window was found and the requests were
// taken without an X error.
bool activateWindowWithTitle(const QString &title);

// For tests: runs inside every lookup while the server is grabbed, after the walk has read the
// windows, and is handed the lookup's connection (it may throw). An empty function, the default,
// runs nothing.
void setWalkHookForTesting(std::function<void(Display *)> hook);

} // namespace platform::x11
