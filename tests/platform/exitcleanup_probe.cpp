// Registers a process group and a folder, then sends itself a signal:
//   exitcleanup_probe SIGNAL FOLDER PGIDFILE [ignored|wait]
// With "ignored" the signal is ignored before anything is registered; the probe then ends its group
// itself and exits with 0. With "wait" the probe starts a second, idle thread and, instead of
// raising SIGNAL, waits for signals from outside; PGIDFILE appears once everything is registered.
//
//   exitcleanup_probe SIGNAL FOLDER late WATCHED
// Runs the exit cleanup first, then registers FOLDER, which is removed at once in this thread; a
// second thread sends SIGNAL to this thread as soon as the first entry of WATCHED (a large folder
// inside FOLDER) is gone, so that it arrives while the removal goes on.
#include "platform/ExitCleanup.h"

#include <QFile>
#include <QString>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace {

int lateRegistration(int sig, const char *folder, const char *watched)
{
    platform::runExitCleanup();
    const int watch = ::inotify_init1(IN_CLOEXEC);
    if (watch < 0 || ::inotify_add_watch(watch, watched, IN_DELETE) < 0)
        return 2;
    const pthread_t registering = ::pthread_self();
    std::thread([watch, registering, sig] {
        sigset_t all;
        sigfillset(&all);
        ::pthread_sigmask(SIG_BLOCK, &all, nullptr); // the signal is for the registering thread only
        alignas(inotify_event) char buffer[4096];
        while (::read(watch, buffer, sizeof buffer) < 0 && errno == EINTR) {
        }
        ::pthread_kill(registering, sig);
    }).detach();
    platform::ExitCleanupEntry entry = platform::ExitCleanupEntry::folder(QFile::decodeName(folder));
    for (;;)
        ::pause();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 5 && std::strcmp(argv[3], "late") == 0)
        return lateRegistration(std::atoi(argv[1]), argv[2], argv[4]);
    if (argc < 4)
        return 2;
    const int sig = std::atoi(argv[1]);
    const bool ignored = argc > 4 && std::strcmp(argv[4], "ignored") == 0;
    const bool wait = argc > 4 && std::strcmp(argv[4], "wait") == 0;
    if (ignored)
        std::signal(sig, SIG_IGN);
    if (wait)
        std::thread([] {
            for (;;)
                ::pause();
        }).detach();

    // A shell in a group of its own with two more processes in it, as a driver with its browser.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    char sh[] = "/bin/sh", c[] = "-c", script[] = "sleep 300 & sleep 300 & wait";
    char *args[] = {sh, c, script, nullptr};
    pid_t pgid = 0;
    if (posix_spawn(&pgid, "/bin/sh", nullptr, &attributes, args, environ) != 0)
        return 2;
    posix_spawnattr_destroy(&attributes);

    platform::ExitCleanupEntry group = platform::ExitCleanupEntry::processGroup(pgid);
    platform::ExitCleanupEntry folder = platform::ExitCleanupEntry::folder(QFile::decodeName(argv[2]));
    // Written under another name and renamed, so that a reader never sees it half written.
    const QByteArray pgidFile(argv[3]);
    const QByteArray partial = pgidFile + ".part";
    if (std::FILE *f = std::fopen(partial.constData(), "w")) {
        std::fprintf(f, "%d", int(pgid));
        std::fclose(f);
        std::rename(partial.constData(), pgidFile.constData());
    }
    if (wait) {
        for (;;)
            ::pause();
    }
    ::raise(sig);

    ::kill(-pgid, SIGKILL);
    ::waitpid(pgid, nullptr, 0);
    return 0;
}
