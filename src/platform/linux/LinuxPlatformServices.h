#pragma once

#include "platform/PlatformServices.h"

namespace platform {

// Linux: X11 for window titles, /bin/sh for the shell, xdg-open for folders
// and links, Chromium/Chrome executables from a candidate list and the
// system chromedriver for the browser pass.
class LinuxPlatformServices : public PlatformServices
{
public:
    std::optional<QStringList> visibleTopLevelWindowTitles() override;
    std::optional<int> runThroughShellAndWait(const QString &command) override;
    bool startDetached(const QString &program, const QStringList &arguments) override;
    bool startDetachedFile(const ExecutableFile &file, const QStringList &arguments) override;
    bool openFolder(const QString &path) override;
    bool openUrl(const QString &url) override;
    std::optional<QString> chromeExecutable(const net::Settings &settings) override;
    std::optional<QString> chromeVersion(const QString &executable) override;
    DriverInstallResult installDriver(const net::Settings &settings, const QString &workDir) override;
};

} // namespace platform
