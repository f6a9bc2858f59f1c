#include "platform/linux/LinuxPlatformServices.h"

#include "net/Settings.h"
#include "platform/ChromeVersion.h"
#include "platform/ExecutableFile.h"
#include "platform/linux/X11WindowTitles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char **environ;

namespace platform {

namespace {

constexpr int kVersionTimeoutMs = 20000;

// A program given by path must be an executable file there; a bare name is
// looked up on PATH.
std::optional<QString> resolveExecutable(const QString &candidate)
{
    if (candidate.isEmpty())
        return std::nullopt;
    if (candidate.contains(QLatin1Char('/'))) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable())
            return info.absoluteFilePath();
        return std::nullopt;
    }
    const QString found = QStandardPaths::findExecutable(candidate);
    if (found.isEmpty())
        return std::nullopt;
    return found;
}

// Runs `program --version` and returns the dotted version from its standard
// output; standard error is discarded (the distribution's browser wrapper
// script writes noise there).
std::optional<QString> versionOf(const QString &program)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, {QStringLiteral("--version")}, QIODevice::ReadOnly);
    if (!process.waitForStarted(kVersionTimeoutMs))
        return std::nullopt;
    if (!process.waitForFinished(kVersionTimeoutMs)) {
        process.kill();
        process.waitForFinished(kVersionTimeoutMs);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return versionFromReport(process.readAllStandardOutput());
}

// Copies `source` to `target` through a temporary file in the target's
// folder, so a driver already standing there is replaced in one step and
// never left half written.
QString copyExecutable(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read %1: %2").arg(source, in.errorString());

    QTemporaryFile out(QFileInfo(target).absolutePath() + QStringLiteral("/.chromedriver-XXXXXX"));
    if (!out.open())
        return QStringLiteral("cannot create a file beside %1: %2").arg(target, out.errorString());
    while (!in.atEnd()) {
        const QByteArray block = in.read(1 << 20);
        if (block.isEmpty() && in.error() != QFileDevice::NoError)
            return QStringLiteral("cannot read %1: %2").arg(source, in.errorString());
        if (out.write(block) != block.size())
            return QStringLiteral("cannot write %1: %2").arg(out.fileName(), out.errorString());
    }
    if (!out.flush())
        return QStringLiteral("cannot write %1: %2").arg(out.fileName(), out.errorString());
    const QFileDevice::Permissions executable =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
        QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    if (!out.setPermissions(executable))
        return QStringLiteral("cannot make %1 executable").arg(out.fileName());
    out.close();
    if (std::rename(QFile::encodeName(out.fileName()).constData(), QFile::encodeName(target).constData()) !=
        0)
        return QStringLiteral("cannot place %1: %2")
            .arg(target, QString::fromLocal8Bit(std::strerror(errno)));
    out.setAutoRemove(false);
    return QString();
}

// This process ignores SIGPIPE (a write to a closed connection must give an
// error, not end it), and an ignored signal stays ignored across exec. A child
// gets the default back, and an empty signal mask. Only async-signal-safe calls.
void restoreChildSignals()
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGPIPE, &action, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Starts a program in a session of its own, as a grandchild that init adopts, so
// nothing waits for it and no zombie stays behind. It runs `executable`, or the
// open file `fd` when that is not -1; argv[0] is the first of `arguments`.
// Returns once the program runs (its exec succeeded) or has failed to start.
bool spawnDetached(const QByteArray &executable, const QList<QByteArray> &arguments, int fd = -1)
{
    // Everything the children need is made before fork: they may not allocate.
    std::vector<QByteArray> storage(arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (QByteArray &argument : storage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    // Closed on exec: the parent reads end-of-file once the program runs, or an errno before.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        ::close(report[0]);
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            restoreChildSignals();
            if (fd >= 0) {
                // Kept open across exec: a script's interpreter reads it through /dev/fd.
                ::fcntl(fd, F_SETFD, 0);
                ::fexecve(fd, argv.data(), environ);
            } else {
                ::execve(executable.constData(), argv.data(), environ);
            }
            const int error = errno;
            (void)!::write(report[1], &error, sizeof error);
            ::_exit(127);
        }
        if (grandchild < 0) {
            const int error = errno;
            (void)!::write(report[1], &error, sizeof error);
        }
        ::_exit(0);
    }

    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t n;
    do {
        n = ::read(report[0], &error, sizeof error);
    } while (n < 0 && errno == EINTR);
    ::close(report[0]);
    return n == 0;
}

