/*
 * Checks how programs, shell commands and openers are started on a real system, and how a program
 * file is written, sealed and run. Small shell scripts report what reached them by writing a file,
 * which the test then reads. Most of these programs run detached, so the scripts write to a
 * temporary name and rename it, and the tests wait for the final name to appear. The temporary
 * folder is also the current folder during a test, so relative paths and anything a shell might
 * create by mistake end up there. The last test covers the fake implementation of the same
 * interface.
 */
#include "net/Settings.h"
#include "platform/ExecutableFile.h"
#include "platform/PlatformServices.h"
#include "support/FakePlatform.h"

#include <QtTest>

#include <csignal>
#include <memory>
#include <unistd.h>

namespace {

// A script that writes its arguments, each followed by a NUL byte, to
// `<its folder>/argv.out` (through a temporary name, so the file appears
// complete).
void writeRecorder(const QString &path)
{
    // QVERIFY returns only from this helper when it fails. The test is marked as failed, but the
    // calling function goes on.
    QFile script(path);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The empty file is created before the loop, so a call without arguments still leaves a
    // record. NUL is the one byte that cannot occur in an argument, so blanks and line breaks need
    // no escaping. The record lies beside the script itself, whatever the current folder is.
    script.write("#!/bin/sh\n"
                 "out=\"$(dirname \"$0\")/argv.out\"\n"
                 ": > \"$out.tmp\"\n"
                 "for a in \"$@\"; do printf '%s\\000' \"$a\" >> \"$out.tmp\"; done\n"
                 "mv \"$out.tmp\" \"$out\"\n");
    script.close();
    QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                  QFileDevice::ExeOther));
}

QStringList recordedArguments(const QString &file)
{
    // A missing record gives a visible marker instead of an empty list, which would look like a
    // program started without arguments.
    QFile out(file);
    if (!out.open(QIODevice::ReadOnly))
        return {QStringLiteral("<no record>")};
    // Each argument ends with a NUL byte, so the split yields one empty part too many: "a\0\0"
    // gives "a", "" and "", and dropping the last leaves "a" and an empty argument.
    QList<QByteArray> parts = out.readAll().split('\0');
    parts.removeLast(); // after the last terminator
    QStringList arguments;
    for (const QByteArray &part : parts)
        arguments.append(QString::fromUtf8(part));
    return arguments;
}

// The body is written as it is, so a script has to bring its own "#!" line. Only the owner gets
// execute permission.
void writeScript(const QString &path, const QByteArray &body)
{
    QFile script(path);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(body);
    script.close();
    QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
}

// A shell command that writes `text` to `file`, through a temporary name.
QByteArray writeCommand(const QString &file, const QByteArray &text)
{
    // The redirection binds to the last command of `text`, so several commands must be grouped in
    // braces. The file name is put between single quotes and must not contain one. The rename runs
    // only if the command succeeded.
    const QByteArray out = QFile::encodeName(file);
    return text + " > '" + out + ".tmp' && mv '" + out + ".tmp' '" + out + "'";
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // The marker keeps a missing file apart from an empty one in a comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

// Puts a folder in front of PATH for as long as the object lives. The destructor restores the old
// value also when a failing check leaves the test early.
class PathPrefix
{
public:
    explicit PathPrefix(const QString &folder) : m_old(qgetenv("PATH"))
    {
        qputenv("PATH", QFile::encodeName(folder) + ':' + m_old);
    }
    ~PathPrefix() { qputenv("PATH", m_old); }

private:
    QByteArray m_old;
};

} // namespace

// One services object serves the tests, while folder and current directory are set up again by
// init() and cleanup() around each test function and data row.
class TestProcesses : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startDetachedPassesArgumentsVerbatim();
    void startDetachedMissingProgram();
    void shellRun_data();
    void shellRun();
    void shellRunWaits();
    void openers_data();
    void openers();
    void childrenStartWithDefaultSigpipe_data();
    void childrenStartWithDefaultSigpipe();
    void executableFileStartsWhatWasWritten();
    void executableFileNeverWritesThroughWhatWasThere_data();
    void executableFileNeverWritesThroughWhatWasThere();
    void fakeRecordsCalls();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // The current folder belongs to the whole process, so it is remembered here and restored by
    // cleanup().
    QString m_oldCwd;
    std::unique_ptr<platform::PlatformServices> m_services = platform::createSystemPlatformServices();
};

void TestProcesses::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_oldCwd = QDir::currentPath();
    // Commands started by a test inherit this folder. That is why "marker" and "injected" can be
    // looked up inside m_dir.
    QVERIFY(QDir::setCurrent(m_dir->path()));
}

