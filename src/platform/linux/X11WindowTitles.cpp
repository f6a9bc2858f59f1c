#include "platform/linux/X11WindowTitles.h"

#include <QString>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace platform::x11 {

namespace {

// Xlib's error handlers are process-wide and get no user data, so the
// outcome of a lookup is kept here; lookups are serialised by the mutex.
// The handlers are called for every connection of the process: only errors
// on the lookup's own connection count, the others go on to the handlers the
// process had before.
constexpr int kOpenAttempts = 5;

std::mutex g_lookupMutex;
std::atomic<Display *> g_lookupDisplay{nullptr};
// False from installing the handlers until the ones they replaced are stored.
std::atomic<bool> g_previousStored{true};
std::atomic<bool> g_protocolError{false};
std::atomic<bool> g_connectionLost{false};
// Runs under the grab of every lookup; empty in the program. Guarded by g_lookupMutex.
std::function<void(Display *)> g_walkHook;

// An error in another thread can come between installing a handler and storing the one it
// replaced; the store follows at once.
void waitForPreviousHandlers()
{
    while (!g_previousStored.load())
        std::this_thread::yield();
}

// The handlers the recording ones stand in front of, oldest first, for one kind of handler.
//
// A lookup stores the handler it finds installed, unless that is ours, and when it ends with ours
// still installed puts that handler back and forgets it. Another part of the process may install a
// handler over ours during a lookup, one that forwards to the handler it replaced, and keep it
// installed: then the lookup leaves it in place and the entry stays, for ours to forward to when
// that handler calls them. A later lookup finds that handler installed and stores it above. So the
// entries, newest first, are the handlers an error meets in turn after ours, with ours between
// each of them and the next: a call of ours goes on to the newest entry, and a call that comes back
// to ours from the handler it went to goes on to the entry below, down to the handlers the process
// had.
template <typename Handler> class PreviousHandlers
{
public:
    // Makes room for one more entry, so that storing it cannot fail once ours are installed.
    void reserve()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_handlers.reserve(m_handlers.size() + 1);
    }

    void store(Handler handler)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_handlers.push_back(handler);
    }

    // The handler to put back when ours are taken out; null when there is none.
    Handler newest() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_handlers.empty() ? nullptr : m_handlers.back();
    }

    void dropNewest()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_handlers.empty())
            return;
        m_dropped = m_handlers.back();
        m_handlers.pop_back();
    }

    // Hands a call of ours on. This thread's position among the entries is kept while the call is
    // away, so a call that comes back goes one entry further down and one that has passed the
    // oldest ends here: two handlers that forward to each other do not go round without end.
    template <typename... Args> int forward(Args... args)
    {
        waitForPreviousHandlers();
        Handler next = nullptr;
        std::ptrdiff_t index = -1;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            const auto stored = static_cast<std::ptrdiff_t>(m_handlers.size());
            index = (t_below == kNotForwarding ? stored : std::min(t_below, stored)) - 1;
            if (index >= 0)
                next = m_handlers[static_cast<std::size_t>(index)];
            else if (t_below == kNotForwarding)
                // Another thread's call that found ours installed just before they were taken out.
                next = m_dropped;
        }
        if (!next)
            return 0;
        const std::ptrdiff_t outer = t_below;
        t_below = std::max<std::ptrdiff_t>(index, 0);
        const int result = next(args...);
        t_below = outer;
        return result;
    }

private:
    static constexpr std::ptrdiff_t kNotForwarding = -1;
    // While this thread is in a handler ours forwarded to: how many entries lie below that one.
    static thread_local std::ptrdiff_t t_below;

    mutable std::mutex m_mutex;
    std::vector<Handler> m_handlers;
    // The entry put back last, once ours are out.
    Handler m_dropped = nullptr;
};

template <typename Handler> thread_local std::ptrdiff_t PreviousHandlers<Handler>::t_below = kNotForwarding;

// Never destroyed: ours can stay reachable through another handler until the process has ended.
PreviousHandlers<XErrorHandler> &g_previousError = *new PreviousHandlers<XErrorHandler>;
PreviousHandlers<XIOErrorHandler> &g_previousIo = *new PreviousHandlers<XIOErrorHandler>;

