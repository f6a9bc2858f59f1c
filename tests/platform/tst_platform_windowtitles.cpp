#include "platform/PlatformServices.h"
#include "platform/linux/X11WindowTitles.h"
#include "support/Waits.h"
#include "support/XvfbServer.h"

#include <QScopeGuard>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <future>
#include <memory>
#include <new>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

// Xlib last: its macros (None, Bool, Status, ...) clash with Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>

#include "support/XActivation.h"

namespace {

// Points DISPLAY somewhere for the lifetime of the object.
class DisplayVariable
{
public:
    explicit DisplayVariable(const QByteArray &value, bool set = true)
        : m_hadValue(qEnvironmentVariableIsSet("DISPLAY")), m_old(qgetenv("DISPLAY"))
    {
        if (set)
            qputenv("DISPLAY", value);
        else
            qunsetenv("DISPLAY");
    }
    ~DisplayVariable()
    {
        if (m_hadValue)
            qputenv("DISPLAY", m_old);
        else
            qunsetenv("DISPLAY");
    }

private:
    bool m_hadValue;
    QByteArray m_old;
};

// The test's own client on the server: creates and shows windows the way
// an application (or a window manager) would.
class Client
{
public:
    explicit Client(const QString &display) : m_display(XOpenDisplay(display.toLocal8Bit().constData())) {}
    ~Client()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool isOpen() const { return m_display != nullptr; }

    Window create(Window parent = 0)
    {
        const Window window = XCreateSimpleWindow(m_display, parent ? parent : DefaultRootWindow(m_display),
                                                  10, 10, 100, 80, 0, 0, 0);
        return window;
    }

    void setNetWmName(Window window, const QString &title)
    {
        const QByteArray bytes = title.toUtf8();
        XChangeProperty(m_display, window, XInternAtom(m_display, "_NET_WM_NAME", False),
                        XInternAtom(m_display, "UTF8_STRING", False), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size());
    }

    void setLatin1WmName(Window window, const QString &title)
    {
        const QByteArray bytes = title.toLatin1();
        XChangeProperty(m_display, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size());
    }

    // COMPOUND_TEXT, as older toolkits write it; Latin-1 is its right half without any escape.
    void setCompoundTextWmName(Window window, const QByteArray &text)
    {
        XChangeProperty(m_display, window, XA_WM_NAME, XInternAtom(m_display, "COMPOUND_TEXT", False), 8,
                        PropModeReplace, reinterpret_cast<const unsigned char *>(text.constData()),
                        text.size());
    }

    // What a window manager writes on the client windows it manages.
    void setWmState(Window window, long state)
    {
        const Atom wmState = XInternAtom(m_display, "WM_STATE", False);
        const long data[2] = {state, 0};
        XChangeProperty(m_display, window, wmState, wmState, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(data), 2);
    }

    void setOverrideRedirect(Window window)
    {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        XChangeWindowAttributes(m_display, window, CWOverrideRedirect, &attributes);
    }

    // Windows outlive this client's connection.
    void keepWindows() { XSetCloseDownMode(m_display, RetainPermanent); }

    void map(Window window) { XMapWindow(m_display, window); }
    void unmap(Window window) { XUnmapWindow(m_display, window); }
    void sync() { XSync(m_display, False); }

    // Takes the window manager's place: requests on the root window's children come here.
    void actAsWindowManager()
    {
        XSelectInput(m_display, DefaultRootWindow(m_display),
                     SubstructureRedirectMask | SubstructureNotifyMask);
        sync();
    }

