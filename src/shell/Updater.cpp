#include "shell/Updater.h"

#include "net/HttpClient.h"
#include "platform/PlatformServices.h"
#include "shell/InstallerSignature.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

QByteArray Updater::installerUrl(const net::Settings &settings)
{
    return settings.downloadServiceUrl.toUtf8() + "/tessaroTools/setup.exe";
}

void Updater::Download()
{
    // Unlink what an earlier run left (a planted link is removed, not followed).
    const QString path = QDir::current().absoluteFilePath(QString::fromLatin1(kInstallerFile));
    QFileInfo existing(path);
    if (existing.exists() || existing.isSymLink())
        QFile::remove(path);

    const net::HttpClient client(m_settings);
    client.download(installerUrl(m_settings), path,
                    [this](qint64 blocknum, qint64 blocksize, qint64 totalsize) {
                        Handle_Progress(blocknum, blocksize, totalsize);
                    });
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
    const QString path = QDir::current().absoluteFilePath(QString::fromLatin1(kInstallerFile));
    try {
        const net::HttpClient client(m_settings);
        const net::HttpReply signature = client.get(installerUrl(m_settings) + ".sig");
        if (signature.status != 200)
            throw shell::InstallerAuthenticityError(QStringLiteral("installer check: no signature (HTTP %1)")
                                                        .arg(signature.status)
                                                        .toStdString());
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw shell::InstallerAuthenticityError("installer check: cannot read " + path.toStdString() +
                                                    ": " + file.errorString().toStdString());
        const QByteArray content = file.readAll();
        file.close();
        shell::verifyInstallerSignature(content, signature.body, m_settings.installerPublicKey);
    } catch (...) {
        // An unchecked file must not stay under a runnable name.
        QFile::remove(path);
        throw;
    }
}

void Updater::startInstaller()
{
    const QString path = QDir::current().absoluteFilePath(QString::fromLatin1(kInstallerFile));
    if (!QFile::setPermissions(path,
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        throw InstallerStartError("installer: cannot make " + path.toStdString() + " executable");
    if (!m_platform.startDetached(path, {QStringLiteral("/silent")}))
        throw InstallerStartError("installer: cannot start " + path.toStdString());
}