int recordProtocolError(Display *display, XErrorEvent *event)
{
    if (display != g_lookupDisplay.load())
        return g_previousError.forward(display, event);
    g_protocolError = true;
    return 0;
}

int recordConnectionLoss(Display *display)
{
    if (display != g_lookupDisplay.load())
        return g_previousIo.forward(display);
    g_connectionLost = true;
    return 0;
}

// Called after the I/O error handler. The default one ends the process;
// returning leaves the connection marked broken and Xlib calls on it fail.
void keepRunningAfterConnectionLoss(Display *, void *)
{
    g_connectionLost = true;
}

// Owns a connection: closes it however the scope is left.
struct DisplayCloser
{
    void operator()(Display *display) const { XCloseDisplay(display); }
};
using DisplayHandle = std::unique_ptr<Display, DisplayCloser>;

// Puts back the handler stored last if ours is still installed, and forgets it; a handler installed
// over ours stays in place, for whoever installed it to restore. Xlib only swaps.
template <typename Handler>
void putBackPrevious(PreviousHandlers<Handler> &previous, Handler (*install)(Handler), Handler ours)
{
    const Handler newest = previous.newest();
    if (!newest)
        return;
    const Handler current = install(newest);
    if (current == ours)
        previous.dropNewest();
    else
        install(current);
}

// Holds a lookup's connection under the recording handlers: installs them for the one connection,
// and when the scope ends closes the connection, then puts the previous process-wide handlers back.
// Closing first keeps a connection that breaks at the last moment with our handlers: under the
// process's, Xlib's default I/O handler would end the process. The caller holds g_lookupMutex.
//
// Another thread may save the handlers and install its own while a lookup
// runs; once it puts back what it saved, ours stay installed after the
// lookup and forward every error to the stored previous ones. So ours are
// never stored as the previous ones (they would forward to themselves), and
// only ours are replaced afterwards: another thread's handler is left in
// place for that thread to restore.
class HandlerScope
{
public:
    explicit HandlerScope(DisplayHandle connection) : m_connection(std::move(connection))
    {
        g_previousError.reserve();
        g_previousIo.reserve();
        g_protocolError = false;
        g_connectionLost = false;
        g_lookupDisplay = m_connection.get();
        g_previousStored = false;
        const XErrorHandler previousError = XSetErrorHandler(recordProtocolError);
        const XIOErrorHandler previousIo = XSetIOErrorHandler(recordConnectionLoss);
        // Ours already installed: what they stand for is stored already.
        if (previousError != recordProtocolError)
            g_previousError.store(previousError);
        if (previousIo != recordConnectionLoss)
            g_previousIo.store(previousIo);
        g_previousStored = true;
    }
    ~HandlerScope()
    {
        // Errors while closing are still the lookup's.
        m_connection.reset();
        g_lookupDisplay = nullptr;
        putBackPrevious<XErrorHandler>(g_previousError, XSetErrorHandler, recordProtocolError);
        putBackPrevious<XIOErrorHandler>(g_previousIo, XSetIOErrorHandler, recordConnectionLoss);
    }
    HandlerScope(const HandlerScope &) = delete;
    HandlerScope &operator=(const HandlerScope &) = delete;

    bool failed() const { return g_protocolError || g_connectionLost; }

private:
    DisplayHandle m_connection;
};

// Holds the server from construction until end() or the end of the scope, an exception
// included: a server left grabbed serves no other client, and the whole desktop stands still
// until this connection closes. The ungrab is answered before the grab counts as ended.
class ServerGrab
{
public:
    explicit ServerGrab(Display *display) : m_display(display) { XGrabServer(m_display); }
    ~ServerGrab() { end(); }
    ServerGrab(const ServerGrab &) = delete;
    ServerGrab &operator=(const ServerGrab &) = delete;

    void end()
    {
        if (!m_display)
            return;
        XUngrabServer(m_display);
        XSync(m_display, False);
        m_display = nullptr;
    }

private:
    Display *m_display;
};