    QList<xtest::ActivationRequest> activationRequests() { return xtest::activationRequests(m_display); }
    Window focus() { return xtest::inputFocus(m_display); }

private:
    Display *m_display;
};

int recordingErrorHandler(Display *, XErrorEvent *)
{
    return 0;
}

std::atomic<int> g_countedErrors{0};
// The number of the lookup a test is running (from 1), 0 between lookups; errors counted while
// one runs are counted here too.
std::atomic<int> g_runningLookup{0};
std::atomic<int> g_countedDuringLookup{0};

int countingErrorHandler(Display *, XErrorEvent *)
{
    ++g_countedErrors;
    if (g_runningLookup != 0)
        ++g_countedDuringLookup;
    return 0;
}

int recordingIoErrorHandler(Display *)
{
    return 0;
}

std::atomic<int> g_countedIoErrors{0};

int countingIoErrorHandler(Display *)
{
    ++g_countedIoErrors;
    return 0;
}

// Called after the I/O error handler; returning keeps the process alive.
void stayAfterConnectionLoss(Display *, void *) {}

// A handler of another part of the process that forwards to the one it replaced, as chaining
// handlers do.
XErrorHandler g_replacedError = nullptr;
XIOErrorHandler g_replacedIo = nullptr;
std::atomic<int> g_chainedErrors{0};
std::atomic<int> g_chainedIoErrors{0};

int chainingErrorHandler(Display *display, XErrorEvent *event)
{
    ++g_chainedErrors;
    return g_replacedError ? g_replacedError(display, event) : 0;
}

int chainingIoErrorHandler(Display *display)
{
    ++g_chainedIoErrors;
    return g_replacedIo ? g_replacedIo(display) : 0;
}

// The sockets the process has open.
QSet<QByteArray> openSockets()
{
    QSet<QByteArray> sockets;
    DIR *folder = ::opendir("/proc/self/fd");
    if (!folder)
        return sockets;
    while (const dirent *entry = ::readdir(folder)) {
        char target[256];
        const QByteArray path = QByteArray("/proc/self/fd/") + entry->d_name;
        const ssize_t length = ::readlink(path.constData(), target, sizeof target);
        if (length > 0 && QByteArray(target, int(length)).startsWith("socket:"))
            sockets.insert(QByteArray(target, int(length)));
    }
    ::closedir(folder);
    return sockets;
}

// Whether the server answers a round trip on the connection, which is closed afterwards; it needs
// an I/O error handler that returns, and an exit handler that returns. A server that another
// connection keeps grabbed answers no one else: then the server is stopped, which ends the round
// trip.
bool answersRoundTripAndClose(Display *connection, XvfbServer &server)
{
    std::promise<void> answered;
    std::future<void> done = answered.get_future();
    // The thread that waited for the reply also closes: Xlib's lock on a connection that broke while
    // a thread waited on it is not to be taken by another thread.
    std::thread roundTrip([connection, &answered] {
        XSync(connection, False);
        answered.set_value();
        XCloseDisplay(connection);
    });
    const bool inTime = done.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    if (!inTime)
        server.stop();
    roundTrip.join();
    return inTime;
}

// A new connection to the server gets an X error, then loses its connection; each goes to the
// handlers installed at that moment.
bool causeErrorsOnAnotherConnection(const QString &display)
{
    Display *connection = XOpenDisplay(display.toLocal8Bit().constData());
    if (!connection)
        return false;
    XSetIOErrorExitHandler(connection, stayAfterConnectionLoss, nullptr);
    XDestroyWindow(connection, 0x3fffffe);
    XSync(connection, False);
    // Reading ends: the next reply never comes. (Writing still works, so no SIGPIPE.)
    ::shutdown(ConnectionNumber(connection), SHUT_RD);
    XSync(connection, False);
    XCloseDisplay(connection);
    return true;
}

// The major opcodes of the requests in what a client sent.
QVector<int> requestsIn(const QByteArray &sent)
{
    QVector<int> opcodes;
    // Each request: major opcode, one byte, then its length in 4-byte units.
    for (int at = 0; at + 4 <= sent.size();) {
        CARD16 units = 0;
        std::memcpy(&units, sent.constData() + at + 2, sizeof units);
        if (units == 0)
            break;
        opcodes.append(static_cast<unsigned char>(sent[at]));
        at += 4 * units;
    }
    return opcodes;
}

// Takes the server's place on a lookup's connection from inside its walk. After the walk the
// lookup lets the server go and waits for a round trip (GetInputFocus, as XSync makes it); that is
// answered, and once the connection sends anything after it, the stream ends: the connection
// breaks at its next round trip, which closing it makes. The server's end of the connection is
// dropped (the server lets the grab go). What the connection sends is kept, and never refused, so
// sending never fails.
class BreakAfterOneRoundTrip
{
public:
    BreakAfterOneRoundTrip() = default;
    ~BreakAfterOneRoundTrip() { finish(); }
    BreakAfterOneRoundTrip(const BreakAfterOneRoundTrip &) = delete;
    BreakAfterOneRoundTrip &operator=(const BreakAfterOneRoundTrip &) = delete;

    // From the walk hook, on the lookup's thread.
    bool takeOver(Display *connection)
    {
        // Everything sent so far answered by the server: what comes next is numbered from here.
        XSync(connection, False);
        const unsigned long firstRequest = NextRequest(connection);
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            return false;
        // Xlib reads until nothing is left, so its socket does not block.
        const int flags = ::fcntl(ConnectionNumber(connection), F_GETFL);
        if (flags < 0 || ::fcntl(ends[0], F_SETFL, flags) < 0 ||
            ::dup2(ends[0], ConnectionNumber(connection)) < 0) {
            ::close(ends[0]);
            ::close(ends[1]);
            return false;
        }
        ::close(ends[0]);
        m_end = ends[1];
        m_reader = std::thread([this, firstRequest] { serve(firstRequest); });
        return true;
    }

