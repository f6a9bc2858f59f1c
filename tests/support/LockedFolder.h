#pragma once

// A folder that refuses new entries while its files stay writable, for one scope. A normal user
// gets a folder without write permission. Root ignores permissions, so for root the folder gets
// the immutable attribute instead (ext4 and the other common Linux file systems; needs the
// capability to set it), which refuses new entries to everybody. locked() says whether either
// worked; it is checked by trying to create a file.

#include <QDir>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace testsupport {

class LockedFolder
{
public:
    explicit LockedFolder(const QString &path) : m_path(path)
    {
        if (::geteuid() != 0) {
            m_chmod = QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                      QFileDevice::ReadGroup | QFileDevice::ExeGroup);
        } else {
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            int flags = 0;
            if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags |= FS_IMMUTABLE_FL;
                m_immutable = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
            }
            if (fd >= 0)
                ::close(fd);
        }
        QFile probe(QDir(path).filePath(QStringLiteral(".probe")));
        m_locked = (m_chmod || m_immutable) && !probe.open(QIODevice::WriteOnly);
        if (probe.isOpen()) {
            probe.close();
            probe.remove();
        }
    }

    ~LockedFolder() { unlock(); }
    LockedFolder(const LockedFolder &) = delete;
    LockedFolder &operator=(const LockedFolder &) = delete;

    bool locked() const { return m_locked; }

    void unlock()
    {
        if (m_chmod)
            QFile::setPermissions(m_path,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (m_immutable) {
            const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            int flags = 0;
            if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
            }
            if (fd >= 0)
                ::close(fd);
        }
        m_chmod = m_immutable = m_locked = false;
    }

private:
    QString m_path;
    bool m_chmod = false;
    bool m_immutable = false;
    bool m_locked = false;
};

} // namespace testsupport
