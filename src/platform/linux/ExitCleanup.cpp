#include "platform/ExitCleanup.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

namespace {

// Everything below may run inside a signal handler: no allocation, no locks, no stdio, only
// async-signal-safe system calls.

enum State : int {
    Free = 0,
    Filling = 1, // taken by a registration that is still writing it
    Live = 2,
    Claimed = 3, // being or already cleaned; never handed out again
};

enum class Kind : int { ProcessGroup, Folder };

constexpr int kSlots = 32;
constexpr size_t kPathMax = 4096;

struct Slot
{
    std::atomic<int> state{Free};
    Kind kind = Kind::ProcessGroup;
    pid_t pgid = 0;
    char path[kPathMax] = {};
};

Slot g_slots[kSlots];
std::atomic<bool> g_closing{false};
std::atomic<bool> g_handlersInstalled{false};
// Cleanups running now, in any thread: counted from before they claim until they are done, so that
// a cleanup that finds everything claimed knows whether to wait.
std::atomic<int> g_cleaning{0};
static_assert(std::atomic<int>::is_always_lock_free, "the count is read inside signal handlers");

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
// How long a cleanup waits for those running in other threads (which wait at most two seconds
// for their process groups, then remove their folders).
constexpr long long kWaitForOthersMs = 20000;
struct sigaction g_previous[sizeof kSignals / sizeof kSignals[0]];

long long nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

void sleepMs(long ms)
{
    timespec t{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

struct LinuxDirent64
{
    ino64_t d_ino;
    off64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[1];
};

constexpr int kMaxDepth = 32;

// Removes `name` (relative to dirFd) and, when it is a folder, everything in it. Symbolic links are
// removed as links; nothing outside the tree is touched.
void removeTreeAt(int dirFd, const char *name, int depth)
{
    if (::unlinkat(dirFd, name, 0) == 0 || errno == ENOENT)
        return;
    if (depth > kMaxDepth)
        return;
    const int fd = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    // Entries removed while a listing is read may make it skip others: list again until a listing
    // finds nothing left (a few rounds at most).
    alignas(8) char buffer[2048];
    for (int round = 0; round < 8; ++round) {
        bool sawEntry = false;
        ::lseek(fd, 0, SEEK_SET);
        for (;;) {
            const long n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (long offset = 0; offset < n;) {
                const auto *entry = reinterpret_cast<const LinuxDirent64 *>(buffer + offset);
                offset += entry->d_reclen;
                const char *entryName = entry->d_name;
                if (entryName[0] == '.' &&
                    (entryName[1] == '\0' || (entryName[1] == '.' && entryName[2] == '\0')))
                    continue;
                sawEntry = true;
                removeTreeAt(fd, entryName, depth + 1);
            }
        }
        if (!sawEntry)
            break;
    }
    ::close(fd);
    ::unlinkat(dirFd, name, AT_REMOVEDIR);
}

bool claim(Slot &slot)
{
    int expected = Live;
    return slot.state.compare_exchange_strong(expected, Claimed);
}

// Kills the claimed groups, waits for them to be gone, removes the claimed folders.
void cleanClaimed(const bool *claimed)
{
    bool anyGroup = false;
    for (int i = 0; i < kSlots; ++i) {
        if (claimed[i] && g_slots[i].kind == Kind::ProcessGroup && g_slots[i].pgid > 1) {
            ::kill(-g_slots[i].pgid, SIGKILL);
            anyGroup = true;
        }
    }
    // A process may still finish a write into a folder while it dies: wait until every group is
    // empty before the folders go. The leader is our child and is reaped here, or its zombie would
    // keep the group alive; the others are reaped by whoever inherits them.
    const long long deadline = nowMs() + 2000;
    while (anyGroup) {
        bool alive = false;
        for (int i = 0; i < kSlots; ++i) {
            if (!claimed[i] || g_slots[i].kind != Kind::ProcessGroup || g_slots[i].pgid <= 1)
                continue;
            ::waitpid(g_slots[i].pgid, nullptr, WNOHANG);
            if (::kill(-g_slots[i].pgid, 0) == 0)
                alive = true;
        }
        if (!alive || nowMs() >= deadline)
            break;
        sleepMs(10);
    }
    // A process that outlived the wait may still add an entry while a folder goes: try again a few
    // times, briefly.
    for (int i = 0; i < kSlots; ++i) {
        if (!claimed[i] || g_slots[i].kind != Kind::Folder || g_slots[i].path[0] != '/')
            continue;
        const int savedErrno = errno;
        for (int attempt = 0; attempt < 10; ++attempt) {
            removeTreeAt(AT_FDCWD, g_slots[i].path, 0);
            if (::faccessat(AT_FDCWD, g_slots[i].path, F_OK, AT_SYMLINK_NOFOLLOW) != 0)
                break;
            sleepMs(20);
        }
        errno = savedErrno;
    }
}

void onSignal(int sig)
{
    const int savedErrno = errno;
    runExitCleanup();
    for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
        if (kSignals[i] != sig)
            continue;
        const struct sigaction &previous = g_previous[i];
        ::sigaction(sig, &previous, nullptr);
        if (previous.sa_flags & SA_SIGINFO) {
            if (previous.sa_sigaction) {
                siginfo_t info{};
                info.si_signo = sig;
                previous.sa_sigaction(sig, &info, nullptr);
            }
        } else if (previous.sa_handler == SIG_DFL) {
            // Blocked while this handler runs: the default action follows as it returns.
            ::raise(sig);
        } else if (previous.sa_handler != SIG_IGN && previous.sa_handler) {
            previous.sa_handler(sig);
        }
    }
    errno = savedErrno;
}

void installSignalHandlers()
{
    if (g_handlersInstalled.exchange(true))
        return;
    for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
        struct sigaction current
        {
        };
        if (::sigaction(kSignals[i], nullptr, &current) != 0)
            continue;
        if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN)
            continue; // ignored before us (e.g. SIGHUP under nohup): stays ignored
        g_previous[i] = current;
        struct sigaction ours
        {
        };
        ours.sa_handler = onSignal;
        sigemptyset(&ours.sa_mask);
        for (int other : kSignals)
            sigaddset(&ours.sa_mask, other);
        ours.sa_flags = SA_RESTART;
        ::sigaction(kSignals[i], &ours, nullptr);
    }
}