// Frees what Xlib hands out.
template <typename T> struct XPtr
{
    T *p = nullptr;
    ~XPtr()
    {
        if (p)
            XFree(p);
    }
};

// A title as read from the server. Text in an encoding Xlib has to convert (COMPOUND_TEXT and the
// like) is kept as it came and converted once the server is no longer grabbed: the conversion may
// wait for Xlib's process-wide lock.
struct ReadTitle
{
    QString text;
    QByteArray unconverted;
    Atom encoding = None; // set when unconverted holds the title

    static ReadTitle of(QString text)
    {
        ReadTitle title;
        title.text = std::move(text);
        return title;
    }
};

// A visible top-level window as the walk under the grab found it.
struct ListedWindow
{
    Window client = 0;
    bool managed = false;
    ReadTitle title;
};

class TitleReader
{
public:
    TitleReader(Display *display, const HandlerScope &scope) : m_display(display), m_scope(scope)
    {
        // Look atoms up without creating them: a missing WM_STATE means no
        // window manager has ever managed a window on this display.
        m_netWmName = XInternAtom(m_display, "_NET_WM_NAME", True);
        m_utf8String = XInternAtom(m_display, "UTF8_STRING", True);
        m_wmState = XInternAtom(m_display, "WM_STATE", True);
    }

    // The visible top-level windows, bottom of the stack first. Errors reported later on the
    // connection still count: the caller synchronises and checks the scope.
    std::optional<std::vector<ListedWindow>> read()
    {
        if (m_scope.failed())
            return std::nullopt;
        const std::optional<std::vector<Window>> topLevels = children(DefaultRootWindow(m_display));
        if (!topLevels)
            return std::nullopt;

        std::vector<ListedWindow> windows;
        for (const Window window : *topLevels) {
            const std::optional<bool> visible = isVisible(window);
            if (!visible)
                return std::nullopt;
            if (!*visible)
                continue;
            std::optional<ReadTitle> title = titleOf(m_client);
            if (!title)
                return std::nullopt;
            windows.push_back({m_client, m_managed, std::move(*title)});
        }
        return windows;
    }

    // The title as text; COMPOUND_TEXT and the like converted by Xlib. Not under the grab.
    QString converted(const ReadTitle &title) const
    {
        if (title.encoding == None)
            return title.text;
        XTextProperty name{};
        name.value = reinterpret_cast<unsigned char *>(const_cast<char *>(title.unconverted.constData()));
        name.encoding = title.encoding;
        name.format = 8;
        name.nitems = static_cast<unsigned long>(title.unconverted.size());
        char **list = nullptr;
        int listCount = 0;
        QString text;
        if (Xutf8TextPropertyToTextList(m_display, &name, &list, &listCount) >= Success && list) {
            for (int i = 0; i < listCount; ++i)
                text += QString::fromUtf8(list[i]);
            XFreeStringList(list);
        }
        return text;
    }

private:
    std::optional<std::vector<Window>> children(Window parent)
    {
        Window root = 0;
        Window parentOfParent = 0;
        XPtr<Window> list;
        unsigned int count = 0;
        const Status status = XQueryTree(m_display, parent, &root, &parentOfParent, &list.p, &count);
        if (!status || m_scope.failed())
            return std::nullopt;
        std::vector<Window> result;
        if (list.p)
            result.assign(list.p, list.p + count);
        return result;
    }

    // WM_STATE of a window: NormalState, IconicState, WithdrawnState, or -1
    // when the window has none.
    std::optional<long> wmState(Window window)
    {
        if (m_wmState == None)
            return -1;
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        XPtr<unsigned char> data;
        const int status = XGetWindowProperty(m_display, window, m_wmState, 0, 2, False, m_wmState, &type,
                                              &format, &count, &remaining, &data.p);
        if (status != Success || m_scope.failed())
            return std::nullopt;
        if (type != m_wmState || format != 32 || count < 1 || !data.p)
            return -1;
        // Xlib hands 32-bit properties over as an array of long.
        return reinterpret_cast<const long *>(data.p)[0];
    }