void TestProcesses::cleanup()
{
    // The folder is left before it is deleted, so that the process does not stay in a directory
    // that no longer exists.
    QDir::setCurrent(m_oldCwd);
    m_dir.reset();
}

// Blanks, quotes and shell syntax in the arguments (and a blank in the
// program's path) reach the program unchanged; nothing is run by a shell.
void TestProcesses::startDetachedPassesArgumentsVerbatim()
{
    // The folder name holds a blank, a semicolon and a command substitution, so the program's path
    // is put to the test as well as the arguments.
    const QString folder = m_dir->filePath(QStringLiteral("with blank; and $(x)"));
    QVERIFY(QDir().mkpath(folder));
    const QString program = folder + QStringLiteral("/record me.sh");
    writeRecorder(program);

    // If a shell read these, the touch commands would create "injected", the redirection would
    // create "d", the star would expand to file names and the empty argument might vanish. The
    // Korean text checks that arguments arrive as UTF-8.
    const QStringList arguments = {QStringLiteral("/silent"),
                                   QStringLiteral("two words"),
                                   QStringLiteral("$(touch injected)"),
                                   QStringLiteral("`touch injected`"),
                                   QStringLiteral("a;touch injected|b&c>d"),
                                   QStringLiteral("'single' \"double\" \\back"),
                                   QStringLiteral("*"),
                                   QString(),
                                   QStringLiteral("새 폴더 ✓"),
                                   QStringLiteral("--flag=x y"),
                                   QStringLiteral("line\nbreak")};
    QVERIFY(m_services->startDetached(program, arguments));

    const QString record = folder + QStringLiteral("/argv.out");
    // startDetached() does not wait for the program, so the record may appear later. The recorder
    // renames it into place, so once it exists it is complete.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 20000);
    QCOMPARE(recordedArguments(record), arguments);
    // Both names are relative in the arguments, so a shell would have created the files in the
    // current folder, which is m_dir.
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("injected"))));
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("d"))));
}

void TestProcesses::startDetachedMissingProgram()
{
    // A start that fails is reported at once as false, for a full path as well as for a name
    // looked up on PATH.
    QVERIFY(!m_services->startDetached(m_dir->filePath(QStringLiteral("setup.exe")),
                                       {QStringLiteral("/silent")}));
    QVERIFY(!m_services->startDetached(QStringLiteral("tessaro-no-such-program"), {}));
}

void TestProcesses::shellRun_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("status");

    QTest::newRow("success") << QStringLiteral("true") << 0;
    QTest::newRow("exit status passed on") << QStringLiteral("exit 7") << 7;
    // The shell runs but cannot find the program: a status, not a failure.
    QTest::newRow("program missing") << QStringLiteral("tessaro-no-such-activator.exe") << 127;
    // $$ is the shell's own process number, so the shell ends itself with SIGTERM, which is 15.
    // The result follows the shell convention of 128 plus the signal number, here 143.
    QTest::newRow("killed by a signal") << QStringLiteral("kill -TERM $$") << 128 + 15;
}

void TestProcesses::shellRun()
{
    QFETCH(QString, command);
    QFETCH(int, status);

    const std::optional<int> result = m_services->runThroughShellAndWait(command);
    // A missing value would mean that the command could not be run at all. Here even status 127
    // has to arrive as a value.
    QVERIFY(result.has_value());
    QCOMPARE(*result, status);
}

// The call returns only after the command has ended: the marker that the
// command writes after a pause is there at once.
void TestProcesses::shellRunWaits()
{
    const std::optional<int> result =
        m_services->runThroughShellAndWait(QStringLiteral("sleep 1; echo done > marker"));
    QVERIFY(result.has_value());
    QCOMPARE(*result, 0);
    // Opened without any waiting: a call that returned during the one second pause would find no
    // file here.
    QFile marker(m_dir->filePath(QStringLiteral("marker")));
    QVERIFY(marker.open(QIODevice::ReadOnly));
    QCOMPARE(marker.readAll(), QByteArray("done\n"));
}

