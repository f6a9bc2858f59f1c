#pragma once

// Every test program is linked with ProcessGuard.cpp, which, before main, marks the environment
// with an entry of its own, makes a temporary folder of its own the test's TMPDIR, and starts a
// watcher: a small process in a session of its own that holds no descriptor but a pipe from the
// test. However the test ends (its last line, a failed check, QtTest's time limit, a crash, SIGKILL
// from ctest), the pipe closes, and the watcher kills every process that still carries the mark,
// removes the temporary folder with whatever the test and its children left in it, and ends.
// Processes inherit the mark through their environment, so this reaches what a child started in
// turn, in other process groups and sessions and after its parent is gone (a browser whose driver
// was killed, a helper that left its group). A process started with an environment of its own
// making is not reached.
//
// On top of that, children started through ChildProcess are killed by the kernel the moment the
// test ends (PR_SET_PDEATHSIG), so a child holding ctest's output pipe never keeps it open, and at
// a normal end the test itself ends what is left before it exits.

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace testsupport {

// The environment entry ("NAME=value") that marks the processes this test started.
QByteArray processGuardMark();
// The watcher's process id, or -1 when it could not be started.
qint64 processGuardWatcher();
// The test's own temporary folder (its TMPDIR), or empty when it could not be made.
QString processGuardTempFolder();

// Live processes (not zombies) that carry this test's mark. The test process and its watcher are
// never among them.
QList<qint64> markedProcesses();

// Kills (SIGKILL) every live process that carries this test's mark and waits until none is left,
// at most timeoutMs. Returns what was still alive when the wait ended. A child that a QProcess
// runs should be ended through that object first, so that the object sees its child's end.
QList<qint64> endMarkedProcesses(int timeoutMs = 5000);

// A QProcess whose child the kernel kills (SIGKILL) when the thread that started it ends, and so
// when the test process ends in any way. Start it on the main thread, or on a thread that lives
// as long as the child should.
class ChildProcess : public QProcess
{
public:
    ChildProcess() : m_parent(::getpid()) {}

protected:
    void setupChildProcess() override
    {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The test ended between fork and prctl: the signal will never come.
        if (::getppid() != m_parent)
            ::_exit(127);
    }

private:
    const pid_t m_parent;
};

} // namespace testsupport
