#pragma once

#include <QString>

#include <functional>

class QThread;

namespace shell {

// A handler of unhandled errors: the error's kind, its message and its trace reference.
using ExceptHook = void (*)(const QString &exctype, const QString &value, const QString &traceback);

// The handler in force before installExceptionHook(): the default report, which writes the
// kind, the message and the trace frames to standard error and returns.
extern ExceptHook _excepthook;

// Writes "errorReport.txt" in the working directory (UTF-8, replacing an earlier report, one line
// "kind, message, trace" without a line end, line breaks in the message as CR LF), hands the same
// three values to _excepthook, ends the helper programs and folders of platform::runExitCleanup()
// and ends the process at once with exit code 1. One thread at a time;
// a fault inside the handler itself ends the process with 1 straight away.
[[noreturn]] void my_exception_hook(const QString &exctype, const QString &value, const QString &traceback);

// Makes my_exception_hook the process-wide handler: std::terminate and Qt's fatal messages end in
// it from now on, and so do reportCurrentException(), Application::notify and guardRun. Once only.
void installExceptionHook();
bool exceptionHookInstalled();

// From inside a catch block: describes the exception being handled (kind from its dynamic type,
// message from what() when it has one) and passes it to my_exception_hook. Before the hook is
// installed the exception is rethrown instead.
[[noreturn]] void reportCurrentException();

// The body of every worker thread's run(): an exception that escapes it goes to the error report,
// in that thread. The thread is remembered so that anyWorkerRunning() can see it.
void guardRun(const std::function<void()> &body);

// Remembers a worker thread started by the window, so that anyWorkerRunning() sees it even when
// its run() does not go through guardRun() or has not begun yet. Called from the GUI thread.
void trackWorker(QThread *thread);

// True while a thread that entered guardRun() or was tracked has not finished. Called from the GUI thread.
bool anyWorkerRunning();

// After the event loop has returned code: when a worker still runs, ends the process at once with
// that code (its thread object must not be destroyed while it runs, and nothing waits for it),
// after platform::runExitCleanup() has ended what the worker started; otherwise returns code.
int endAfterEventLoop(int code);

} // namespace shell