void TestProcesses::openers_data()
{
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("started");
    QTest::addColumn<QString>("expected"); // argument the opener receives; "%1" is the temp dir

    // The blank becomes %20 and the Korean letters become their UTF-8 bytes in percent form, while
    // the separators ? = & stay as they are.
    QTest::newRow("link") << false << QStringLiteral("https://chat.example.invalid/o/ab c?q=맛집&x=1") << true
                          << QStringLiteral("https://chat.example.invalid/o/ab%20c?q=%EB%A7%9B%EC%A7%91&x=1");
    // Passed on, this text would reach the opener as an option instead of a link.
    QTest::newRow("link without scheme") << false << QStringLiteral("--help") << false << QString();
    QTest::newRow("scheme in capitals") << false << QStringLiteral("HTTP://blog.example.invalid/a") << true
                                        << QStringLiteral("http://blog.example.invalid/a");
    QTest::newRow("local file") << false << QStringLiteral("file:///etc/passwd") << false << QString();
    QTest::newRow("share") << false << QStringLiteral("smb://server/share/https://x") << false << QString();
    QTest::newRow("another program's scheme")
        << false << QStringLiteral("tessaro-helper://run?u=https://blog.example.invalid") << false
        << QString();
    QTest::newRow("script") << false << QStringLiteral("javascript:alert('http://x')") << false << QString();
    QTest::newRow("empty link") << false << QString() << false << QString();
    QTest::newRow("absolute folder") << true << QStringLiteral("%1/결과 폴더") << true
                                     << QStringLiteral("%1/결과 폴더");
    // Made absolute, the name no longer begins with a dash and cannot be taken for an option by
    // the opener.
    QTest::newRow("relative folder") << true << QStringLiteral("-sub") << true << QStringLiteral("%1/-sub");
    // An empty folder means the current one, which init() has set to the temporary folder.
    QTest::newRow("folder part of a bare file name") << true << QString() << true << QStringLiteral("%1");
}

// The opener (xdg-open) is replaced by a recorder on PATH.
void TestProcesses::openers()
{
    QFETCH(bool, folder);
    QFETCH(QString, target);
    QFETCH(bool, started);
    QFETCH(QString, expected);

    // Symbolic links are resolved because the system reports the current folder in that form.
    // Otherwise the expected paths of the relative rows could differ if the temporary folder is
    // reached through a link.
    const QString dir = QDir(m_dir->path()).canonicalPath();
    const QString bin = dir + QStringLiteral("/bin");
    QVERIFY(QDir().mkpath(bin));
    writeRecorder(bin + QStringLiteral("/xdg-open"));
    // Stays in scope to the end of the test, so the opener is looked up while the recorder's
    // folder comes first on PATH.
    PathPrefix path(bin);
    target.replace(QLatin1String("%1"), dir);
    expected.replace(QLatin1String("%1"), dir);

    QCOMPARE(folder ? m_services->openFolder(target) : m_services->openUrl(target), started);
    const QString record = bin + QStringLiteral("/argv.out");
    if (!started) {
        // A refused target must not have started the opener at all.
        QVERIFY(!QFile::exists(record));
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 20000);
    QCOMPARE(recordedArguments(record), QStringList{expected});
}

void TestProcesses::childrenStartWithDefaultSigpipe_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("program") << QStringLiteral("program");
    QTest::newRow("shell") << QStringLiteral("shell");
    QTest::newRow("opener") << QStringLiteral("opener");
    QTest::newRow("sealed file") << QStringLiteral("file");
}