    // Everything the connection sent; call once it is closed.
    QByteArray sent()
    {
        finish();
        return m_sent;
    }

private:
    // Ends with the connection, or when finish() shuts the reading side.
    void serve(unsigned long firstRequest)
    {
        bool answered = false;
        bool ended = false;
        char buffer[4096];
        for (;;) {
            const ssize_t length = ::recv(m_end, buffer, sizeof buffer, 0);
            if (length < 0 && errno == EINTR)
                continue;
            if (length <= 0)
                return;
            m_sent.append(buffer, int(length));
            const QVector<int> requests = requestsIn(m_sent);
            const int roundTrip = requests.indexOf(X_GetInputFocus);
            if (roundTrip < 0)
                continue;
            if (!answered) {
                xGetInputFocusReply reply{};
                reply.type = X_Reply;
                reply.sequenceNumber = static_cast<CARD16>(firstRequest + unsigned(roundTrip));
                reply.focus = PointerRoot;
                answered = ::write(m_end, &reply, sizeof reply) == ssize_t(sizeof reply);
            }
            if (!ended && requests.size() > roundTrip + 1) {
                ::shutdown(m_end, SHUT_WR);
                ended = true;
            }
        }
    }

    void finish()
    {
        if (m_end < 0)
            return;
        ::shutdown(m_end, SHUT_RD);
        m_reader.join();
        ::close(m_end);
        m_end = -1;
    }

    int m_end = -1;
    std::thread m_reader;
    QByteArray m_sent;
};

// Installs handlers as the process's own for one test; puts back the ones before and clears the
// lookup's walk hook however the test ends.
class ProcessHandlers
{
public:
    ProcessHandlers(XErrorHandler error, XIOErrorHandler io)
        : m_error(XSetErrorHandler(error)), m_io(XSetIOErrorHandler(io))
    {
    }
    ~ProcessHandlers()
    {
        platform::x11::setWalkHookForTesting({});
        XSetErrorHandler(m_error);
        XSetIOErrorHandler(m_io);
    }
    ProcessHandlers(const ProcessHandlers &) = delete;
    ProcessHandlers &operator=(const ProcessHandlers &) = delete;

private:
    XErrorHandler m_error;
    XIOErrorHandler m_io;
};

// Runs lookups while another thread works on the same server, until at least 30 have run and
// seen() holds, the other thread has ended, or two minutes have passed. running holds the number
// of the lookup under way (from 1), 0 between lookups, for the other thread to read.
template <typename Seen>
QVector<std::optional<QStringList>> lookupsUntil(std::atomic<int> &running, const std::atomic<bool> &otherEnded,
                                                 Seen seen)
{
    QVector<std::optional<QStringList>> results;
    QElapsedTimer elapsed;
    elapsed.start();
    while ((results.size() < 30 || !seen()) && !otherEnded && elapsed.elapsed() < 120000) {
        running = results.size() + 1;
        results.append(platform::x11::visibleTopLevelWindowTitles());
        running = 0;
    }
    return results;
}

} // namespace

class TestWindowTitles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void unmanagedWindows();
    void managedWindows();
    void throughTheInterface();
    void lookupFails_data();
    void lookupFails();
    void connectionLostDuringLookup();
    void protocolErrorDuringLookup();
    void windowsVanishDuringLookup();
    void errorsOnOtherConnectionsDuringLookup();
    void walkThrowsUnderTheGrab_data();
    void walkThrowsUnderTheGrab();
    void handlersSwappedDuringLookups();
    void chainingHandlerLeftInstalled();
    void connectionLostWhenClosed_data();
    void connectionLostWhenClosed();
    void windowToActivate_data();
    void windowToActivate();
    void activationGoesThroughTheWindowManager();
    void nothingToActivate();
};

void TestWindowTitles::initTestCase()
{
    // One test drives the server from a second thread; Xlib wants this
    // before any other of its calls.
    QVERIFY(XInitThreads());
}

// No window manager: the children of the root count when they are viewable.
void TestWindowTitles::unmanagedWindows()
{
    XvfbServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.error()));
    Client client(server.display());
    QVERIFY(client.isOpen());

    const QString utf8Title = QStringLiteral("Ünïcödé ✓ 漢字 — title");
    const Window shown = client.create();
    client.setNetWmName(shown, utf8Title);
    client.map(shown);

    const Window latin1 = client.create();
    client.setLatin1WmName(latin1, QStringLiteral("Latin name é"));
    client.map(latin1);

    const Window compound = client.create();
    client.setCompoundTextWmName(compound, QByteArray("Compound \xe9 title"));
    client.map(compound);

    const Window neverShown = client.create();
    client.setNetWmName(neverShown, QStringLiteral("never shown"));

    const Window hiddenAgain = client.create();
    client.setNetWmName(hiddenAgain, QStringLiteral("hidden again"));
    client.map(hiddenAgain);
    client.unmap(hiddenAgain);

    const Window untitled = client.create();
    client.map(untitled);
    client.sync();

    DisplayVariable display(server.display().toLocal8Bit());
    const std::optional<QStringList> titles = platform::x11::visibleTopLevelWindowTitles();
    QVERIFY(titles.has_value());
    QCOMPARE(*titles,
             (QStringList{utf8Title, QStringLiteral("Latin name é"), QStringLiteral("Compound é title")}));
}

