/*
 * Checks what a process leaves behind when an error reaches its top level after the error hook is
 * installed: exit code 1, one line in errorReport.txt and a note on standard error. The hook ends
 * the process it runs in, so the slots start a separate probe program through runProbe, with a
 * mode name as the first argument and a fresh temporary folder as its working directory. They then
 * judge the exit state, the error output and the files in that folder. Other slots cover the cases
 * where no report may appear or an old one must stay.
 */
#include "support/ProcessGuard.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>

namespace {

struct ProbeRun
{
    // The defaults describe a failed run, so a probe that had to be killed cannot pass a check for
    // a normal exit or for code 0 or 1.
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QByteArray stderrText;
};

ProbeRun runProbe(const QString &workDir, const QStringList &args)
{
    testsupport::ChildProcess probe;
    probe.setWorkingDirectory(workDir);
    probe.start(QStringLiteral(SHELL_PROBE), args);
    ProbeRun run;
    if (!probe.waitForFinished(60000)) {
        probe.kill();
        probe.waitForFinished();
        return run;
    }
    run.exitCode = probe.exitCode();
    run.status = probe.exitStatus();
    run.stderrText = probe.readAllStandardError();
    return run;
}

// A missing file and an empty one both give an empty array, so absence has to be checked with
// QFile::exists.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestErrorHook : public QObject
{
    Q_OBJECT
private slots:
    void reportsAndExits_data();
    void reportsAndExits();
    void normalEndLeavesEarlierReport();
    void errorBeforeInstallWritesNoReport();
    void unwritableReportStillExitsOne();
    void twoFailingThreadsGiveOneReport();
    void runningWorkerDoesNotSpoilTheExitCode();
    void errorReportEndsRegisteredHelpers();
};

void TestErrorHook::reportsAndExits_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");

    const QString runtimeError = QStringLiteral("<class 'std::runtime_error'>");
    QTest::newRow("main thread after install") << QStringList{"main", "boom"} << runtimeError << "boom";
    QTest::newRow("slot run by the event loop")
        << QStringList{"slot", "slot boom"} << runtimeError << "slot boom";
    QTest::newRow("worker run") << QStringList{"worker", "worker boom"} << runtimeError << "worker boom";
    QTest::newRow("thread without guard") << QStringList{"unguardedthread", "raw"} << runtimeError << "raw";
    QTest::newRow("line break and separator in the message")
        << QStringList{"slot", QStringLiteral("가, 나\n다")} << runtimeError
        << QStringLiteral("가, 나\r\n다");
    QTest::newRow("empty message") << QStringList{"slot", ""} << runtimeError << "";
    QTest::newRow("not a std::exception") << QStringList{"nonstd"} << QStringLiteral("<class 'int'>") << "";
    QTest::newRow("Qt fatal message")
        << QStringList{"fatal", "fatal stop"} << QStringLiteral("<class 'QtFatalMsg'>") << "fatal stop";
}