    // Decides whether a child of the root counts as a visible top-level
    // window, and sets m_client to the window whose title stands for it.
    std::optional<bool> isVisible(Window topLevel)
    {
        m_client = topLevel;
        m_managed = false;
        if (m_wmState != None) {
            // A reparenting window manager puts the client a level or two
            // below its frame; look for the window that carries WM_STATE.
            std::deque<std::pair<Window, int>> pending{{topLevel, 0}};
            while (!pending.empty()) {
                const auto [window, depth] = pending.front();
                pending.pop_front();
                const std::optional<long> state = wmState(window);
                if (!state)
                    return std::nullopt;
                if (*state != -1) {
                    m_client = window;
                    m_managed = true;
                    return *state == NormalState || *state == IconicState;
                }
                if (depth < kMaxFrameDepth) {
                    const std::optional<std::vector<Window>> below = children(window);
                    if (!below)
                        return std::nullopt;
                    for (const Window child : *below)
                        pending.emplace_back(child, depth + 1);
                }
            }
        }
        // Not managed by a window manager: visible when it is viewable.
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(m_display, topLevel, &attributes) || m_scope.failed())
            return std::nullopt;
        return attributes.map_state == IsViewable;
    }

    std::optional<ReadTitle> titleOf(Window window)
    {
        if (m_netWmName != None && m_utf8String != None) {
            Atom type = None;
            int format = 0;
            unsigned long count = 0;
            unsigned long remaining = 0;
            XPtr<unsigned char> data;
            const int status = XGetWindowProperty(m_display, window, m_netWmName, 0, kMaxTitleLongs, False,
                                                  m_utf8String, &type, &format, &count, &remaining, &data.p);
            if (status != Success || m_scope.failed())
                return std::nullopt;
            if (type == m_utf8String && format == 8 && data.p)
                return ReadTitle::of(
                    QString::fromUtf8(reinterpret_cast<const char *>(data.p), static_cast<int>(count)));
        }

        XTextProperty name{};
        const Status status = XGetWMName(m_display, window, &name);
        if (m_scope.failed())
            return std::nullopt;
        if (!status || !name.value)
            return ReadTitle{};
        XPtr<unsigned char> value{name.value};
        const auto *bytes = reinterpret_cast<const char *>(name.value);
        const int size = static_cast<int>(name.nitems);
        if (name.format != 8)
            return ReadTitle{};
        if (name.encoding == XA_STRING)
            return ReadTitle::of(QString::fromLatin1(bytes, size));
        if (m_utf8String != None && name.encoding == m_utf8String)
            return ReadTitle::of(QString::fromUtf8(bytes, size));
        // COMPOUND_TEXT and the like: Xlib converts it after the walk.
        ReadTitle title;
        title.unconverted = QByteArray(bytes, size);
        title.encoding = name.encoding;
        return title;
    }

    static constexpr int kMaxFrameDepth = 3;
    static constexpr long kMaxTitleLongs = 4096; // 16 KiB of title text

    Display *m_display;
    const HandlerScope &m_scope;
    Atom m_netWmName = None;
    Atom m_utf8String = None;
    Atom m_wmState = None;
    Window m_client = 0;
    bool m_managed = false;
};

// Opens the display named by DISPLAY. A busy server can refuse a connection for a moment
// (EAGAIN), and a server that resets (as one does when its last client leaves) drops the
// connections made meanwhile (ECONNRESET); only those are tried again, a little later each time.
// XOpenDisplay reports a missing or unreachable display by returning null; it calls no error
// handler.
DisplayHandle openDisplay()
{
    Display *display = nullptr;
    std::chrono::milliseconds pause(50);
    for (int attempt = 0; attempt < kOpenAttempts && !display; ++attempt) {
        if (attempt > 0) {
            std::this_thread::sleep_for(pause);
            pause *= 2;
        }
        errno = 0;
        display = XOpenDisplay(nullptr);
        if (!display && errno != EAGAIN && errno != ECONNRESET)
            break;
    }
    return DisplayHandle(display);
}