// With a window manager the title sits on the client window inside the
// frame, and WM_STATE decides: a minimised window still counts, a withdrawn
// one does not.
void TestWindowTitles::managedWindows()
{
    XvfbServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.error()));
    Client client(server.display());
    QVERIFY(client.isOpen());

    const Window frame = client.create();
    const Window decoration = client.create(frame);
    const Window framed = client.create(decoration);
    client.setNetWmName(framed, QStringLiteral("framed client"));
    client.setWmState(framed, NormalState);
    client.map(framed);
    client.map(decoration);
    client.map(frame);

    const Window minimised = client.create();
    client.setNetWmName(minimised, QStringLiteral("minimised"));
    client.setWmState(minimised, IconicState);

    const Window withdrawn = client.create();
    client.setNetWmName(withdrawn, QStringLiteral("withdrawn"));
    client.setWmState(withdrawn, WithdrawnState);
    client.map(withdrawn);

    // An override-redirect window (a menu, a tooltip) is never managed.
    const Window unmanaged = client.create();
    client.setOverrideRedirect(unmanaged);
    client.setNetWmName(unmanaged, QStringLiteral("unmanaged popup"));
    client.map(unmanaged);
    client.sync();

    DisplayVariable display(server.display().toLocal8Bit());
    const std::optional<QStringList> titles = platform::x11::visibleTopLevelWindowTitles();
    QVERIFY(titles.has_value());
    QCOMPARE(*titles, (QStringList{QStringLiteral("framed client"), QStringLiteral("minimised"),
                                   QStringLiteral("unmanaged popup")}));
}

void TestWindowTitles::throughTheInterface()
{
    XvfbServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.error()));
    Client client(server.display());
    const Window window = client.create();
    client.setNetWmName(window, QStringLiteral("abc Some Title def"));
    client.map(window);
    client.sync();

    DisplayVariable display(server.display().toLocal8Bit());
    const std::unique_ptr<platform::PlatformServices> services = platform::createSystemPlatformServices();
    const std::optional<QStringList> titles = services->visibleTopLevelWindowTitles();
    QVERIFY(titles.has_value());
    QCOMPARE(*titles, QStringList{QStringLiteral("abc Some Title def")});
}

void TestWindowTitles::lookupFails_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QByteArray>("value");

    // A display number far above the ones Xvfb hands out (it counts up
    // from 0), with nothing listening: a stale DISPLAY.
    int unused = 6000;
    while (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(unused)) ||
           QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(unused)))
        ++unused;

    QTest::newRow("DISPLAY unset") << false << QByteArray();
    QTest::newRow("DISPLAY empty") << true << QByteArray();
    QTest::newRow("not a display name") << true << QByteArray("no display here");
    QTest::newRow("no server on the display") << true << QByteArray(":") + QByteArray::number(unused);
}

void TestWindowTitles::lookupFails()
{
    QFETCH(bool, set);
    QFETCH(QByteArray, value);

    DisplayVariable display(value, set);
    QVERIFY(!platform::x11::visibleTopLevelWindowTitles().has_value());
}

// The server dies between opening the connection and reading: Xlib's
// default handlers would end the process here. The lookup fails instead,
// and the handlers the process had before are back afterwards.
void TestWindowTitles::connectionLostDuringLookup()
{
    XvfbServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.error()));
    {
        Client client(server.display());
        QVERIFY(client.isOpen());
        for (int i = 0; i < 20; ++i) {
            const Window window = client.create();
            client.setNetWmName(window, QStringLiteral("window %1").arg(i));
            client.map(window);
        }
        client.keepWindows();
    }

    Display *connection = XOpenDisplay(server.display().toLocal8Bit().constData());
    QVERIFY(connection);
    server.stop();

    const XErrorHandler previousError = XSetErrorHandler(recordingErrorHandler);
    const XIOErrorHandler previousIo = XSetIOErrorHandler(recordingIoErrorHandler);

    QVERIFY(!platform::x11::visibleTopLevelWindowTitlesAndClose(connection).has_value());

    QVERIFY(XSetErrorHandler(previousError) == &recordingErrorHandler);
    QVERIFY(XSetIOErrorHandler(previousIo) == &recordingIoErrorHandler);
}

// An X error that arrives during the walk (here a request on a window that
// does not exist, still queued on the connection) fails the lookup; Xlib's
// default handler would end the process instead.
void TestWindowTitles::protocolErrorDuringLookup()
{
    XvfbServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.error()));
    Display *connection = XOpenDisplay(server.display().toLocal8Bit().constData());
    QVERIFY(connection);
    XDestroyWindow(connection, 0x3fffffe);

    const XErrorHandler previousError = XSetErrorHandler(recordingErrorHandler);
    QVERIFY(!platform::x11::visibleTopLevelWindowTitlesAndClose(connection).has_value());
    QVERIFY(XSetErrorHandler(previousError) == &recordingErrorHandler);
}

