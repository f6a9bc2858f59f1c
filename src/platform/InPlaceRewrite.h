#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>

namespace platform {

// The file operations rewriteInPlace() uses; an empty member means the system's own. Tests put in
// a file system that cannot reserve space, or a write that fails at a chosen point.
struct InPlaceIo
{
    // Reserves room for the first `length` bytes of the file without changing its length: 0, or -1
    // with errno set (EOPNOTSUPP where the file system cannot reserve).
    std::function<int(int fd, qint64 length)> reserve;
    // Writes like pwrite(2): the count written, or -1 with errno set.
    std::function<qint64(int fd, const char *data, qint64 size, qint64 offset)> write;
};

// Rewrites the existing regular file at `path` so that it holds exactly `bytes`, in place (for a
// folder that takes no new file). The old content is never put at risk: the room for the new
// content is reserved, or, where the file system cannot reserve, the file is first grown by
// writing the part beyond its old length and flushed; only then is the start overwritten. On any
// failure the old content and length are put back and false is returned with the reason (the
// system's own error text) in *why.
bool rewriteInPlace(const QString &path, const QByteArray &bytes, QString *why, const InPlaceIo &io = {});

} // namespace platform
