/*
 * Turns uncaught exceptions, std::terminate and fatal Qt messages into one written report followed
 * by the end of the process. The entry points capture the stack into the shared g_trace and then
 * call my_exception_hook(), which finishes with _exit(1) and so keeps its mutex for good.
 * installExceptionHook() has to run first, as reportCurrentException() otherwise rethrows.
 * Separately, a mutex-guarded list of worker threads lets endAfterEventLoop() decide whether the
 * program may return normally or must be cut short.
 */
#include "shell/ErrorHook.h"

#include "platform/ExitCleanup.h"

#include <QMessageLogContext>
#include <QPointer>
#include <QThread>

#include <cxxabi.h>
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <typeinfo>
#include <vector>

namespace shell {

namespace {

// The frames of the error being reported; its address is the trace reference in the report.
struct TraceRecord
{
    void *frames[64];
    int count = 0;
};

TraceRecord g_trace;
std::mutex g_hookMutex;
// Per thread, so that only a failure inside a thread's own report counts as a second error; a
// failure in another thread waits at g_hookMutex instead.
thread_local bool t_inHook = false;
std::atomic<bool> g_installed{false};
QtMessageHandler g_previousQtHandler = nullptr;

std::mutex g_workersMutex;
// A QPointer becomes null when its thread object is deleted, so a destroyed worker leaves no
// dangling entry.
std::vector<QPointer<QThread>> g_workers;

void writeStderr(const QByteArray &text)
{
    const char *data = text.constData();
    qsizetype left = text.size();
    while (left > 0) {
        // write() may take only part of the bytes, so the loop advances by what was taken. An
        // interrupted call is retried; any other failure drops the rest.
        const ssize_t n = ::write(STDERR_FILENO, data, size_t(left));
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            return;
        }
        data += n;
        left -= n;
    }
}

QString captureTrace()
{
    g_trace.count = backtrace(g_trace.frames, int(sizeof g_trace.frames / sizeof g_trace.frames[0]));
    return QStringLiteral("<trace object at 0x%1>").arg(quintptr(&g_trace), 0, 16);
}

QString demangled(const char *name)
{
    int status = 0;
    // The returned buffer comes from malloc, hence the free() below, which does nothing on null.
    // If demangling fails, the raw name is used.
    char *plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    QString result = QString::fromUtf8(status == 0 && plain ? plain : name);
    std::free(plain);
    return result;
}

QString kindText(const QString &typeName)
{
    return QStringLiteral("<class '%1'>").arg(typeName);
}

void defaultReport(const QString &exctype, const QString &value, const QString &traceback)
{
    writeStderr("Unhandled error (" + traceback.toUtf8() + "), most recent call first:\n");
    if (g_trace.count > 0)
        backtrace_symbols_fd(g_trace.frames, g_trace.count, STDERR_FILENO);
    writeStderr(exctype.toUtf8() + ": " + value.toUtf8() + "\n");
}

void onTerminate()
{
    // This call does not return, so the report below is reached only when no exception is being
    // handled, for example after a joinable std::thread was destroyed.
    if (std::current_exception())
        reportCurrentException();
    my_exception_hook(kindText(QStringLiteral("std::terminate")),
                      QStringLiteral("terminate called without an active exception"), captureTrace());
}

void onQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // While this thread is already reporting, a fatal message goes on to the previous handler
    // instead of entering the hook again.
    if (type == QtFatalMsg && !t_inHook)
        my_exception_hook(kindText(QStringLiteral("QtFatalMsg")), message, captureTrace());
    if (g_previousQtHandler)
        g_previousQtHandler(type, context, message);
    else
        writeStderr(message.toUtf8() + "\n");
}

} // namespace

ExceptHook _excepthook = defaultReport;