// The program ignores SIGPIPE for itself; whatever it starts reports that
// signal as not ignored.
void TestProcesses::childrenStartWithDefaultSigpipe()
{
    QFETCH(QString, way);
    // An ignored signal stays ignored across fork and exec, so children inherit this setting
    // unless it is reset for them on the way.
    std::signal(SIGPIPE, SIG_IGN);

    const QString dir = QDir(m_dir->path()).canonicalPath();
    const QString out = dir + QStringLiteral("/sigign.out");
    // /proc/self is the grep process itself. It inherits its ignored signals from the shell that
    // runs it, so the mask shows what the started program was given.
    const QByteArray report = writeCommand(out, "grep SigIgn /proc/self/status");
    const QByteArray script = "#!/bin/sh\n" + report + "\n";

    if (way == QLatin1String("program")) {
        writeScript(dir + QStringLiteral("/report.sh"), script);
        QVERIFY(m_services->startDetached(dir + QStringLiteral("/report.sh"), {}));
    } else if (way == QLatin1String("shell")) {
        // The one way that waits: the command runs without a script file, and status 0 means that
        // grep found the line and the rename worked.
        QCOMPARE(m_services->runThroughShellAndWait(QString::fromLocal8Bit(report)), std::optional<int>(0));
    } else if (way == QLatin1String("opener")) {
        QVERIFY(QDir().mkpath(dir + QStringLiteral("/bin")));
        writeScript(dir + QStringLiteral("/bin/xdg-open"), script);
        // Needed only until openUrl() has started the opener, which gets its own copy of the
        // environment.
        PathPrefix path(dir + QStringLiteral("/bin"));
        QVERIFY(m_services->openUrl(QStringLiteral("https://x.invalid/")));
    } else {
        const std::unique_ptr<platform::ExecutableFile> file =
            platform::ExecutableFile::create(dir + QStringLiteral("/setup.exe"));
        QVERIFY(file->writer().write(script) == script.size());
        // startDetachedFile() refuses a file that is not sealed yet, so this has to come after the
        // last write and before the start.
        file->seal();
        QVERIFY(m_services->startDetachedFile(*file, {QStringLiteral("/silent")}));
    }

    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out), 20000);
    const QByteArray line = readFile(out).trimmed(); // "SigIgn:\t0000000000001000"
    QVERIFY2(line.startsWith("SigIgn:"), line.constData());
    bool ok = false;
    // The first 7 characters are "SigIgn:". The rest is a hexadecimal mask with one bit for each
    // signal.
    const qulonglong ignored = line.mid(7).trimmed().toULongLong(&ok, 16);
    QVERIFY2(ok, line.constData());
    // Signal n is bit n - 1, so SIGPIPE, number 13, is bit 12 or 0x1000. Other ignored signals in
    // the mask do not matter here.
    QVERIFY2(!(ignored & (1ULL << (SIGPIPE - 1))), line.constData());
}

// The sealed file runs, not what was put at its path after it was written;
// the program gets the path as its name and the arguments as given.
void TestProcesses::executableFileStartsWhatWasWritten()
{
    const QString dir = QDir(m_dir->path()).canonicalPath();
    const QString path = dir + QStringLiteral("/setup.exe");
    const QString out = dir + QStringLiteral("/ran.out");
    // The braces send both printf commands to the same file. The second repeats its format for
    // each argument, so the output shows where one argument ends and the next begins.
    const QByteArray written =
        "#!/bin/sh\n" + writeCommand(out, "{ printf 'written|'; printf '%s|' \"$@\"; }") + "\n";

    const std::unique_ptr<platform::ExecutableFile> file = platform::ExecutableFile::create(path);
    QCOMPARE(file->path(), path);
    // Starting is refused while the file can still be written.
    QVERIFY(!m_services->startDetachedFile(*file, {})); // not sealed yet
    QVERIFY(file->writer().write(written) == written.size());
    file->seal();

    writeScript(dir + QStringLiteral("/other"), "#!/bin/sh\n" + writeCommand(out, "printf 'swapped'") + "\n");
    // The rename gives the path to another file without touching the one written before, which
    // `file` must still be able to read and start.
    QVERIFY(::rename(QFile::encodeName(dir + QStringLiteral("/other")).constData(),
                     QFile::encodeName(path).constData()) == 0);

    // If the content were read by path, this would return the swapped script.
    QCOMPARE(file->readAll(), written);
    QVERIFY(m_services->startDetachedFile(*file, {QStringLiteral("/silent"), QStringLiteral("two words")}));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out), 20000);
    // "written" proves which script ran, and the two words stay a single argument.
    QCOMPARE(readFile(out), QByteArray("written|/silent|two words|"));

    // discard() leaves a file that is not its own.
    file->discard();
    QVERIFY(QFile::exists(path));
    // Creating at the same path again replaces the swapped script, and this time the file at the
    // path belongs to the object that discards it.
    const std::unique_ptr<platform::ExecutableFile> own = platform::ExecutableFile::create(path);
    own->seal();
    own->discard();
    // exists() follows symbolic links and is false for one that leads nowhere, so a leftover link
    // needs its own check.
    QVERIFY(!QFileInfo(path).exists() && !QFileInfo(path).isSymLink());
}

void TestProcesses::executableFileNeverWritesThroughWhatWasThere_data()
{
    QTest::addColumn<QString>("before");
    QTest::newRow("nothing") << QStringLiteral("nothing");
    QTest::newRow("an older file") << QStringLiteral("file");
    QTest::newRow("link to another file") << QStringLiteral("link");
    QTest::newRow("link to nothing yet") << QStringLiteral("dangling");
    QTest::newRow("second name of another file") << QStringLiteral("hardlink");
    QTest::newRow("a folder") << QStringLiteral("folder");
}

