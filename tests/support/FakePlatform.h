#pragma once

// A PlatformServices for tests: answers from its public fields and records
// every call. Calls may come from worker threads; read the records after
// the worker has finished, or through the copying getters.

#include "platform/ChromeVersion.h"
#include "platform/ExecutableFile.h"
#include "platform/PlatformServices.h"

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <stdexcept>

class FakePlatform : public platform::PlatformServices
{
public:
    struct StartedProgram
    {
        QString program;
        QStringList arguments;
        // For startDetachedFile: the content of the very file that would run, read from it.
        QByteArray content;
    };

    // --- Answers (set before use) ---------------------------------------
    // Titles the lookup returns; std::nullopt makes the lookup fail.
    std::optional<QStringList> titles = QStringList();
    bool throwOnTitleLookup = false;
    // What the shell run returns; std::nullopt: the shell could not start.
    std::optional<int> shellResult = 0;
    bool throwOnShellRun = false;
    bool startDetachedResult = true;
    bool openResult = true;
    std::optional<QString> chromeExecutablePath; // std::nullopt: no browser
    std::optional<QString> chromeVersionText;    // e.g. "156.0.8078.73"
    // Runs inside installDriver when set (e.g. to write a file at the
    // driver location); its result is returned. Otherwise installResult is.
    std::function<platform::DriverInstallResult(const QString &workDir)> onInstallDriver;
    platform::DriverInstallResult installResult{QString(), QStringLiteral("fake: no driver")};

    // --- Records ------------------------------------------------------------
    int titleLookups() const
    {
        QMutexLocker lock(&m_mutex);
        return m_titleLookups;
    }
    QStringList shellCommands() const
    {
        QMutexLocker lock(&m_mutex);
        return m_shellCommands;
    }
    QVector<StartedProgram> startedPrograms() const
    {
        QMutexLocker lock(&m_mutex);
        return m_started;
    }
    QStringList openedFolders() const
    {
        QMutexLocker lock(&m_mutex);
        return m_openedFolders;
    }
    QStringList openedUrls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_openedUrls;
    }
    int chromeLookups() const
    {
        QMutexLocker lock(&m_mutex);
        return m_chromeLookups;
    }
    QStringList installWorkDirs() const
    {
        QMutexLocker lock(&m_mutex);
        return m_installWorkDirs;
    }

    // --- PlatformServices ---------------------------------------------------
    std::optional<QStringList> visibleTopLevelWindowTitles() override
    {
        QMutexLocker lock(&m_mutex);
        ++m_titleLookups;
        if (throwOnTitleLookup)
            throw std::runtime_error("fake: window lookup failed");
        return titles;
    }

    std::optional<int> runThroughShellAndWait(const QString &command) override
    {
        QMutexLocker lock(&m_mutex);
        m_shellCommands.append(command);
        if (throwOnShellRun)
            throw std::runtime_error("fake: shell could not be started");
        return shellResult;
    }

    bool startDetached(const QString &program, const QStringList &arguments) override
    {
        QMutexLocker lock(&m_mutex);
        m_started.append({program, arguments, {}});
        return startDetachedResult;
    }

    bool startDetachedFile(const platform::ExecutableFile &file, const QStringList &arguments) override
    {
        QMutexLocker lock(&m_mutex);
        m_started.append({file.path(), arguments, file.readAll()});
        return startDetachedResult;
    }

    bool openFolder(const QString &path) override
    {
        QMutexLocker lock(&m_mutex);
        m_openedFolders.append(path);
        return openResult;
    }

    bool openUrl(const QString &url) override
    {
        QMutexLocker lock(&m_mutex);
        m_openedUrls.append(url);
        return openResult;
    }

    std::optional<QString> chromeExecutable(const net::Settings &) override
    {
        QMutexLocker lock(&m_mutex);
        ++m_chromeLookups;
        return chromeExecutablePath;
    }

    std::optional<QString> chromeVersion(const QString &) override
    {
        QMutexLocker lock(&m_mutex);
        return chromeVersionText;
    }

    platform::DriverInstallResult installDriver(const net::Settings &, const QString &workDir) override
    {
        std::function<platform::DriverInstallResult(const QString &)> hook;
        {
            QMutexLocker lock(&m_mutex);
            m_installWorkDirs.append(workDir);
            hook = onInstallDriver;
            if (!hook)
                return installResult;
        }
        return hook(workDir);
    }

private:
    mutable QMutex m_mutex;
    int m_titleLookups = 0;
    QStringList m_shellCommands;
    QVector<StartedProgram> m_started;
    QStringList m_openedFolders;
    QStringList m_openedUrls;
    int m_chromeLookups = 0;
    QStringList m_installWorkDirs;
};
