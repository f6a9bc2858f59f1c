#include "support/ProcessGuard.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/types.h>

namespace testsupport {

namespace {

// The watcher is forked before main, while the test is a single thread: the copy may use the C
// library freely, but nothing of Qt's.

char g_mark[96];         // "NAME=value", the entry processes started by this test carry
int g_markLength = 0;
char g_tempFolder[4096]; // the test's own temporary folder, or empty
pid_t g_owner = -1;      // the test process
pid_t g_watcher = -1;

void sleepMs(long ms)
{
    timespec t{ms / 1000, (ms % 1000) * 1000000L};
    while (::nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

long long nowMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

// Whether /proc/<pid>/environ holds the mark as a whole entry. A zombie's environment reads empty.
bool carriesMark(const char *pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%s/environ", pid);
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[4096];
    int matched = 0; // bytes of the mark matched in the current entry; -1 once it differs
    bool found = false;
    ssize_t n;
    while (!found && ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))) {
        for (ssize_t i = 0; i < n && !found; ++i) {
            if (buffer[i] == '\0') {
                found = matched == g_markLength;
                matched = 0;
            } else if (matched >= 0) {
                matched = matched < g_markLength && g_mark[matched] == buffer[i] ? matched + 1 : -1;
            }
        }
    }
    ::close(fd);
    return found || matched == g_markLength;
}

// Calls visit(pid) for every live process that carries the mark, except the test, its watcher and
// the caller.
template <typename Visit>
void forEachMarked(Visit visit)
{
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return;
    const pid_t self = ::getpid();
    while (const dirent *entry = ::readdir(proc)) {
        char *end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0' || pid == self || pid == g_owner || pid == g_watcher)
            continue;
        if (carriesMark(entry->d_name))
            visit(pid_t(pid));
    }
    ::closedir(proc);
}

// Kills the marked processes until none is left or the time is up; returns how many were still
// alive at the last look.
int killMarked(int timeoutMs)
{
    const long long deadline = nowMs() + timeoutMs;
    for (;;) {
        int alive = 0;
        forEachMarked([&](pid_t pid) {
            ::kill(pid, SIGKILL);
            ++alive;
        });
        if (alive == 0 || nowMs() >= deadline)
            return alive;
        sleepMs(20);
    }
}

// The watcher: waits for the test to end (the pipe's write end closes with it), then ends what
// carries the mark. It holds nothing of the test's: no output pipe of ctest stays open through it.
[[noreturn]] void watch(int readEnd)
{
    ::setsid();
    ::signal(SIGHUP, SIG_IGN);
    ::signal(SIGINT, SIG_IGN);
    ::signal(SIGPIPE, SIG_IGN);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(readEnd, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::close_range(3, ~0U, 0);
    ::prctl(PR_SET_NAME, "test-guard");
    for (;;) {
        char byte;
        const ssize_t n = ::read(0, &byte, 1);
        if (n == 0 || (n < 0 && errno != EINTR))
            break;
    }
    killMarked(10000);
    if (g_tempFolder[0] == '/') {
        // Removes the folder and all in it, symbolic links as links.
        char rm[] = "/bin/rm", recursive[] = "-rf", end[] = "--";
        char *argv[] = {rm, recursive, end, g_tempFolder, nullptr};
        ::execv(argv[0], argv);
    }
    ::_exit(0);
}

void endAtExit()
{
    if (::getpid() == g_owner) // not in a forked child that calls exit()
        killMarked(5000);
}

struct Guard
{
    Guard()
    {
        g_owner = ::getpid();
        timespec t{};
        ::clock_gettime(CLOCK_REALTIME, &t);
        char name[48];
        char value[48];
        std::snprintf(name, sizeof name, "TESSARO_TEST_GUARD_%d", int(g_owner));
        std::snprintf(value, sizeof value, "%lld.%09ld", (long long)t.tv_sec, t.tv_nsec);
        g_markLength = std::snprintf(g_mark, sizeof g_mark, "%s=%s", name, value);
        ::setenv(name, value, 1);

        // A temporary folder of the test's own becomes TMPDIR for it and what it starts. Its name is
        // short: Chromium fails to start when its socket path under TMPDIR passes 108 bytes.
        const char *tmp = std::getenv("TMPDIR");
        const int length = std::snprintf(g_tempFolder, sizeof g_tempFolder, "%s/tg-XXXXXX",
                                         tmp && tmp[0] == '/' ? tmp : "/tmp");
        if (length <= 0 || size_t(length) >= sizeof g_tempFolder || !::mkdtemp(g_tempFolder))
            g_tempFolder[0] = '\0'; // the usual temporary folder serves

        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            std::perror("test process guard: pipe");
            giveUpFolder();
            return;
        }
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[1]);
            watch(fds[0]);
        }
        ::close(fds[0]);
        if (pid < 0) {
            std::perror("test process guard: fork");
            ::close(fds[1]);
            giveUpFolder();
            return;
        }
        g_watcher = pid; // fds[1] stays open, unused, until the test ends
        if (g_tempFolder[0] == '/')
            ::setenv("TMPDIR", g_tempFolder, 1);
        std::atexit(endAtExit);
    }

    // Without a watcher nobody would remove the folder: the usual temporary folder serves.
    static void giveUpFolder()
    {
        if (g_tempFolder[0] == '/')
            ::rmdir(g_tempFolder);
        g_tempFolder[0] = '\0';
    }
};

const Guard g_guard;

} // namespace

QString processGuardTempFolder()
{
    return QString::fromLocal8Bit(g_tempFolder);
}

QByteArray processGuardMark()
{
    return QByteArray(g_mark, g_markLength);
}

qint64 processGuardWatcher()
{
    return g_watcher;
}

QList<qint64> markedProcesses()
{
    QList<qint64> found;
    forEachMarked([&](pid_t pid) { found.append(pid); });
    return found;
}

QList<qint64> endMarkedProcesses(int timeoutMs)
{
    killMarked(timeoutMs);
    return markedProcesses();
}

} // namespace testsupport