void TestErrorHook::reportsAndExits()
{
    QFETCH(QStringList, args);
    QFETCH(QString, kind);
    QFETCH(QString, message);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // An earlier, longer report is replaced, not appended to.
    {
        // 4096 bytes are far longer than the expected reports; if the file were not truncated, the
        // leftover x's would break the match at the end of the pattern.
        QFile old(dir.filePath("errorReport.txt"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(4096, 'x'));
    }

    const ProbeRun run = runProbe(dir.path(), args);
    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(!QFile::exists(dir.filePath("continued.marker")), "the process went on after the error");

    const QByteArray bytes = readFile(dir.filePath("errorReport.txt"));
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(!bytes.endsWith('\n'));
    // fromUtf8 does not fail on bad bytes but puts U+FFFD in their place, so only valid input
    // survives the way back to bytes.
    const QString line = QString::fromUtf8(bytes);
    QCOMPARE(line.toUtf8(), bytes); // valid UTF-8

    // The first group is lazy and stops at the first ", "; the second is greedy and runs to the
    // last one before the trace part. "가, 나" therefore stays whole in the message, and an empty
    // message leaves two separators side by side. The dot must match line breaks, as a message may
    // hold them.
    static const QRegularExpression pattern(QStringLiteral("^(.+?), (.*), (<trace object at 0x[0-9a-f]+>)$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = pattern.match(line);
    QVERIFY2(match.hasMatch(), qPrintable(line));
    QCOMPARE(match.captured(1), kind);
    QCOMPARE(match.captured(2), message);

    // The default report names the kind on standard error.
    QVERIFY2(run.stderrText.contains(kind.toUtf8()), run.stderrText.constData());
}

void TestErrorHook::normalEndLeavesEarlierReport()
{
    QTemporaryDir dir;
    QFile old(dir.filePath("errorReport.txt"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("earlier report");
    old.close();

    const ProbeRun run = runProbe(dir.path(), {"ok"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(readFile(dir.filePath("errorReport.txt")), QByteArray("earlier report"));
}

void TestErrorHook::errorBeforeInstallWritesNoReport()
{
    QTemporaryDir dir;
    const ProbeRun run = runProbe(dir.path(), {"before"});
    // Without the hook, the way the process dies is left open: a crash and a nonzero code both
    // count.
    QVERIFY(run.status == QProcess::CrashExit || run.exitCode != 0);
    QVERIFY(!QFile::exists(dir.filePath("errorReport.txt")));
}

void TestErrorHook::unwritableReportStillExitsOne()
{
    QTemporaryDir dir;
    // A folder with the report's name makes opening it for writing fail, even for a privileged
    // user.
    QVERIFY(QDir(dir.path()).mkdir("errorReport.txt"));
    const ProbeRun run = runProbe(dir.path(), {"slot", "cannot record"});
    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.stderrText.contains("errorReport.txt could not be written"));
    QVERIFY(run.stderrText.contains("cannot record"));
}

void TestErrorHook::twoFailingThreadsGiveOneReport()
{
    // Which thread gets there first is a race, so the run is repeated and either number is
    // accepted. The pattern covers the whole file, so two reports in it would not match.
    for (int attempt = 0; attempt < 5; ++attempt) {
        QTemporaryDir dir;
        const ProbeRun run = runProbe(dir.path(), {"twothreads", "twin"});
        QCOMPARE(run.exitCode, 1);
        const QString line = QString::fromUtf8(readFile(dir.filePath("errorReport.txt")));
        static const QRegularExpression pattern(
            QStringLiteral("^<class 'std::runtime_error'>, twin[01], <trace object at 0x[0-9a-f]+>$"));
        QVERIFY2(pattern.match(line).hasMatch(), qPrintable(line));
    }
}

void TestErrorHook::runningWorkerDoesNotSpoilTheExitCode()
{
    // A worker that entered guardRun, and one the window only tracked when it started it.
    for (const char *mode : {"runningworker", "trackedworker"}) {
        QTemporaryDir dir;
        const ProbeRun run = runProbe(dir.path(), {QString::fromLatin1(mode)});
        QCOMPARE(run.status, QProcess::NormalExit);
        QCOMPARE(run.exitCode, 0);
        QVERIFY(!QFile::exists(dir.filePath("errorReport.txt")));
    }
}

// A helper program's process group and its folder, registered as a browser pass registers its
// driver and profile, are ended and removed when the error report ends the process.
void TestErrorHook::errorReportEndsRegisteredHelpers()
{
    QTemporaryDir dir;
    const ProbeRun run = runProbe(dir.path(), {"helpers", "helpers boom"});
    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 1);
    QVERIFY(readFile(dir.filePath("errorReport.txt")).contains("helpers boom"));
    // A missing or unreadable file gives 0, and kill() with -0 would address the test's own
    // process group, so the check below must come before any signal is sent.
    const pid_t pgid = pid_t(readFile(dir.filePath("helper.pgid")).toInt());
    QVERIFY(pgid > 0);
    const auto endLeftovers = qScopeGuard([pgid] { ::kill(-pgid, SIGKILL); }); // when the check fails
    // Signal 0 sends nothing and only tests for the group; ESRCH says that no member is left.
    // Killed processes count until they are reaped, hence the waiting of up to 10 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(::kill(-pgid, 0) != 0 && errno == ESRCH, 10000);
    QVERIFY(!QFileInfo::exists(dir.filePath("helper-profile")));
}

QTEST_GUILESS_MAIN(TestErrorHook)
#include "tst_errorhook.moc"
