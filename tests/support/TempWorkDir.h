#pragma once

#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// A fresh temporary folder made the working directory for the object's lifetime;
// the earlier working directory is restored and the folder removed afterwards.
class TempWorkDir
{
public:
    TempWorkDir();
    ~TempWorkDir();
    TempWorkDir(const TempWorkDir &) = delete;
    TempWorkDir &operator=(const TempWorkDir &) = delete;

    bool isValid() const { return m_valid; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QString m_previous;
    QTemporaryDir m_dir;
    bool m_valid = false;
};

} // namespace testsupport