void TestProcesses::executableFileNeverWritesThroughWhatWasThere()
{
    QFETCH(QString, before);

    const QString dir = QDir(m_dir->path()).canonicalPath();
    const QString path = dir + QStringLiteral("/setup.exe");
    const QString victim = dir + QStringLiteral("/victim");
    // Never created by the test. It is the target of the dangling link, and it would appear if the
    // new file were opened through that link.
    const QString absent = dir + QStringLiteral("/absent");
    {
        // The block closes the file, so its content is on disk before links to it are made.
        QFile file(victim);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep");
    }
    const QByteArray nativePath = QFile::encodeName(path);
    // The old text is longer than "new", so writing over it without cutting it off would leave a
    // visible tail.
    if (before == QLatin1String("file"))
        writeScript(path, "old and longer than the new content");
    else if (before == QLatin1String("link"))
        QVERIFY(::symlink(QFile::encodeName(victim).constData(), nativePath.constData()) == 0);
    else if (before == QLatin1String("dangling"))
        QVERIFY(::symlink(QFile::encodeName(absent).constData(), nativePath.constData()) == 0);
    else if (before == QLatin1String("hardlink"))
        QVERIFY(::link(QFile::encodeName(victim).constData(), nativePath.constData()) == 0);
    else if (before == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(path));

    if (before == QLatin1String("folder")) {
        // A folder is not replaced: create() throws, and the folder must still be there
        // afterwards.
        QVERIFY_EXCEPTION_THROWN(platform::ExecutableFile::create(path), platform::ExecutableFileError);
        QVERIFY(QFileInfo(path).isDir());
        return;
    }
    const std::unique_ptr<platform::ExecutableFile> file = platform::ExecutableFile::create(path);
    QVERIFY(file->writer().write("new") == 3);
    file->seal();
    QCOMPARE(file->readAll(), QByteArray("new"));

    const QFileInfo info(path);
    // The link itself has to be gone from the path, replaced by a regular file of its own.
    QVERIFY(!info.isSymLink());
    QVERIFY(info.isFile());
    QCOMPARE(readFile(path), QByteArray("new"));
    // The mask drops the extra flags Qt reports for the current user. What remains must be exactly
    // mode 0700: full access for the owner and none for group and others.
    QCOMPARE(info.permissions() & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                   QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                   QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // In the link rows this name leads to the same data as the path did, so writing through the
    // old entry would have changed "keep".
    QCOMPARE(readFile(victim), QByteArray("keep"));
    QVERIFY(!QFileInfo::exists(absent));
}

// The fake answers from its fields and records what it was asked, also when
// used through the interface.
void TestProcesses::fakeRecordsCalls()
{
    FakePlatform fake;
    fake.titles = QStringList{QStringLiteral("a window")};
    fake.shellResult = 3;
    // The calls go through the base class, so they reach the fake only by virtual dispatch, as in
    // code that knows just the interface.
    platform::PlatformServices &services = fake;

    QCOMPARE(services.visibleTopLevelWindowTitles(), std::optional<QStringList>(QStringList{"a window"}));
    QCOMPARE(services.runThroughShellAndWait(QStringLiteral("activator.exe")), std::optional<int>(3));
    QVERIFY(services.startDetached(QStringLiteral("/w/setup.exe"), {QStringLiteral("/silent")}));
    QVERIFY(services.openUrl(QStringLiteral("https://x.invalid/")));
    QVERIFY(services.openFolder(QStringLiteral("/w")));
    // Without any preparation the fake reports a failed installation, yet the work folder it was
    // given is still recorded.
    QVERIFY(!services.installDriver(net::Settings(), QStringLiteral("/w")).ok());

    // These checks read the fake directly, because the recorded calls are not part of the
    // interface.
    QCOMPARE(fake.titleLookups(), 1);
    QCOMPARE(fake.shellCommands(), QStringList{QStringLiteral("activator.exe")});
    QCOMPARE(fake.startedPrograms().size(), 1);
    QCOMPARE(fake.startedPrograms().at(0).arguments, QStringList{QStringLiteral("/silent")});
    QCOMPARE(fake.openedUrls(), QStringList{QStringLiteral("https://x.invalid/")});
    QCOMPARE(fake.openedFolders(), QStringList{QStringLiteral("/w")});
    QCOMPARE(fake.installWorkDirs(), QStringList{QStringLiteral("/w")});

    // Set only after the counts are checked, so the throwing lookup cannot disturb them.
    fake.throwOnTitleLookup = true;
    QVERIFY_EXCEPTION_THROWN(services.visibleTopLevelWindowTitles(), std::runtime_error);
}

QTEST_GUILESS_MAIN(TestProcesses)
#include "tst_platform_processes.moc"
