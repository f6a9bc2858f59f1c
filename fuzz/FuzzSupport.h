#pragma once

// Helpers shared by the fuzz targets. Every target defines LLVMFuzzerTestOneInput; it is linked
// either with libFuzzer (the clang fuzz build) or with replay_main.cpp (the test build).

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

// Qt's warnings (an unknown charset name, a malformed document) would print a line for many of the
// inputs; only a fatal message is shown, before Qt aborts.
inline const bool qtMessagesSilenced = [] {
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtFatalMsg)
            std::fprintf(stderr, "Qt fatal: %s\n", qPrintable(message));
    });
    return true;
}();

inline QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), int(size));
}

// A fault the target found by checking a result against another reading of the same input.
// Aborts, so libFuzzer saves the input and the replay test fails.
[[noreturn]] inline void violated(const char *what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

inline void check(bool holds, const char *what)
{
    if (!holds)
        violated(what);
}

// The input split at the first `separator`: the part before and the part after it. Without
// one, everything is the head and the tail is empty.
struct Split
{
    QByteArray head;
    QByteArray tail;
};

inline Split splitAt(const QByteArray &bytes, char separator)
{
    const int at = bytes.indexOf(separator);
    if (at < 0)
        return {bytes, QByteArray()};
    return {bytes.left(at), bytes.mid(at + 1)};
}

// A path in a private temporary folder whose file holds `bytes`. Each call rewrites the same
// file, so a run leaves nothing behind but the folder, which goes at exit.
inline QString scratchFile(const QByteArray &bytes, const QString &name)
{
    static QTemporaryDir dir;
    if (!dir.isValid())
        violated("no temporary folder");
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        violated("cannot write the scratch file");
    file.close();
    return path;
}

} // namespace fuzz
