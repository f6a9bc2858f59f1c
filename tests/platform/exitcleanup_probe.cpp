// Registers a process group and a folder, then sends itself a signal:
//   exitcleanup_probe SIGNAL FOLDER PGIDFILE [ignored|wait]
// With "ignored" the signal is ignored before anything is registered; the probe then ends its group
// itself and exits with 0. With "wait" the probe starts a second, idle thread and, instead of
// raising SIGNAL, waits for signals from outside; PGIDFILE appears once everything is registered.
#include "platform/ExitCleanup.h"

#include <QFile>
#include <QString>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

int main(int argc, char **argv)
{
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
