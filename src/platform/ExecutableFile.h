#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>
#include <stdexcept>

namespace platform {

// A program file could not be made, written, sealed or read.
class ExecutableFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A program file that is written, checked and started as one and the same file, whatever is put
// at its path in between.
//
// create() removes what stands at the path (a file or a link, never what a link points to) and
// makes a new, empty file there exclusively, without following links, readable, writable and
// runnable by its owner only. The content goes in through writer(). seal() ends writing: from then
// on the file is held open for reading only, readAll() reads it from that open file (not from the
// path), and PlatformServices::startDetachedFile() starts exactly that file. The file stays at its
// path when the object goes away; discard() removes it.
class ExecutableFile
{
public:
    // Throws ExecutableFileError.
    static std::unique_ptr<ExecutableFile> create(const QString &path);
    ~ExecutableFile();
    ExecutableFile(const ExecutableFile &) = delete;
    ExecutableFile &operator=(const ExecutableFile &) = delete;

    // The absolute path the file was created at.
    const QString &path() const { return m_path; }

    // Open for writing until seal().
    QIODevice &writer() { return m_writer; }

    // Ends writing and holds the file open for reading only. Throws ExecutableFileError.
    void seal();
    bool isSealed() const { return m_readFd >= 0; }

    // The whole content, read from the open file; only after seal(). Throws ExecutableFileError.
    QByteArray readAll() const;

    // Removes the path, but only while it still names this file.
    void discard();

    // The descriptor of the sealed file (-1 before seal()), for starting it.
    int handle() const { return m_readFd; }

private:
    ExecutableFile(QString path, int writeFd);

    QString m_path;
    int m_writeFd = -1;
    int m_readFd = -1;
    QFile m_writer;
};

} // namespace platform
