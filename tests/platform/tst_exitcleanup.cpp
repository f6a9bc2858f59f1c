// The registry of process groups and folders that the program's exit paths end and remove.
#include "platform/ExitCleanup.h"
#include "support/ProcessGuard.h"

#include "support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

using platform::ExitCleanupEntry;
using testsupport::writeFile;

namespace {

// A shell in a process group of its own that starts two more processes in that group, as a
// driver starts its browser.
pid_t startGroup()
{
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    char sh[] = "/bin/sh", c[] = "-c", script[] = "sleep 300 & sleep 300 & wait";
    char *argv[] = {sh, c, script, nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/bin/sh", nullptr, &attributes, argv, environ) != 0)
        pid = 0;
    posix_spawnattr_destroy(&attributes);
    return pid;
}

bool groupAlive(pid_t pgid)
{
    return ::kill(-pgid, 0) == 0 || errno != ESRCH;
}

// How many processes the group has (zombies included), from /proc.
int groupSize(pid_t pgid)
{
    int n = 0;
    for (const QString &e : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const pid_t pid = pid_t(e.toInt(&ok));
        if (ok && ::getpgid(pid) == pgid)
            ++n;
    }
    return n;
}

// A folder tree like a browser profile: nested folders, hidden and long names, an empty folder,
// and a link to a folder outside (which must survive, with its content).
void makeTree(const QString &root, const QString &outside)
{
    QDir dir(root);
    QVERIFY(dir.mkpath("Default/Cache/Cache_Data/index-dir"));
    QVERIFY(dir.mkpath("empty"));
    writeFile(dir.filePath("Default/Cache/Cache_Data/index-dir/the-real-index"), "x");
    writeFile(dir.filePath(".hidden"), "x");
    writeFile(dir.filePath("Local State"), "{}");
    writeFile(dir.filePath(QString(200, QLatin1Char('n'))), "x");
    for (int i = 0; i < 300; ++i) // more entries than one directory listing read returns
        writeFile(dir.filePath(QStringLiteral("Default/f%1").arg(i)), "x");
    QVERIFY(QFile::link(outside, dir.filePath("SingletonLink")));
}

} // namespace

class TestExitCleanup : public QObject
{
    Q_OBJECT
private slots:
    void cleanupEndsGroupsAndRemovesFolders();
    void signalRunsTheCleanupAndStillEndsTheProcess_data();
    void signalRunsTheCleanupAndStillEndsTheProcess();
    void secondSignalWaitsForTheCleanupInProgress();
    void signalDuringALateRegistrationWaitsForItsCleanup();
    // Last: from the first cleanup on, the registry cleans what is registered later at once.
    void registeredAfterTheCleanupIsCleanedAtOnce();
};

void TestExitCleanup::cleanupEndsGroupsAndRemovesFolders()
{
    QTemporaryDir dir;
    const QString outside = dir.filePath("outside");
    QVERIFY(QDir().mkpath(outside));
    writeFile(outside + "/keep.txt", "keep");
    const QString profile = dir.filePath("profile");
    makeTree(profile, outside);
    const QString released = dir.filePath("released");
    QVERIFY(QDir().mkpath(released));

    const pid_t pgid = startGroup();
    QVERIFY(pgid > 0);
    const auto endLeftovers = qScopeGuard([pgid] { ::kill(-pgid, SIGKILL); }); // when a check fails
    QTRY_COMPARE(groupSize(pgid), 3);

    ExitCleanupEntry group = ExitCleanupEntry::processGroup(pgid);
    ExitCleanupEntry folder = ExitCleanupEntry::folder(profile);
    ExitCleanupEntry gone = ExitCleanupEntry::folder(released);
    QVERIFY(group.isRegistered() && folder.isRegistered() && gone.isRegistered());
    gone.release(); // its owner removed it itself: the cleanup leaves it alone
    QVERIFY(!ExitCleanupEntry::folder(QStringLiteral("relative/path")).isRegistered());

    platform::runExitCleanup();

    QVERIFY(!QFileInfo::exists(profile));
    QCOMPARE(QFile(outside + "/keep.txt").size(), qint64(4));
    QVERIFY(QFileInfo(released).isDir());
    // The leader was reaped by the cleanup; the others are reaped by whoever inherited them.
    QCOMPARE(::waitpid(pgid, nullptr, WNOHANG), -1);
    QTRY_VERIFY_WITH_TIMEOUT(!groupAlive(pgid), 10000);

    // The owners let go afterwards, as the threads that still run do: nothing happens twice.
    group.release();
    folder.release();
}

void TestExitCleanup::signalRunsTheCleanupAndStillEndsTheProcess_data()
{
    QTest::addColumn<int>("sig");
    QTest::addColumn<bool>("ignoredBefore");
    QTest::newRow("SIGTERM") << int(SIGTERM) << false;
    QTest::newRow("SIGINT") << int(SIGINT) << false;
    QTest::newRow("SIGHUP") << int(SIGHUP) << false;
    QTest::newRow("SIGHUP ignored before (nohup)") << int(SIGHUP) << true;
}

// The signal ends the group and removes the folder, and then still ends the process as it would
// have without the registry. A signal the process ignored stays ignored and cleans nothing.
void TestExitCleanup::signalRunsTheCleanupAndStillEndsTheProcess()
{
    QFETCH(int, sig);
    QFETCH(bool, ignoredBefore);
    QTemporaryDir dir;
    const QString profile = dir.filePath("profile");
    makeTree(profile, dir.path());
    const QString pgidFile = dir.filePath("pgid");

    testsupport::ChildProcess probe;
    QStringList args{QString::number(sig), profile, pgidFile};
    if (ignoredBefore)
        args << "ignored";
    probe.start(QStringLiteral(EXITCLEANUP_PROBE), args);
    QVERIFY(probe.waitForFinished(30000));
    if (ignoredBefore) {
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), 0);
        QVERIFY(QFileInfo(profile).isDir());
    } else {
        QCOMPARE(probe.exitStatus(), QProcess::CrashExit); // ended by the signal itself
        QVERIFY(!QFileInfo::exists(profile));
    }
    QFile file(pgidFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const pid_t pgid = pid_t(file.readAll().toInt());
    QVERIFY(pgid > 0);
    const auto endLeftovers = qScopeGuard([pgid] { ::kill(-pgid, SIGKILL); }); // when a check fails
    QTRY_VERIFY_WITH_TIMEOUT(!groupAlive(pgid), 10000);
}

