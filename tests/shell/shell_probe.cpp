// Fails on demand after installing the error report: probe MODE [MESSAGE]
#include "platform/ExitCleanup.h"
#include "shell/Application.h"
#include "shell/ErrorHook.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <stdexcept>
#include <thread>

extern char **environ;

namespace {

class ThrowingWorker : public QThread
{
public:
    explicit ThrowingWorker(QString message) : m_message(std::move(message)) {}

protected:
    void run() override
    {
        shell::guardRun([this] { throw std::runtime_error(m_message.toStdString()); });
    }

private:
    QString m_message;
};

class SleepingWorker : public QThread
{
public:
    // Set once the thread is inside guardRun, which has counted it among the running workers.
    std::atomic<bool> entered{false};

protected:
    void run() override
    {
        shell::guardRun([this] {
            entered = true;
            for (;;)
                QThread::msleep(100);
        });
    }
};

// A worker whose run() does not go through guardRun (it reports its own errors).
class PlainSleepingWorker : public QThread
{
protected:
    void run() override
    {
        for (;;)
            QThread::msleep(100);
    }
};

void writeMarker(const char *name)
{
    QFile marker(QString::fromLatin1(name));
    marker.open(QIODevice::WriteOnly);
}

// A helper program in a process group of its own and a folder, registered for the exit cleanup as
// a browser pass registers its driver and profile; the group's id goes to "helper.pgid".
void startRegisteredHelpers()
{
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    char sh[] = "/bin/sh", c[] = "-c", script[] = "sleep 300 & wait";
    char *args[] = {sh, c, script, nullptr};
    pid_t pgid = 0;
    posix_spawn(&pgid, "/bin/sh", nullptr, &attributes, args, environ);
    posix_spawnattr_destroy(&attributes);
    static platform::ExitCleanupEntry group = platform::ExitCleanupEntry::processGroup(pgid);
    QDir().mkpath(QStringLiteral("helper-profile/Default"));
    writeMarker("helper-profile/Default/Preferences");
    static platform::ExitCleanupEntry folder = platform::ExitCleanupEntry::folder(
        QDir::current().absoluteFilePath(QStringLiteral("helper-profile")));
    QFile pgidFile(QStringLiteral("helper.pgid"));
    if (pgidFile.open(QIODevice::WriteOnly))
        pgidFile.write(QByteArray::number(pgid));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    const QByteArray mode = argv[1];
    const QString message = argc > 2 ? QString::fromUtf8(argv[2]) : QStringLiteral("boom");

    if (mode == "before")
        throw std::runtime_error("before install");

    shell::installExceptionHook();
    shell::Application app(argc, argv);
    // Long after any error's report has ended the process: it fires only when the process went on.
    QTimer::singleShot(30000, [] {
        writeMarker("continued.marker");
        QCoreApplication::exit(0);
    });

    if (mode == "ok") {
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    } else if (mode == "main") {
        throw std::runtime_error(message.toStdString());
    } else if (mode == "slot") {
        QTimer::singleShot(0, [message] { throw std::runtime_error(message.toStdString()); });
    } else if (mode == "nonstd") {
        QTimer::singleShot(0, [] { throw 42; });
    } else if (mode == "worker") {
        auto *worker = new ThrowingWorker(message);
        QTimer::singleShot(0, worker, [worker] { worker->start(); });
    } else if (mode == "twothreads") {
        QTimer::singleShot(0, [message] {
            for (int i = 0; i < 2; ++i)
                (new ThrowingWorker(message + QString::number(i)))->start();
        });
    } else if (mode == "unguardedthread") {
        std::thread([message] { throw std::runtime_error(message.toStdString()); }).detach();
    } else if (mode == "runningworker") {
        // Destroyed after the loop unless the process ends before: a running thread object must not be.
        static SleepingWorker worker;
        worker.start();
        // The loop ends once the worker is inside guardRun, however late its thread first runs.
        auto *poll = new QTimer(&app);
        QObject::connect(poll, &QTimer::timeout, [] {
            if (worker.entered)
                QCoreApplication::exit(0);
        });
        poll->start(10);
        return shell::endAfterEventLoop(app.exec());
    } else if (mode == "trackedworker") {
        static PlainSleepingWorker worker;
        shell::trackWorker(&worker);
        worker.start();
        QTimer::singleShot(200, [] { QCoreApplication::exit(0); });
        return shell::endAfterEventLoop(app.exec());
    } else if (mode == "helpers") {
        startRegisteredHelpers();
        QTimer::singleShot(0, [message] { throw std::runtime_error(message.toStdString()); });
    } else if (mode == "fatal") {
        QTimer::singleShot(0, [message] { qFatal("%s", message.toUtf8().constData()); });
    } else {
        return 2;
    }
    return app.exec();
}
