#pragma once

#include <QString>
#include <QtGlobal>

namespace platform {

// Process groups and folders that must not outlive the program: the process group of a helper
// program (a browser driver and the browser it starts) and the temporary folders they use. An entry
// lives while its owner holds it; every way the process ends that the program can act on (the end
// after the event loop, the error report, SIGTERM, SIGINT and SIGHUP) runs runExitCleanup(), which
// ends what is still registered. The registry is a fixed array without locks, so the cleanup may
// run inside a signal handler.
class ExitCleanupEntry
{
public:
    ExitCleanupEntry() = default;
    // Registers the process group with this id (the id of its leader). The first registration in
    // the process also installs the signal handlers (a signal that is ignored stays ignored).
    static ExitCleanupEntry processGroup(qint64 pgid);
    // Registers a folder (an absolute path) that is removed with everything it holds.
    static ExitCleanupEntry folder(const QString &path);

    ExitCleanupEntry(ExitCleanupEntry &&other) noexcept;
    ExitCleanupEntry &operator=(ExitCleanupEntry &&other) noexcept;
    ExitCleanupEntry(const ExitCleanupEntry &) = delete;
    ExitCleanupEntry &operator=(const ExitCleanupEntry &) = delete;
    ~ExitCleanupEntry();

    // Forgets the entry: its owner has ended the group or removed the folder itself.
    void release() noexcept;
    // False when the registry was full (or the path too long); the owner then cleans up alone.
    bool isRegistered() const { return m_slot >= 0; }

private:
    explicit ExitCleanupEntry(int slot) : m_slot(slot) {}
    int m_slot = -1;
};

// Kills every registered process group with SIGKILL, waits until its processes are gone (about two
// seconds at most), then removes every registered folder with all it holds (symbolic links inside
// are removed, never followed). Each entry is cleaned once, by the call that claims it; a call that
// finds entries being cleaned by another thread (a second signal, an exit racing a signal) waits
// for that cleanup to finish (20 seconds at most) before it returns. SIGTERM, SIGINT and SIGHUP are
// blocked in the calling thread meanwhile. From the first call on, an entry registered later is
// cleaned as soon as it is registered: the process is ending. Async-signal-safe.
void runExitCleanup() noexcept;

} // namespace platform
