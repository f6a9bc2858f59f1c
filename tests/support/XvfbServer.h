#pragma once

// A private X server for tests: Xvfb picks a free display number and reports
// it through a pipe (-displayfd), listens on no TCP port, does not reset when
// its last client leaves (a reset drops the connections made meanwhile, so a
// test's next connection would depend on timing), and is ended when
// the object goes away, or by the kernel when the thread that made the object
// ends (the test process ending in any way). Header-only; Linux.

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

class XvfbServer
{
public:
    explicit XvfbServer(const QString &program = QStringLiteral("/usr/bin/Xvfb")) { start(program); }
    ~XvfbServer() { stop(); }
    XvfbServer(const XvfbServer &) = delete;
    XvfbServer &operator=(const XvfbServer &) = delete;

    bool isRunning() const { return m_pid > 0 && !m_display.isEmpty(); }
    // ":<n>", ready for DISPLAY.
    QString display() const { return m_display; }
    QString error() const { return m_error; }
    qint64 pid() const { return m_pid; }

    // Ends the server and waits for it; the display is dead afterwards. A server that has not
    // ended 10 s after SIGTERM is killed, so the wait always fits the test's time limit.
    void stop()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        int status = 0;
        for (int waited = 0; waited < 1000; ++waited) {
            const pid_t ended = ::waitpid(m_pid, &status, WNOHANG);
            if (ended == m_pid || (ended < 0 && errno != EINTR)) {
                m_pid = -1;
                return;
            }
            ::usleep(10000);
        }
        ::kill(m_pid, SIGKILL);
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }

private:
    void start(const QString &program)
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            m_error = QStringLiteral("pipe failed");
            return;
        }
        // Made before fork: the child only makes system calls.
        const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        QByteArray path = program.toLocal8Bit();
        QByteArray a0("Xvfb"), a1("-displayfd"), a2("3"), a3("-nolisten"), a4("tcp"), a5("-screen"), a6("0"),
            a7("640x480x24"), a8("-noreset");
        char *argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(),
                        a5.data(), a6.data(), a7.data(), a8.data(), nullptr};
        const pid_t parent = ::getpid();
        const pid_t pid = null < 0 ? -1 : ::fork();
        if (pid == 0) {
            // The kernel ends the server with the thread that started it, however the test ends.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent)
                ::_exit(127);
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
            // The write end goes to the server as descriptor 3, open across exec.
            if (fds[1] == 3)
                ::fcntl(3, F_SETFD, 0);
            else
                ::dup2(fds[1], 3);
            ::execv(path.constData(), argv);
            ::_exit(127);
        }
        if (null >= 0)
            ::close(null);
        ::close(fds[1]);
        if (pid < 0) {
            ::close(fds[0]);
            m_error = QStringLiteral("cannot start %1").arg(program);
            return;
        }
        m_pid = pid;

        // The server writes the display number and a line feed once it accepts clients.
        QByteArray number;
        pollfd reader{fds[0], POLLIN, 0};
        while (!number.endsWith('\n')) {
            const int ready = ::poll(&reader, 1, 20000);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                break;
            char buffer[32];
            const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            number.append(buffer, static_cast<int>(got));
        }
        ::close(fds[0]);
        number = number.trimmed();
        if (number.isEmpty()) {
            m_error = QStringLiteral("Xvfb reported no display");
            stop();
            return;
        }
        m_display = QStringLiteral(":") + QString::fromLatin1(number);
    }

    pid_t m_pid = -1;
    QString m_display;
    QString m_error;
};
