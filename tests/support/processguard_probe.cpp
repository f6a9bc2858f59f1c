// A test program for tst_processguard. It starts children of each kind the tests start, makes a
// folder in its temporary folder, writes
//   <mark> <watcher pid> <temporary folder> <pid>...
// on one line of standard output (which every child but the X server shares), and then ends as
// PROBE_END says:
//   limit   it waits past QtTest's time limit for a test function (QTEST_FUNCTION_TIMEOUT)
//   abort   it aborts
//   kill    it waits to be killed
//   return  it returns, its children still running
#include "support/ProcessGuard.h"
#include "support/Waits.h"
#include "support/XvfbServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <cstdlib>

class ProcessGuardProbe : public QObject
{
    Q_OBJECT
private slots:
    void startChildrenAndEnd();
};

void ProcessGuardProbe::startChildrenAndEnd()
{
    QList<qint64> pids;

    // A child of the test that shares its output (the program under test).
    auto *child = new testsupport::ChildProcess; // never deleted: its end is the guard's to bring
    child->setProcessChannelMode(QProcess::ForwardedChannels);
    child->start(QStringLiteral("/bin/sleep"), {QStringLiteral("600")});
    QVERIFY(child->waitForStarted(10000));
    pids << child->processId();

    // A grandchild in a session of its own, left behind when its parent goes (a browser whose
    // driver was killed).
    QTemporaryDir dir;
    const QString pidFile = dir.filePath("grandchild");
    auto *parent = new testsupport::ChildProcess;
    parent->setProcessChannelMode(QProcess::ForwardedChannels);
    parent->start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QStringLiteral("setsid sleep 600 & echo $! > \"$0\"; exec sleep 600"),
                   pidFile});
    QVERIFY(parent->waitForStarted(10000));
    pids << parent->processId();
    QVERIFY(testsupport::waitFor([&pidFile] { return QFileInfo(pidFile).size() > 0; }, 10000));
    QFile file(pidFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    pids << file.readAll().trimmed().toLongLong();

    // A detached program (started through a double fork, adopted at once).
    qint64 detached = 0;
    QVERIFY(QProcess::startDetached(QStringLiteral("/bin/sleep"), {QStringLiteral("600")}, QString(), &detached));
    pids << detached;

    // The tests' X server.
    if (QFileInfo(QStringLiteral("/usr/bin/Xvfb")).isExecutable()) {
        auto *xvfb = new XvfbServer;
        QVERIFY2(xvfb->isRunning(), qPrintable(xvfb->error()));
        pids << xvfb->pid();
    }

    QTemporaryDir left; // what a test that does not end well leaves
    QVERIFY(left.isValid());
    left.setAutoRemove(false);
    QVERIFY(QDir::tempPath() == testsupport::processGuardTempFolder());
    QVERIFY(left.path().startsWith(QDir::tempPath() + '/'));

    QByteArray line = testsupport::processGuardMark() + ' ' + QByteArray::number(testsupport::processGuardWatcher()) +
                      ' ' + QFile::encodeName(QDir::tempPath());
    for (qint64 pid : pids)
        line += ' ' + QByteArray::number(pid);
    std::printf("%s\n", line.constData());
    std::fflush(stdout);

    const QByteArray end = qgetenv("PROBE_END");
    if (end == "abort")
        std::abort();
    if (end == "limit" || end == "kill")
        QTest::qWait(600 * 1000);
}

QTEST_GUILESS_MAIN(ProcessGuardProbe)
#include "processguard_probe.moc"
