#pragma once

#include "net/Settings.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

namespace platform {
class PlatformServices;
}

namespace collection {

// Fixed waits of the pass, in milliseconds.
struct BrowserPassTimings
{
    int implicitWaitMs = 10000;
    int afterClearMs = 500;
    int afterTypeMs = 1000;
    int afterClickMs = 4000;
    int afterReadMs = 1000;
};

struct BrowserPassContext
{
    net::Settings settings;
    platform::PlatformServices *platform = nullptr; // no platform: the browser counts as absent
    QString workDir;                                // where <major>/chromedriver stands
    const std::atomic<bool> *stop = nullptr;        // a stop request ends the pass at once
    std::function<void(const QString &line)> log;   // one progress line
    BrowserPassTimings timings;
    // Told once the browser runs: the driver's process id and the browser's profile folder.
    std::function<void(qint64 driverPid, const QString &profileDir)> started;
};

// The headless-browser keyword pass over the keyword site: for each target, in order, the site's
// field is cleared and the target typed, the search button clicked, and the visible text of every
// "ak" element inside "aside2" appended to resultlist (untrimmed, empty texts too) and logged.
// Without a browser it logs the two missing-browser lines. A driver that does not start is
// installed once and started again. Every failure, and a stop request, ends the pass: the browser
// and its driver are quit, and the site keywords collected so far stay; a failure (not a stop)
// is logged as one line saying the pass was skipped. Returns the lines it logged that say the
// pass was skipped or did not finish: none when it ran to its end or was stopped. Never throws.
QStringList runBrowserPass(const BrowserPassContext &context, const QStringList &targets, QStringList &resultlist);

} // namespace collection
