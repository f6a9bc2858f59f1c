#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace net {
struct Settings;
}

namespace platform {

class ExecutableFile;

// Outcome of placing a chromedriver that matches the installed browser.
struct DriverInstallResult
{
    QString path;  // where the driver now stands; empty when nothing was placed
    QString error; // why nothing was placed; empty on success

    bool ok() const { return error.isEmpty() && !path.isEmpty(); }
};

// Every call the program makes into the operating system goes through this
// interface, so tests can hand a fake to the code that needs it.
//
// The system implementation may be used from any thread; a call blocks only
// the calling thread. visibleTopLevelWindowTitles() and
// runThroughShellAndWait() need no QCoreApplication, so start-up can use them
// before the application object exists.
class PlatformServices
{
public:
    virtual ~PlatformServices() = default;

    // Titles of the visible top-level windows of the current desktop, empty
    // titles left out. Minimised windows count as visible; windows that were
    // never shown or were withdrawn do not. std::nullopt when the lookup
    // failed (no window system to ask, or any error while asking).
    virtual std::optional<QStringList> visibleTopLevelWindowTitles() = 0;

    // Runs a fixed command line through the system command shell and waits
    // until it has ended. Returns the shell's exit status (a command the shell
    // cannot find gives the shell's own "not found" status, it is no error);
    // std::nullopt only when the shell itself could not be started. Never
    // pass outside text here: it is interpreted by the shell.
    virtual std::optional<int> runThroughShellAndWait(const QString &command) = 0;

    // Starts a program without waiting for it. Every argument reaches the
    // program exactly as given; no shell is involved. Returns whether the
    // program was started.
    //
    // Every program started through this interface begins with the default
    // signal dispositions, though this process ignores SIGPIPE.
    virtual bool startDetached(const QString &program, const QStringList &arguments) = 0;

    // Starts exactly the sealed file behind `file`, without waiting for it,
    // whatever stands at its path by now; the program is told its path as
    // its name. Returns whether it was started.
    virtual bool startDetachedFile(const ExecutableFile &file, const QStringList &arguments) = 0;

    // Opens a folder in the file browser / a link in the default browser,
    // without waiting. Returns whether the opener could be started. Only
    // http and https links are opened; any other link gives false.
    virtual bool openFolder(const QString &path) = 0;
    virtual bool openUrl(const QString &url) = 0;

    // The installed Chrome/Chromium executable, or std::nullopt when there
    // is none.
    virtual std::optional<QString> chromeExecutable(const net::Settings &settings) = 0;

    // The browser's version as dotted text ("156.0.8078.73"), read from the
    // executable's own report; std::nullopt when it cannot be read.
    virtual std::optional<QString> chromeVersion(const QString &executable) = 0;

    // Places the chromedriver that matches the installed browser at
    // chromedriverLocation(workDir, <browser major version>).
    virtual DriverInstallResult installDriver(const net::Settings &settings, const QString &workDir) = 0;
};

// The implementation for the system the program was built for.
std::unique_ptr<PlatformServices> createSystemPlatformServices();

} // namespace platform
