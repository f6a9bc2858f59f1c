// However a test program ends, nothing it started is left: its output pipe (what ctest waits on)
// closes, no process it started, directly or not, is alive afterwards, and its temporary folder is
// gone.
#include "support/ProcessGuard.h"
#include "support/Processes.h"
#include "support/Waits.h"

#include <QElapsedTimer>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// The probe, with the write end of a pipe of the test's as its standard output.
class ProbeProcess : public testsupport::ChildProcess
{
public:
    explicit ProbeProcess(int output) : m_output(output) {}

protected:
    void setupChildProcess() override
    {
        testsupport::ChildProcess::setupChildProcess();
        ::dup2(m_output, 1);
    }

private:
    const int m_output;
};

// Reads what is there within timeoutMs; false at the end of the input.
bool readSome(int fd, QByteArray *into, int timeoutMs)
{
    pollfd reader{fd, POLLIN, 0};
    const int ready = ::poll(&reader, 1, timeoutMs);
    if (ready <= 0)
        return true;
    char buffer[4096];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0)
        return errno == EINTR || errno == EAGAIN;
    into->append(buffer, int(got));
    return got > 0;
}

} // namespace

class TestProcessGuard : public QObject
{
    Q_OBJECT
private slots:
    void nothingOutlivesTheTest_data();
    void nothingOutlivesTheTest();
};

void TestProcessGuard::nothingOutlivesTheTest_data()
{
    QTest::addColumn<QByteArray>("end");
    QTest::addColumn<QProcess::ExitStatus>("status");
    QTest::newRow("QtTest's time limit") << QByteArray("limit") << QProcess::CrashExit;
    QTest::newRow("abort") << QByteArray("abort") << QProcess::CrashExit;
    QTest::newRow("SIGKILL") << QByteArray("kill") << QProcess::CrashExit;
    QTest::newRow("normal end") << QByteArray("return") << QProcess::NormalExit;
}

void TestProcessGuard::nothingOutlivesTheTest()
{
    QFETCH(QByteArray, end);
    QFETCH(QProcess::ExitStatus, status);

    int fds[2];
    QVERIFY(::pipe2(fds, O_CLOEXEC) == 0);
    ProbeProcess probe(fds[1]);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PROBE_END", QString::fromLatin1(end));
    if (end == "limit")
        env.insert("QTEST_FUNCTION_TIMEOUT", "15000");
    probe.setProcessEnvironment(env);
    probe.setStandardOutputFile(QProcess::nullDevice());
    probe.start(QStringLiteral(PROCESSGUARD_PROBE), QStringList());
    const bool started = probe.waitForStarted(10000);
    ::close(fds[1]);
    QVERIFY(started);

    // The probe's line: its mark, its watcher, the processes it started.
    QByteArray output;
    QList<QByteArray> line;
    QElapsedTimer timer;
    timer.start();
    bool open = true;
    while (open && line.isEmpty() && timer.elapsed() < 60000) {
        open = readSome(fds[0], &output, 100);
        for (const QByteArray &text : output.split('\n')) {
            if (text.startsWith("TESSARO_TEST_GUARD_") && output.contains(text + '\n'))
                line = text.split(' ');
        }
    }
    QVERIFY2(line.size() >= 6, output.constData()); // mark, watcher, folder, at least three children
    const QByteArray mark = line.takeFirst();
    const QString folder = QFile::decodeName(line.takeAt(1));
    QVERIFY2(folder.startsWith(QDir::tempPath() + "/tg-"), qPrintable(folder));
    QVERIFY(QFileInfo(folder).isDir());
    QList<qint64> pids;
    for (const QByteArray &pid : line)
        pids << pid.toLongLong();
    const qint64 watcher = pids.first();
    QVERIFY(watcher > 0);
    if (end == "limit" || end == "kill") // the others may have ended already
        QVERIFY(testsupport::processesWithEnvironment(mark).size() >= 3);

    if (end == "kill")
        ::kill(pid_t(probe.processId()), SIGKILL);

    // Nothing holds the probe's output open: ctest would see the end of it.
    while (open && timer.elapsed() < 60000)
        open = readSome(fds[0], &output, 100);
    ::close(fds[0]);
    QVERIFY2(!open, qPrintable("the probe's output is still open: " + output));
    QVERIFY(probe.waitForFinished(10000));
    QCOMPARE(probe.exitStatus(), status);

    // Nothing the probe started is alive, the watcher included (it ends once it has swept).
    QList<qint64> left;
    testsupport::waitFor(
        [&] {
            left = testsupport::liveProcessesWhere([&](const QString &pid) { return pids.contains(pid.toLongLong()); });
            left += testsupport::processesWithEnvironment(mark);
            return left.isEmpty();
        },
        10000);
    QStringList names;
    for (qint64 pid : left)
        names << QString::number(pid);
    QVERIFY2(left.isEmpty(), qPrintable("still alive: " + names.join(", ")));
    QVERIFY2(testsupport::waitFor([&] { return !QFileInfo::exists(folder); }, 10000), qPrintable(folder));
}

QTEST_GUILESS_MAIN(TestProcessGuard)
#include "tst_processguard.moc"