// Another client keeps creating and destroying windows while lookups run, and another thread of
// the process keeps opening connections of its own (Xlib holds its process-wide lock while it waits
// for the server to accept one, which the server does not do while a lookup holds the grab). The
// walk holds the server, so no window vanishes between being listed and being read: every lookup
// succeeds. The lookups start once the churn has finished a round, and go on until at least 30
// have run and the server has destroyed a round's windows while one of them was running, however
// the threads are scheduled.
void TestWindowTitles::windowsVanishDuringLookup()
{
    XvfbServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.error()));
    DisplayVariable display(server.display().toLocal8Bit());

    std::atomic<bool> done{false};
    std::atomic<bool> churnEnded{false};
    std::atomic<int> rounds{0};
    // The number of the lookup running (from 1), 0 between lookups.
    std::atomic<int> runningLookup{0};
    std::atomic<int> destroyedDuringLookup{0};
    std::promise<bool> connected;
    std::future<bool> churnConnected = connected.get_future();
    std::thread churn([&] {
        const QByteArray name = server.display().toLocal8Bit();
        Display *connection = XOpenDisplay(name.constData());
        connected.set_value(connection != nullptr);
        if (connection) {
            const QByteArray title("churn");
            // Each round ends with a round trip, so the churn reads what the server sends it: the
            // server never stops serving it on a full output buffer, which would leave the thread
            // stuck in a write that join waits for. The rounds are bounded so the churn stays well
            // within the window ids a client may use, however slowly the lookups run.
            for (int round = 0; !done && round < 20000; ++round) {
                Window windows[20];
                for (Window &window : windows) {
                    window = XCreateSimpleWindow(connection, DefaultRootWindow(connection), 0, 0, 10, 10, 0,
                                                 0, 0);
                    XChangeProperty(connection, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char *>(title.constData()),
                                    title.size());
                    XMapWindow(connection, window);
                }
                XFlush(connection);
                if (Display *other = XOpenDisplay(name.constData()))
                    XCloseDisplay(other);
                // Sent after a lookup began and answered before it ended: the server destroyed
                // these windows while that lookup ran.
                const int lookup = runningLookup;
                for (const Window window : windows)
                    XDestroyWindow(connection, window);
                XSync(connection, False);
                if (lookup != 0 && runningLookup == lookup)
                    ++destroyedDuringLookup;
                ++rounds;
            }
            XCloseDisplay(connection);
        }
        churnEnded = true;
    });
    const auto joinChurn = qScopeGuard([&done, &churn] {
        done = true;
        churn.join();
    });
    QCOMPARE(churnConnected.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    QVERIFY(churnConnected.get());
    QVERIFY2(testsupport::waitFor([&rounds] { return rounds > 0; }, 60000), "the churn never finished a round");

    const QVector<std::optional<QStringList>> results =
        lookupsUntil(runningLookup, churnEnded, [&destroyedDuringLookup] { return destroyedDuringLookup > 0; });
    done = true;

    int failures = 0;
    for (const std::optional<QStringList> &titles : results) {
        if (!titles)
            ++failures;
        else
            QVERIFY(titles->isEmpty() ||
                    QSet<QString>(titles->begin(), titles->end()) == QSet<QString>{QStringLiteral("churn")});
    }
    QCOMPARE(failures, 0);
    QVERIFY2(results.size() >= 30 && destroyedDuringLookup > 0,
             qPrintable(QStringLiteral("%1 lookups, %2 rounds destroyed while one ran")
                            .arg(results.size())
                            .arg(destroyedDuringLookup.load())));
}