// A second signal, back to back with the first, lands on another thread while the first one's cleanup
// still runs: the process must not end before that cleanup is done.
void TestExitCleanup::secondSignalWaitsForTheCleanupInProgress()
{
    QTemporaryDir dir;
    const QString profile = dir.filePath("profile");
    makeTree(profile, dir.path());
    for (int i = 0; i < 4000; ++i) // long enough to remove that the second signal comes meanwhile
        writeFile(profile + QStringLiteral("/Default/Cache/c%1").arg(i), "x");
    const QString pgidFile = dir.filePath("pgid");

    testsupport::ChildProcess probe;
    probe.start(QStringLiteral(EXITCLEANUP_PROBE), {"0", profile, pgidFile, "wait"});
    QVERIFY(probe.waitForStarted(30000));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(pgidFile), 30000);
    QFile file(pgidFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const pid_t pgid = pid_t(file.readAll().toInt());
    QVERIFY(pgid > 0);
    const auto endLeftovers = qScopeGuard([pgid] { ::kill(-pgid, SIGKILL); }); // when a check fails

    const pid_t pid = pid_t(probe.processId());
    QCOMPARE(::kill(pid, SIGTERM), 0);
    QCOMPARE(::kill(pid, SIGHUP), 0);
    QVERIFY(probe.waitForFinished(30000));
    QCOMPARE(probe.exitStatus(), QProcess::CrashExit);
    QVERIFY(!QFileInfo::exists(profile));
    QTRY_VERIFY_WITH_TIMEOUT(!groupAlive(pgid), 10000);
}

// An entry registered after the exit cleanup has run is cleaned at once in the registering thread. A
// signal that lands on that thread meanwhile waits until that cleanup is done; handled at once, its
// own cleanup would wait the full time for the one it interrupted, and the process would end with
// the folder half removed.
void TestExitCleanup::signalDuringALateRegistrationWaitsForItsCleanup()
{
    QTemporaryDir dir;
    const QString late = dir.filePath("late");
    makeTree(late, dir.path());
    const QString cache = late + QStringLiteral("/Default/Cache");
    for (int i = 0; i < 10000; ++i) // long enough to remove that the signal comes meanwhile
        writeFile(cache + QStringLiteral("/c%1").arg(i), "x");

    testsupport::ChildProcess probe;
    probe.start(QStringLiteral(EXITCLEANUP_PROBE), {QString::number(SIGTERM), late, "late", cache});
    QVERIFY(probe.waitForFinished(60000));
    QCOMPARE(probe.exitStatus(), QProcess::CrashExit); // ended by the signal
    QVERIFY(!QFileInfo::exists(late));
}

void TestExitCleanup::registeredAfterTheCleanupIsCleanedAtOnce()
{
    QTemporaryDir dir;
    const QString late = dir.filePath("late");
    QVERIFY(QDir().mkpath(late + "/inner"));
    platform::runExitCleanup();
    ExitCleanupEntry entry = ExitCleanupEntry::folder(late);
    QVERIFY(!QFileInfo::exists(late));
}

QTEST_GUILESS_MAIN(TestExitCleanup)
#include "tst_exitcleanup.moc"
