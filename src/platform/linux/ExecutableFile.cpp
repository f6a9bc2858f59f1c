#include "platform/ExecutableFile.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kCreateAttempts = 3;

[[noreturn]] void fail(const QString &what, int error)
{
    throw ExecutableFileError(
        (what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error))).toStdString());
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

std::unique_ptr<ExecutableFile> ExecutableFile::create(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QByteArray native = QFile::encodeName(absolute);
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        // unlink removes a link itself, never what it points to.
        if (::unlink(native.constData()) != 0 && errno != ENOENT)
            fail(QStringLiteral("cannot replace ") + absolute, errno);
        // O_EXCL with O_NOFOLLOW: a link or file put there since the unlink is never written through.
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
        if (fd >= 0) {
            // The mode asked for at creation is narrowed by the umask; runnable it must be.
            if (::fchmod(fd, 0700) != 0) {
                const int error = errno;
                ::close(fd);
                fail(QStringLiteral("cannot make ") + absolute + QStringLiteral(" runnable"), error);
            }
            return std::unique_ptr<ExecutableFile>(new ExecutableFile(absolute, fd));
        }
        if (errno != EEXIST)
            fail(QStringLiteral("cannot create ") + absolute, errno);
    }
    fail(QStringLiteral("cannot create ") + absolute, EEXIST);
}

ExecutableFile::ExecutableFile(QString path, int writeFd) : m_path(std::move(path)), m_writeFd(writeFd)
{
    if (!m_writer.open(m_writeFd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
        ::close(m_writeFd);
        throw ExecutableFileError("cannot write " + m_path.toStdString());
    }
}

ExecutableFile::~ExecutableFile()
{
    m_writer.close(); // what was written so far stays in the file
    if (m_writeFd >= 0)
        ::close(m_writeFd);
    if (m_readFd >= 0)
        ::close(m_readFd);
}

void ExecutableFile::seal()
{
    if (m_readFd >= 0)
        return;
    if (!m_writer.flush())
        throw ExecutableFileError("cannot write " + m_path.toStdString() + ": " +
                                  m_writer.errorString().toStdString());
    m_writer.close();

    // Reopened through the descriptor, not the path: whatever now stands at the path plays no part.
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", m_writeFd);
    const int readFd = ::open(self, O_RDONLY | O_CLOEXEC);
    if (readFd < 0)
        fail(QStringLiteral("cannot reopen ") + m_path, errno);
    // No descriptor of ours may write to it any more (a file open for writing cannot be started).
    ::close(m_writeFd);
    m_writeFd = -1;
    m_readFd = readFd;
}

QByteArray ExecutableFile::readAll() const
{
    if (m_readFd < 0)
        throw ExecutableFileError("read before the file was sealed: " + m_path.toStdString());
    QByteArray content;
    char buffer[65536];
    for (off_t offset = 0;;) {
        const ssize_t n = ::pread(m_readFd, buffer, sizeof buffer, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail(QStringLiteral("cannot read ") + m_path, errno);
        if (n == 0)
            return content;
        content.append(buffer, int(n));
        offset += n;
    }
}

void ExecutableFile::discard()
{
    const int fd = m_readFd >= 0 ? m_readFd : m_writeFd;
    struct stat own = {};
    struct stat atPath = {};
    const QByteArray native = QFile::encodeName(m_path);
    if (fd >= 0 && ::fstat(fd, &own) == 0 && ::lstat(native.constData(), &atPath) == 0 &&
        sameFile(own, atPath))
        ::unlink(native.constData());
}

} // namespace platform
