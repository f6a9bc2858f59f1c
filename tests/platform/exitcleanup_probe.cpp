// Registers a process group and a folder, then sends itself a signal:
//   exitcleanup_probe SIGNAL FOLDER PGIDFILE [ignored]
// With "ignored" the signal is ignored before anything is registered; the probe then ends its group
// itself and exits with 0.
#include "platform/ExitCleanup.h"

#include <QFile>
#include <QString>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

int main(int argc, char **argv)
{
    if (argc < 4)
        return 2;
    const int sig = std::atoi(argv[1]);
    if (argc > 4)
        std::signal(sig, SIG_IGN);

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
    if (std::FILE *f = std::fopen(argv[3], "w")) {
        std::fprintf(f, "%d", int(pgid));
        std::fclose(f);
    }
    ::raise(sig);

    ::kill(-pgid, SIGKILL);
    ::waitpid(pgid, nullptr, 0);
    return 0;
}