// Another thread's connection keeps getting X errors while lookups run. They are not the
// lookups' errors: every lookup succeeds, and each error reaches the handler the process had,
// once. The lookups start once that thread's first error has been counted, and go on until at
// least 30 have run and some errors came in while one was running, however the threads are
// scheduled.
void TestWindowTitles::errorsOnOtherConnectionsDuringLookup()
{
    XvfbServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.error()));
    DisplayVariable display(server.display().toLocal8Bit());
    g_countedErrors = 0;
    g_countedDuringLookup = 0;
    g_runningLookup = 0;
    const XErrorHandler previous = XSetErrorHandler(countingErrorHandler);

    std::atomic<bool> done{false};
    std::atomic<bool> otherEnded{false};
    std::atomic<int> errorsCaused{0};
    std::promise<bool> connected;
    std::future<bool> otherConnected = connected.get_future();
    std::thread other([&server, &done, &otherEnded, &errorsCaused, &connected] {
        Display *connection = XOpenDisplay(server.display().toLocal8Bit().constData());
        connected.set_value(connection != nullptr);
        if (connection) {
            // Bounded as the churn above; each round waits for its error.
            for (int round = 0; !done && round < 1000000; ++round) {
                XDestroyWindow(connection, 0x3fffffe);
                ++errorsCaused;
                XSync(connection, False);
            }
            XCloseDisplay(connection);
        }
        otherEnded = true;
    });
    const auto joinOther = qScopeGuard([&done, &other, previous] {
        done = true;
        if (other.joinable())
            other.join();
        XSetErrorHandler(previous);
    });
    QCOMPARE(otherConnected.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    QVERIFY(otherConnected.get());
    QVERIFY2(testsupport::waitFor([] { return g_countedErrors > 0; }, 60000),
             "the other connection's first error never reached the process's handler");

    const QVector<std::optional<QStringList>> results =
        lookupsUntil(g_runningLookup, otherEnded, [] { return g_countedDuringLookup > 0; });
    done = true;
    other.join();
    QCOMPARE(std::count(results.begin(), results.end(), std::nullopt), 0);
    QVERIFY2(results.size() >= 30 && g_countedDuringLookup > 0,
             qPrintable(QStringLiteral("%1 lookups, %2 errors counted while one ran")
                            .arg(results.size())
                            .arg(g_countedDuringLookup.load())));
    QCOMPARE(g_countedErrors.load(), errorsCaused.load());
}

void TestWindowTitles::walkThrowsUnderTheGrab_data()
{
    QTest::addColumn<bool>("activate");
    QTest::newRow("titles") << false;
    QTest::newRow("activation") << true;
}

// Memory runs out while the walk holds the server. The exception leaves the lookup, which lets the
// server go and closes its connection on the way: the other clients are served again (a grab left
// behind would freeze the desktop), and the next lookup works.
void TestWindowTitles::walkThrowsUnderTheGrab()
{
    QFETCH(bool, activate);
    XvfbServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.error()));
    {
        // Closed before the lookup: were the server stopped below, closing would end the process.
        Client client(server.display());
        QVERIFY(client.isOpen());
        const Window window = client.create();
        client.setNetWmName(window, QStringLiteral("Tessa Blog"));
        client.map(window);
        client.keepWindows();
    }
    DisplayVariable display(server.display().toLocal8Bit());

    // Another client of the server, left waiting if the server stays grabbed.
    Display *other = XOpenDisplay(server.display().toLocal8Bit().constData());
    QVERIFY(other);
    XSetIOErrorExitHandler(other, stayAfterConnectionLoss, nullptr);
    const ProcessHandlers processHandlers(recordingErrorHandler, recordingIoErrorHandler);
    auto closeOther = qScopeGuard([other] { XCloseDisplay(other); });
    const QSet<QByteArray> socketsBefore = openSockets();

    platform::x11::setWalkHookForTesting([](Display *) { throw std::bad_alloc(); });
    if (activate)
        QVERIFY_EXCEPTION_THROWN(platform::x11::activateWindowWithTitle(QStringLiteral("Tessa Blog")),
                                 std::bad_alloc);
    else
        QVERIFY_EXCEPTION_THROWN(platform::x11::visibleTopLevelWindowTitles(), std::bad_alloc);
    platform::x11::setWalkHookForTesting({});

    closeOther.dismiss();
    QVERIFY(answersRoundTripAndClose(other, server));
    QVERIFY(openSockets().subtract(socketsBefore).isEmpty());
    QVERIFY(XSetErrorHandler(recordingErrorHandler) == &recordingErrorHandler);
    QVERIFY(XSetIOErrorHandler(recordingIoErrorHandler) == &recordingIoErrorHandler);
    if (activate)
        QVERIFY(platform::x11::activateWindowWithTitle(QStringLiteral("Tessa Blog")));
    else
        QCOMPARE(platform::x11::visibleTopLevelWindowTitles(),
                 std::optional<QStringList>(QStringList{QStringLiteral("Tessa Blog")}));
}

