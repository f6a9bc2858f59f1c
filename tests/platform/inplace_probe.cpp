// Rewrites a file in place under a file size limit, as a full disk would stop it:
//   inplace_probe FILE NEWCONTENTFILE LIMIT real|unsupported
// LIMIT is the largest file this process may write, in bytes; "unsupported" makes space reservation
// fail as on a file system without it. Prints the reason of a failure; exits with 0 when the rewrite
// succeeded, 1 when it failed, 2 on bad arguments.
#include "platform/InPlaceRewrite.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>

int main(int argc, char **argv)
{
    if (argc != 5)
        return 2;
    QFile source(QFile::decodeName(argv[2]));
    if (!source.open(QIODevice::ReadOnly))
        return 2;
    const QByteArray bytes = source.readAll();
    platform::InPlaceIo io;
    if (std::strcmp(argv[4], "unsupported") == 0)
        io.reserve = [](int, qint64) {
            errno = EOPNOTSUPP;
            return -1;
        };

    // A write past the limit fails with EFBIG instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(std::strtoull(argv[3], nullptr, 10));
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return 2;

    QString why;
    if (platform::rewriteInPlace(QFile::decodeName(argv[1]), bytes, &why, io))
        return 0;
    std::printf("%s", why.toLocal8Bit().constData());
    return 1;
}
