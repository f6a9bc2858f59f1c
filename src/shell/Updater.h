#pragma once

#include "layout/updaterUI.h"
#include "net/Settings.h"

#include <QWidget>

#include <memory>

namespace platform {
class ExecutableFile;
class PlatformServices;
} // namespace platform

// The update window: its constructor downloads the installer into "setup.exe" in the working
// directory while the bar follows the download, checks the installer's Ed25519 signature (fetched
// from the download address followed by ".sig") against the configured public key, starts it by its
// full path with the single argument "/silent" without waiting, and closes the window. Every failure
// throws; a file that fails the signature check is deleted and never started.
//
// "setup.exe" is made anew (never written through a link planted there), held open from the
// download to the start, checked as read from that open file, and exactly that file is started:
// whatever is put at the path meanwhile is neither checked nor run.
class Updater : public QWidget, public UpdaterUI
{
    Q_OBJECT
public:
    Updater(const net::Settings &settings, platform::PlatformServices &platform);

    // Downloads the installer into "setup.exe", calling Handle_Progress per block.
    void Download();
    // Moves the bar to the share of the download done; the bar stays when the size is unknown.
    void Handle_Progress(qint64 blocknum, qint64 blocksize, qint64 totalsize);

    static QByteArray installerUrl(const net::Settings &settings);

    ~Updater() override;

private:
    void checkAuthenticity();
    void startInstaller();

    net::Settings m_settings;
    platform::PlatformServices &m_platform;
    std::unique_ptr<platform::ExecutableFile> m_installer;
};