// Another part of the process saves the error handlers and installs its own while a lookup runs
// (here the walk does it, where another thread could), and later puts back what it saved: the
// lookup's handlers. Its handlers are not replaced by the lookup meanwhile; the lookup's ones, left
// installed, take the place of the process's handlers and hand each error on to them exactly once,
// also after a lookup that found them installed; a lookup that ends with its own handlers
// installed puts the process's ones back.
void TestWindowTitles::handlersSwappedDuringLookups()
{
    XvfbServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.error()));
    Client client(server.display());
    QVERIFY(client.isOpen());
    const Window window = client.create();
    client.setNetWmName(window, QStringLiteral("a window"));
    client.map(window);
    client.sync();
    DisplayVariable display(server.display().toLocal8Bit());
    const std::optional<QStringList> expected(QStringList{QStringLiteral("a window")});

    g_countedErrors = 0;
    g_countedIoErrors = 0;
    const ProcessHandlers processHandlers(countingErrorHandler, countingIoErrorHandler);

    XErrorHandler savedError = nullptr;
    XIOErrorHandler savedIo = nullptr;
    platform::x11::setWalkHookForTesting([&savedError, &savedIo](Display *) {
        savedError = XSetErrorHandler(recordingErrorHandler);
        savedIo = XSetIOErrorHandler(recordingIoErrorHandler);
    });
    for (int round = 1; round <= 2; ++round) {
        QCOMPARE(platform::x11::visibleTopLevelWindowTitles(), expected);
        QVERIFY(savedError != &countingErrorHandler && savedError != &recordingErrorHandler);
        QVERIFY(savedIo != &countingIoErrorHandler && savedIo != &recordingIoErrorHandler);
        QVERIFY(XSetErrorHandler(savedError) == &recordingErrorHandler);
        QVERIFY(XSetIOErrorHandler(savedIo) == &recordingIoErrorHandler);

        QVERIFY(causeErrorsOnAnotherConnection(server.display()));
        QCOMPARE(g_countedErrors.load(), round);
        QCOMPARE(g_countedIoErrors.load(), round);
    }

    platform::x11::setWalkHookForTesting({});
    QCOMPARE(platform::x11::visibleTopLevelWindowTitles(), expected);
    QVERIFY(XSetErrorHandler(countingErrorHandler) == &countingErrorHandler);
    QVERIFY(XSetIOErrorHandler(countingIoErrorHandler) == &countingIoErrorHandler);
}

// Another part of the process installs handlers while a lookup runs that forward to the ones they
// replaced, the lookup's, and keeps them installed. Every error and connection loss on the
// process's other connections then reaches them once and the process's own handlers once: after
// that lookup, during each later one (which finds them installed and puts them back) and after it.
// An error that comes back to the lookup's handlers from them goes on to the process's handlers
// instead of round again.
void TestWindowTitles::chainingHandlerLeftInstalled()
{
    XvfbServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.error()));
    // The errors come from here: a lookup holds its own server, which serves no other connection.
    XvfbServer otherServer;
    QVERIFY2(otherServer.isRunning(), qPrintable(otherServer.error()));
    DisplayVariable display(server.display().toLocal8Bit());

    g_countedErrors = 0;
    g_countedIoErrors = 0;
    g_chainedErrors = 0;
    g_chainedIoErrors = 0;
    g_replacedError = nullptr;
    g_replacedIo = nullptr;
    const ProcessHandlers processHandlers(countingErrorHandler, countingIoErrorHandler);
    // Calls so far of the chaining handlers and of the process's.
    const auto calls = [] {
        return QStringLiteral("errors: chaining %1, process %2; losses: chaining %3, process %4")
            .arg(g_chainedErrors)
            .arg(g_countedErrors)
            .arg(g_chainedIoErrors)
            .arg(g_countedIoErrors);
    };
    const auto each = [](int count) {
        return QStringLiteral("errors: chaining %1, process %1; losses: chaining %1, process %1").arg(count);
    };

    platform::x11::setWalkHookForTesting([](Display *) {
        g_replacedError = XSetErrorHandler(chainingErrorHandler);
        g_replacedIo = XSetIOErrorHandler(chainingIoErrorHandler);
    });
    QVERIFY(platform::x11::visibleTopLevelWindowTitles().has_value());
    QVERIFY(g_replacedError && g_replacedError != &countingErrorHandler);
    QVERIFY(g_replacedIo && g_replacedIo != &countingIoErrorHandler);

    int caused = 0;
    QVERIFY(causeErrorsOnAnotherConnection(otherServer.display()));
    QCOMPARE(calls(), each(++caused));

    for (int lookup = 2; lookup <= 3; ++lookup) {
        bool causedDuring = false;
        platform::x11::setWalkHookForTesting([&otherServer, &causedDuring](Display *) {
            causedDuring = causeErrorsOnAnotherConnection(otherServer.display());
        });
        QVERIFY(platform::x11::visibleTopLevelWindowTitles().has_value());
        QVERIFY(causedDuring);
        QCOMPARE(calls(), each(++caused));

        platform::x11::setWalkHookForTesting({});
        QVERIFY(causeErrorsOnAnotherConnection(otherServer.display()));
        QCOMPARE(calls(), each(++caused));
        QVERIFY(XSetErrorHandler(chainingErrorHandler) == &chainingErrorHandler);
        QVERIFY(XSetIOErrorHandler(chainingIoErrorHandler) == &chainingIoErrorHandler);
    }
}

void TestWindowTitles::connectionLostWhenClosed_data()
{
    walkThrowsUnderTheGrab_data(); // the same two lookups
}

