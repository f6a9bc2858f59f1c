#include "shell/Updater.h"

#include "net/HttpClient.h"
#include "platform/ExecutableFile.h"
#include "platform/PlatformServices.h"
#include "shell/InstallerSignature.h"

#include <QApplication>
#include <QDir>
#include <QProgressBar>

#include <stdexcept>

namespace {

const char *const kInstallerFile = "setup.exe";

class InstallerStartError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace

Updater::Updater(const net::Settings &settings, platform::PlatformServices &platform)
    : QWidget(nullptr), m_settings(settings), m_platform(platform)
{
    setupUi(this);
    Download();
    checkAuthenticity();
    startInstaller();
    close();
}

Updater::~Updater() = default;

QByteArray Updater::installerUrl(const net::Settings &settings)
{
    return settings.downloadServiceUrl.toUtf8() + "/tessaroTools/setup.exe";
}

void Updater::Download()
{
    // Whatever an earlier run (or anyone else) left at the path is replaced, never written through.
    m_installer = platform::ExecutableFile::create(
        QDir::current().absoluteFilePath(QString::fromLatin1(kInstallerFile)));
    bool replied = false;
    try {
        const net::HttpClient client(m_settings);
        client.download(installerUrl(m_settings), m_installer->writer(),
                        [this, &replied](qint64 blocknum, qint64 blocksize, qint64 totalsize) {
                            replied = true;
                            Handle_Progress(blocknum, blocksize, totalsize);
                        });
    } catch (...) {
        // Without any reply there is nothing to keep; a partial body stays for the next run to replace.
        if (!replied)
            m_installer->discard();
        m_installer.reset();
        throw;
    }
}

void Updater::Handle_Progress(qint64 blocknum, qint64 blocksize, qint64 totalsize)
{
    const double bytes = double(blocknum) * double(blocksize);
    if (totalsize > 0) {
        progressBar->setValue(int(bytes * 100.0 / double(totalsize)));
        QApplication::processEvents();
    }
}

void Updater::checkAuthenticity()
{
    if (!m_installer)
        throw shell::InstallerAuthenticityError("installer check: nothing was downloaded");
    try {
        // From here on the file is only read, and only through the descriptor held open.
        m_installer->seal();
        net::HttpRequest request;
        request.url = installerUrl(m_settings) + ".sig";
        request.redirects = net::RedirectPolicy::Follow; // a mirror serves the signature too
        const net::HttpReply signature = net::HttpClient(m_settings).send(request);
        if (signature.status != 200)
            throw shell::InstallerAuthenticityError(QStringLiteral("installer check: no signature (HTTP %1)")
                                                        .arg(signature.status)
                                                        .toStdString());
        shell::verifyInstallerSignature(m_installer->readAll(), signature.body,
                                        m_settings.installerPublicKey);
    } catch (...) {
        // An unchecked file must not stay under a runnable name.
        m_installer->discard();
        m_installer.reset();
        throw;
    }
}

void Updater::startInstaller()
{
    if (!m_installer || !m_installer->isSealed())
        throw InstallerStartError("installer: nothing checked to start");
    if (!m_platform.startDetachedFile(*m_installer, {QStringLiteral("/silent")}))
        throw InstallerStartError("installer: cannot start " + m_installer->path().toStdString());
    m_installer.reset(); // the installer runs; the file is no longer held
}
