#include "platform/InPlaceRewrite.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The old content is held in memory while the new one goes in.
constexpr qint64 kMaxLength = qint64(1) << 30;

class Rewrite
{
public:
    Rewrite(int fd, const InPlaceIo &io) : m_fd(fd), m_io(io) {}

    int reserve(qint64 length)
    {
        if (m_io.reserve)
            return m_io.reserve(m_fd, length) == 0 ? 0 : errno;
        int rc;
        do
            rc = ::fallocate(m_fd, FALLOC_FL_KEEP_SIZE, 0, off_t(length));
        while (rc != 0 && errno == EINTR);
        return rc == 0 ? 0 : errno;
    }

    // Writes all of data at offset: 0, or the error that stopped it.
    int write(const char *data, qint64 size, qint64 offset)
    {
        while (size > 0) {
            const qint64 n = m_io.write ? m_io.write(m_fd, data, size, offset)
                                        : qint64(::pwrite(m_fd, data, size_t(size), off_t(offset)));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return n < 0 ? errno : EIO;
            data += n;
            size -= n;
            offset += n;
        }
        return 0;
    }

    int cut(qint64 length) { return ::ftruncate(m_fd, off_t(length)) == 0 ? 0 : errno; }

    int flush() { return ::fsync(m_fd) == 0 ? 0 : errno; }

private:
    int m_fd;
    const InPlaceIo &m_io;
};

QString errorText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Reads the whole file from the start: 0, or the error.
int readAll(int fd, qint64 size, QByteArray *out)
{
    out->resize(int(size));
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, out->data() + done, size_t(size - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0) // shorter than it was a moment ago
            break;
        done += n;
    }
    out->resize(int(done));
    return 0;
}

bool rewrite(int fd, const QByteArray &bytes, QString *why, const InPlaceIo &io)
{
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0) {
        *why = errorText(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        *why = QStringLiteral("not a regular file");
        return false;
    }
    if (st.st_size > kMaxLength) {
        *why = QStringLiteral("the file is too large to rewrite in place");
        return false;
    }
    QByteArray old;
    if (const int err = readAll(fd, st.st_size, &old)) {
        *why = QStringLiteral("cannot read the file: %1").arg(errorText(err));
        return false;
    }
    const qint64 oldLength = old.size();
    const qint64 newLength = bytes.size();
    Rewrite file(fd, io);

    // Until the start is overwritten, a failure needs only the length put back: the file system's
    // reservation beyond the old end goes with it.
    if (newLength > oldLength) {
        const int reserveError = file.reserve(newLength);
        const bool unsupported =
            reserveError == EOPNOTSUPP || reserveError == ENOSYS || reserveError == EINVAL;
        if (reserveError != 0 && !unsupported) {
            file.cut(oldLength);
            *why = QStringLiteral("cannot reserve %1 bytes: %2").arg(newLength).arg(errorText(reserveError));
            return false;
        }
        // The part beyond the old end goes first and is flushed (a file system that reports a
        // full disk only then, as network ones do, reports it here), whether or not the space
        // was reserved: should the disk still be full, the old bytes are not touched yet.
        int err = file.write(bytes.constData() + oldLength, newLength - oldLength, oldLength);
        if (err == 0)
            err = file.flush();
        if (err != 0) {
            file.cut(oldLength);
            *why = QStringLiteral("cannot grow the file to %1 bytes: %2").arg(newLength).arg(errorText(err));
            return false;
        }
    }

    int err = file.write(bytes.constData(), std::min(oldLength, newLength), 0);
    const char *step = "cannot write the file";
    if (err == 0 && newLength < oldLength) {
        err = file.cut(newLength);
        step = "cannot shorten the file";
    }
    if (err == 0) {
        err = file.flush();
        step = "cannot flush the file";
    }
    if (err == 0)
        return true;

    *why = QStringLiteral("%1: %2").arg(QLatin1String(step), errorText(err));
    int restoreError = file.write(old.constData(), oldLength, 0);
    if (restoreError == 0)
        restoreError = file.cut(oldLength);
    if (restoreError == 0)
        restoreError = file.flush();
    if (restoreError != 0)
        *why += QStringLiteral("; the old content could not be put back: %1").arg(errorText(restoreError));
    return false;
}

} // namespace

bool rewriteInPlace(const QString &path, const QByteArray &bytes, QString *why, const InPlaceIo &io)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        *why = QStringLiteral("cannot open the file: %1").arg(errorText(errno));
        return false;
    }
    const bool done = rewrite(fd, bytes, why, io);
    ::close(fd);
    return done;
}

} // namespace platform