// The connection breaks after the walk's last round trip has been answered, so closing it finds it
// broken. That is the lookup's loss, which its own handlers take: the process's handlers hear
// nothing of it (Xlib's default ones would end the process), and they are back afterwards.
void TestWindowTitles::connectionLostWhenClosed()
{
    QFETCH(bool, activate);
    XvfbServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.error()));
    Client client(server.display());
    QVERIFY(client.isOpen());
    const Window window = client.create();
    client.setNetWmName(window, QStringLiteral("Editor"));
    client.map(window);
    client.sync();
    DisplayVariable display(server.display().toLocal8Bit());

    g_countedErrors = 0;
    g_countedIoErrors = 0;
    const ProcessHandlers processHandlers(countingErrorHandler, countingIoErrorHandler);
    BreakAfterOneRoundTrip standIn;
    bool tookOver = false;
    platform::x11::setWalkHookForTesting(
        [&standIn, &tookOver](Display *connection) { tookOver = standIn.takeOver(connection); });
    // No window to activate: after the walk the activation only closes its connection, as the
    // title lookup does.
    if (activate)
        QVERIFY(!platform::x11::activateWindowWithTitle(QStringLiteral("Tessa Blog")));
    else
        QCOMPARE(platform::x11::visibleTopLevelWindowTitles(),
                 std::optional<QStringList>(QStringList{QStringLiteral("Editor")}));
    platform::x11::setWalkHookForTesting({});

    QVERIFY(tookOver);
    // The walk's last round trip, answered, and the one of closing, which found the stream ended.
    QCOMPARE(requestsIn(standIn.sent()).count(X_GetInputFocus), 2);
    QCOMPARE(g_countedIoErrors.load(), 0);
    QCOMPARE(g_countedErrors.load(), 0);
    QVERIFY(XSetErrorHandler(countingErrorHandler) == &countingErrorHandler);
    QVERIFY(XSetIOErrorHandler(countingIoErrorHandler) == &countingIoErrorHandler);
}

void TestWindowTitles::windowToActivate_data()
{
    // Titles bottom of the stack first; the index chosen for "Tessa Blog".
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("chosen"); // -1: none
    QTest::newRow("exact title") << QStringList{"Editor", "Tessa Blog", "Terminal"} << 1;
    QTest::newRow("inside a longer title") << QStringList{"Editor", "about Tessa Blog - Browser"} << 1;
    QTest::newRow("other letter case") << QStringList{"TESSA BLOG"} << 0;
    QTest::newRow("exact title before a longer one above it")
        << QStringList{"Tessa Blog", "about Tessa Blog - Browser"} << 0;
    QTest::newRow("topmost of two alike") << QStringList{"Tessa Blog", "Editor", "Tessa Blog"} << 2;
    QTest::newRow("none") << QStringList{"Editor", "Tessa"} << -1;
    QTest::newRow("no windows") << QStringList() << -1;
}

void TestWindowTitles::windowToActivate()
{
    QFETCH(QStringList, titles);
    QFETCH(int, chosen);
    std::vector<platform::x11::TopLevelWindow> windows;
    for (const QString &title : titles)
        windows.push_back({0, false, title});
    const std::optional<std::size_t> index =
        platform::x11::windowToActivate(windows, QStringLiteral("Tessa Blog"));
    QCOMPARE(index ? int(*index) : -1, chosen);
}

// Under a window manager the client window inside its frame is named in the request to the
// manager; the focus is the manager's to give.
void TestWindowTitles::activationGoesThroughTheWindowManager()
{
    XvfbServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.error()));
    Client manager(server.display());
    QVERIFY(manager.isOpen());
    const Window frame = manager.create();
    const Window framed = manager.create(frame);
    manager.setNetWmName(framed, QStringLiteral("Tessa Blog"));
    manager.setWmState(framed, NormalState);
    manager.map(framed);
    manager.map(frame);
    const Window other = manager.create();
    manager.setNetWmName(other, QStringLiteral("Editor"));
    manager.map(other);
    manager.actAsWindowManager();
    const Window focusBefore = manager.focus();

    DisplayVariable display(server.display().toLocal8Bit());
    QVERIFY(platform::x11::activateWindowWithTitle(QStringLiteral("tessa blog")));
    QCOMPARE(manager.activationRequests(), (QList<xtest::ActivationRequest>{{framed, 2L}}));
    QCOMPARE(manager.focus(), focusBefore);
}

void TestWindowTitles::nothingToActivate()
{
    XvfbServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.error()));
    Client client(server.display());
    const Window window = client.create();
    client.setNetWmName(window, QStringLiteral("Editor"));
    client.map(window);
    client.actAsWindowManager();

    {
        DisplayVariable display(server.display().toLocal8Bit());
        QVERIFY(!platform::x11::activateWindowWithTitle(QStringLiteral("Tessa Blog")));
    }
    QVERIFY(client.activationRequests().isEmpty());
    DisplayVariable noDisplay(QByteArray(), false);
    QVERIFY(!platform::x11::activateWindowWithTitle(QStringLiteral("Tessa Blog")));
}

QTEST_GUILESS_MAIN(TestWindowTitles)
#include "tst_platform_windowtitles.moc"