void my_exception_hook(const QString &exctype, const QString &value, const QString &traceback)
{
    // Has to come before the lock: this thread already holds g_hookMutex, and a std::mutex must
    // not be locked twice by one thread.
    if (t_inHook) {
        writeStderr("A second error arose while the error report was written; ending.\n");
        platform::runExitCleanup();
        _exit(1);
    }
    t_inHook = true;
    // Held until the process ends: a second thread failing at the same moment waits here, and the
    // file holds exactly one report.
    g_hookMutex.lock();

    QString message = value;
    // Reducing to bare line feeds first keeps an existing CR LF from becoming CR CR LF:
    // "a\r\nb\nc" turns into "a\nb\nc" and then "a\r\nb\r\nc".
    message.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    message.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QByteArray line =
        (exctype + QStringLiteral(", ") + message + QStringLiteral(", ") + traceback).toUtf8();

    bool written = false;
    int writeErrno = 0;
    if (std::FILE *file = std::fopen("errorReport.txt", "wb")) {
        const bool allWritten =
            std::fwrite(line.constData(), 1, size_t(line.size()), file) == size_t(line.size());
        writeErrno = errno;
        // fclose() writes out what is still buffered, so a full disk may show only here; the
        // report counts as written only if both steps succeed.
        const bool closed = std::fclose(file) == 0;
        if (!closed && writeErrno == 0)
            writeErrno = errno;
        written = allWritten && closed;
    } else {
        writeErrno = errno;
    }
    if (!written)
        writeStderr(QByteArray("errorReport.txt could not be written: ") +
                    QByteArray(std::strerror(writeErrno)) + "\n");

    // An exception from the handler is dropped, so that the flushes, the clean-up and the exit
    // below still happen.
    try {
        _excepthook(exctype, value, traceback);
    } catch (...) {
    }
    // _exit() does not flush the stdio buffers, so pending output would be lost without this.
    std::fflush(stdout);
    std::fflush(stderr);
    // No destructor runs from here on: a browser a worker started would outlive the program.
    platform::runExitCleanup();
    _exit(1);
}

void installExceptionHook()
{
    // Sets the flag and reads its old value in one step. A second pass would store onQtMessage as
    // its own previous handler, which would then call itself without end.
    if (g_installed.exchange(true))
        return;
    std::set_terminate(onTerminate);
    g_previousQtHandler = qInstallMessageHandler(onQtMessage);
}

bool exceptionHookInstalled()
{
    return g_installed.load();
}

void reportCurrentException()
{
    if (!g_installed.load())
        throw;
    const QString trace = captureTrace();
    // Also covers thrown types outside std::exception: a thrown int is reported as "<class 'int'>"
    // with an empty message.
    const std::type_info *type = abi::__cxa_current_exception_type();
    const QString kind = kindText(type ? demangled(type->name()) : QStringLiteral("unknown"));
    QString message;
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception &error) {
            message = QString::fromUtf8(error.what());
        } catch (...) {
        }
    }
    my_exception_hook(kind, message, trace);
}

void guardRun(const std::function<void()> &body)
{
    {
        std::lock_guard<std::mutex> lock(g_workersMutex);
        g_workers.emplace_back(QThread::currentThread());
    }
    try {
        body();
    } catch (...) {
        reportCurrentException();
    }
}

void trackWorker(QThread *thread)
{
    std::lock_guard<std::mutex> lock(g_workersMutex);
    g_workers.emplace_back(thread);
}

bool anyWorkerRunning()
{
    std::lock_guard<std::mutex> lock(g_workersMutex);
    bool running = false;
    std::vector<QPointer<QThread>> alive;
    // Also prunes the list: only threads that still run are carried over, while destroyed and
    // finished ones drop out.
    for (const QPointer<QThread> &thread : g_workers) {
        if (!thread)
            continue;
        if (thread->isRunning()) {
            running = true;
            alive.push_back(thread);
        }
    }
    g_workers.swap(alive);
    return running;
}

int endAfterEventLoop(int code)
{
    if (anyWorkerRunning()) {
        std::fflush(stdout);
        std::fflush(stderr);
        // The worker's own clean-up never runs: end the helper programs it started (a browser
        // driver and its browser) and remove their folders here.
        platform::runExitCleanup();
        _exit(code);
    }
    return code;
}

} // namespace shell
