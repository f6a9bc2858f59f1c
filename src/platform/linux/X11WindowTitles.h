#pragma once

#include <QStringList>

#include <optional>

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
// duration of the call. No display, or any X protocol or connection error,
// gives std::nullopt.
std::optional<QStringList> visibleTopLevelWindowTitles();

// The same on an already open connection, which is closed before returning
// (also on failure). Kept separate so a test can break the connection
// between opening and reading.
std::optional<QStringList> visibleTopLevelWindowTitlesAndClose(Display *display);

} // namespace platform::x11