// Blocks the three signals in the calling thread for its lifetime. A cleanup counted in g_cleaning
// must not be interrupted by one of them in its own thread: the handler's cleanup would wait for
// the count to drop, which it cannot while the interrupted cleanup waits under it, until the wait
// gives up. A signal arriving meanwhile goes to another thread, which waits for this cleanup, or
// stays pending until the end.
class OurSignalsBlocked
{
public:
    OurSignalsBlocked()
    {
        sigset_t ours;
        sigemptyset(&ours);
        for (int sig : kSignals)
            sigaddset(&ours, sig);
        pthread_sigmask(SIG_BLOCK, &ours, &m_previous);
    }
    ~OurSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }
    OurSignalsBlocked(const OurSignalsBlocked &) = delete;
    OurSignalsBlocked &operator=(const OurSignalsBlocked &) = delete;

private:
    sigset_t m_previous;
};

int takeSlot()
{
    for (int i = 0; i < kSlots; ++i) {
        int expected = Free;
        if (g_slots[i].state.compare_exchange_strong(expected, Filling))
            return i;
    }
    return -1;
}

// Makes a filled slot live; when the process is already ending it is cleaned at once.
void publish(int slot)
{
    g_slots[slot].state.store(Live);
    if (!g_closing.load())
        return;
    const OurSignalsBlocked blocked;
    g_cleaning.fetch_add(1);
    if (claim(g_slots[slot])) {
        bool claimed[kSlots] = {};
        claimed[slot] = true;
        cleanClaimed(claimed);
    }
    g_cleaning.fetch_sub(1);
}

} // namespace

ExitCleanupEntry ExitCleanupEntry::processGroup(qint64 pgid)
{
    if (pgid <= 1)
        return {};
    installSignalHandlers();
    const int slot = takeSlot();
    if (slot < 0)
        return {};
    g_slots[slot].kind = Kind::ProcessGroup;
    g_slots[slot].pgid = pid_t(pgid);
    g_slots[slot].path[0] = '\0';
    publish(slot);
    return ExitCleanupEntry(slot);
}

ExitCleanupEntry ExitCleanupEntry::folder(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (!encoded.startsWith('/') || size_t(encoded.size()) >= kPathMax || encoded.contains('\0'))
        return {};
    installSignalHandlers();
    const int slot = takeSlot();
    if (slot < 0)
        return {};
    g_slots[slot].kind = Kind::Folder;
    g_slots[slot].pgid = 0;
    std::memcpy(g_slots[slot].path, encoded.constData(), size_t(encoded.size()) + 1);
    publish(slot);
    return ExitCleanupEntry(slot);
}

ExitCleanupEntry::ExitCleanupEntry(ExitCleanupEntry &&other) noexcept : m_slot(other.m_slot)
{
    other.m_slot = -1;
}

ExitCleanupEntry &ExitCleanupEntry::operator=(ExitCleanupEntry &&other) noexcept
{
    if (this != &other) {
        release();
        m_slot = other.m_slot;
        other.m_slot = -1;
    }
    return *this;
}

ExitCleanupEntry::~ExitCleanupEntry()
{
    release();
}

void ExitCleanupEntry::release() noexcept
{
    if (m_slot < 0)
        return;
    // A slot the cleanup has claimed stays with it.
    int expected = Live;
    g_slots[m_slot].state.compare_exchange_strong(expected, Free);
    m_slot = -1;
}

void runExitCleanup() noexcept
{
    // The three signals stay blocked in this thread until the cleanup is over (inside the handler
    // they already are); one arriving meanwhile waits below for this cleanup.
    const OurSignalsBlocked blocked;
    g_closing.store(true);
    g_cleaning.fetch_add(1);
    bool claimed[kSlots] = {};
    bool any = false;
    for (int i = 0; i < kSlots; ++i) {
        claimed[i] = claim(g_slots[i]);
        any = any || claimed[i];
    }
    if (any)
        cleanClaimed(claimed);
    g_cleaning.fetch_sub(1);

    // Entries another thread claimed are cleaned by that thread: the process must not end (by the
    // signal this thread goes on to raise, or its _exit) before that is done.
    const long long deadline = nowMs() + kWaitForOthersMs;
    while (g_cleaning.load() > 0 && nowMs() < deadline)
        sleepMs(5);
}

} // namespace platform