// Reads the visible top-level windows on an open connection under the recording handlers, the
// server grabbed for the few round trips of the walk, so no window is destroyed between listing
// it and reading it. The caller holds g_lookupMutex and the scope.
//
// Nothing that may wait for Xlib's process-wide lock runs while the grab lasts: another thread
// opening a connection holds that lock until the server accepts it, and the server accepts no one
// before the grab ends. So the ungrab is sent and answered before titles are converted and before
// the caller puts the previous error handlers back.
std::optional<std::vector<TopLevelWindow>> readWindows(Display *display, const HandlerScope &scope)
{
    XSetIOErrorExitHandler(display, keepRunningAfterConnectionLoss, nullptr);
    ServerGrab grab(display);
    TitleReader reader(display, scope);
    const std::optional<std::vector<ListedWindow>> listed = reader.read();
    if (g_walkHook)
        g_walkHook(display);
    grab.end();
    if (!listed || scope.failed())
        return std::nullopt;
    std::vector<TopLevelWindow> windows;
    for (const ListedWindow &window : *listed) {
        QString title = reader.converted(window.title);
        if (!title.isEmpty())
            windows.push_back({window.client, window.managed, std::move(title)});
    }
    return windows;
}

// Asks the window manager to activate the window, the way a pager does for a user's click.
void requestActivation(Display *display, Window client)
{
    const Atom activeWindow = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = client;
    event.xclient.message_type = activeWindow;
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2; // source: a pager, acting for the user
    event.xclient.data.l[1] = CurrentTime;
    event.xclient.data.l[2] = 0;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
}

} // namespace

std::optional<QStringList> visibleTopLevelWindowTitlesAndClose(Display *display)
{
    DisplayHandle connection(display);
    if (!connection)
        return std::nullopt;
    std::optional<std::vector<TopLevelWindow>> windows;
    {
        std::lock_guard<std::mutex> lock(g_lookupMutex);
        const HandlerScope scope(std::move(connection));
        windows = readWindows(display, scope);
    }
    if (!windows)
        return std::nullopt;
    QStringList titles;
    for (const TopLevelWindow &window : *windows)
        titles.append(window.title);
    return titles;
}

std::optional<QStringList> visibleTopLevelWindowTitles()
{
    return visibleTopLevelWindowTitlesAndClose(openDisplay().release());
}

std::optional<std::size_t> windowToActivate(const std::vector<TopLevelWindow> &windows, const QString &title)
{
    const QString searched = title.toUpper();
    std::optional<std::size_t> found;
    // Top of the stack first: of several windows that match alike, the one the user saw last.
    for (std::size_t i = windows.size(); i-- > 0;) {
        const QString candidate = windows[i].title.toUpper();
        if (candidate == searched)
            return i;
        if (!found && candidate.contains(searched))
            found = i;
    }
    return found;
}

bool activateWindowWithTitle(const QString &title)
{
    DisplayHandle connection = openDisplay();
    Display *const display = connection.get();
    if (!display)
        return false;
    bool done = false;
    {
        std::lock_guard<std::mutex> lock(g_lookupMutex);
        const HandlerScope scope(std::move(connection));
        const std::optional<std::vector<TopLevelWindow>> windows = readWindows(display, scope);
        const std::optional<std::size_t> index = windows ? windowToActivate(*windows, title) : std::nullopt;
        if (index) {
            const TopLevelWindow &window = (*windows)[*index];
            // With a window manager the request and the raise reach it; it decides, as for a click
            // on the window in a task bar. Without one the raise and the focus take effect at once.
            requestActivation(display, window.client);
            XRaiseWindow(display, window.client);
            if (!window.managed)
                XSetInputFocus(display, window.client, RevertToPointerRoot, CurrentTime);
            XSync(display, False);
            done = !scope.failed();
        }
    }
    return done;
}

void setWalkHookForTesting(std::function<void(Display *)> hook)
{
    std::lock_guard<std::mutex> lock(g_lookupMutex);
    g_walkHook = std::move(hook);
}

} // namespace platform::x11
