/*
 * Stands in for the real platform services without launching or opening anything. A test sets the
 * public result fields, runs the code that takes a PlatformServices, then reads the lists, which
 * keep calls in order. Nothing is locked, so calls made on another thread must have finished
 * before the lists are read.
 */
#pragma once

// Platform services for shell tests: scripted window titles and shell results, and a record of
// every program start, shell command and opened link.

#include "platform/PlatformServices.h"

#include <QStringList>

#include <optional>
#include <stdexcept>

class RecordingPlatform : public platform::PlatformServices
{
public:
    // The default is a successful lookup that found no windows; assign nullopt to script the other
    // outcome, a lookup without a list.
    std::optional<QStringList> titles = QStringList();
    bool titlesThrow = false;
    std::optional<int> shellResult = 0;
    bool shellThrows = false;
    bool startResult = true;

    QStringList shellCommands;
    QList<QPair<QString, QStringList>> started;
    QStringList openedUrls;
    QStringList openedFolders;

    std::optional<QStringList> visibleTopLevelWindowTitles() override
    {
        if (titlesThrow)
            throw std::runtime_error("lookup failed");
        return titles;
    }
    std::optional<int> runThroughShellAndWait(const QString &command) override
    {
        // Recorded before the throw, so a command that fails still shows up in shellCommands.
        shellCommands << command;
        if (shellThrows)
            throw std::runtime_error("shell failed");
        return shellResult;
    }
    bool startDetached(const QString &program, const QStringList &arguments) override
    {
        started.append({program, arguments});
        return startResult;
    }
    bool openFolder(const QString &path) override
    {
        openedFolders << path;
        return true;
    }
    bool openUrl(const QString &url) override
    {
        openedUrls << url;
        return true;
    }
    std::optional<QString> chromeExecutable(const net::Settings &) override { return std::nullopt; }
    std::optional<QString> chromeVersion(const QString &) override { return std::nullopt; }
    platform::DriverInstallResult installDriver(const net::Settings &, const QString &) override
    {
        return {QString(), QStringLiteral("not in tests")};
    }
};
