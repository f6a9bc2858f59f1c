#pragma once

#include <QString>

#include <functional>

namespace shell {

// The alert box: shows text in a message box with one OK button, kept on top of all windows and
// brought to the front, and blocks the calling thread until OK is pressed. The box is always made
// and shown by the GUI thread; a worker that calls this waits, the GUI thread goes on. Called from
// the GUI thread it waits in a local event loop. A line feed in the text starts a new line.
void alert(const QString &text);

// Test seam: while a handler is set, alert() calls it in the calling thread instead of showing a
// box, and returns when it returns (as if OK was pressed). An empty handler restores the box.
using AlertHandler = std::function<void(const QString &text)>;
void setAlertHandler(AlertHandler handler);

} // namespace shell