// A program by path, or by bare name on PATH.
bool startProgram(const QString &program, const QStringList &arguments)
{
    const std::optional<QString> executable = resolveExecutable(program);
    if (!executable)
        return false;
    QList<QByteArray> argv{QFile::encodeName(program)};
    for (const QString &argument : arguments)
        argv.append(QFile::encodeName(argument));
    return spawnDetached(QFile::encodeName(*executable), argv);
}

// xdg-open takes one file or link; it goes through an argument list, so
// nothing in it reaches a shell.
bool startOpener(const QString &target)
{
    return startProgram(QStringLiteral("xdg-open"), {target});
}

} // namespace

std::optional<QStringList> LinuxPlatformServices::visibleTopLevelWindowTitles()
{
    return x11::visibleTopLevelWindowTitles();
}

std::optional<int> LinuxPlatformServices::runThroughShellAndWait(const QString &command)
{
    // posix_spawn and waitpid rather than QProcess: this runs before the
    // application object exists.
    QByteArray shell("/bin/sh");
    QByteArray name("sh");
    QByteArray option("-c");
    QByteArray text = command.toLocal8Bit();
    char *argv[] = {name.data(), option.data(), text.data(), nullptr};
    // The shell starts with SIGPIPE at its default and nothing blocked (see restoreChildSignals).
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0)
        return std::nullopt;
    sigset_t restored, none;
    sigemptyset(&restored);
    sigaddset(&restored, SIGPIPE);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &restored);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, shell.constData(), nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0)
        return std::nullopt;

    int status = 0;
    pid_t waited = -1;
    do {
        waited = waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited < 0)
        return -1; // started, but its status was taken by someone else
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

bool LinuxPlatformServices::startDetached(const QString &program, const QStringList &arguments)
{
    return startProgram(program, arguments);
}

bool LinuxPlatformServices::startDetachedFile(const ExecutableFile &file, const QStringList &arguments)
{
    if (!file.isSealed())
        return false;
    QList<QByteArray> argv{QFile::encodeName(file.path())};
    for (const QString &argument : arguments)
        argv.append(QFile::encodeName(argument));
    return spawnDetached(QByteArray(), argv, file.handle());
}

bool LinuxPlatformServices::openFolder(const QString &path)
{
    // An absolute path cannot be taken for an option of the opener.
    return startOpener(QDir(path.isEmpty() ? QStringLiteral(".") : path).absolutePath());
}

bool LinuxPlatformServices::openUrl(const QString &url)
{
    // Only a web link: it cannot start with "-", and the opener is never handed a local file, a
    // share or a scheme some other program has registered. QUrl keeps schemes in lower case.
    const QUrl link(url);
    const QString scheme = link.scheme();
    if (!link.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return false;
    return startOpener(link.toString(QUrl::FullyEncoded));
}

std::optional<QString> LinuxPlatformServices::chromeExecutable(const net::Settings &settings)
{
    for (const QString &candidate : settings.chromeCandidates) {
        if (std::optional<QString> found = resolveExecutable(candidate))
            return found;
    }
    return std::nullopt;
}

std::optional<QString> LinuxPlatformServices::chromeVersion(const QString &executable)
{
    return versionOf(executable);
}

DriverInstallResult LinuxPlatformServices::installDriver(const net::Settings &settings,
                                                         const QString &workDir)
{
    DriverInstallResult result;
    const std::optional<QString> browser = chromeExecutable(settings);
    if (!browser) {
        result.error = QStringLiteral("no Chrome or Chromium executable found");
        return result;
    }
    const std::optional<QString> browserVersion = chromeVersion(*browser);
    if (!browserVersion) {
        result.error = QStringLiteral("cannot read the version of %1").arg(*browser);
        return result;
    }
    const QString major = majorVersion(*browserVersion);

    const std::optional<QString> driver = resolveExecutable(settings.systemChromedriver);
    if (!driver) {
        result.error = QStringLiteral("no chromedriver at %1").arg(settings.systemChromedriver);
        return result;
    }
    const std::optional<QString> driverVersion = versionOf(*driver);
    if (!driverVersion) {
        result.error = QStringLiteral("cannot read the version of %1").arg(*driver);
        return result;
    }
    if (majorVersion(*driverVersion) != major) {
        result.error =
            QStringLiteral("chromedriver %1 does not match browser %2").arg(*driverVersion, *browserVersion);
        return result;
    }

    const QString target = chromedriverLocation(workDir, major);
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder)) {
        result.error = QStringLiteral("cannot create %1").arg(folder);
        return result;
    }
    const QString copyError = copyExecutable(*driver, target);
    if (!copyError.isEmpty()) {
        result.error = copyError;
        return result;
    }
    result.path = target;
    return result;
}

std::unique_ptr<PlatformServices> createSystemPlatformServices()
{
    return std::make_unique<LinuxPlatformServices>();
}

} // namespace platform
