#pragma once

#include "collection/BrowserPass.h"
#include "net/Settings.h"

#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>

namespace platform {
class PlatformServices;
}

namespace collection {

// What a collection run uses beside its two paths.
struct CollectionEnvironment
{
    net::Settings settings;
    // Chrome detection, its version and the driver installer; null: no browser.
    platform::PlatformServices *platform = nullptr;
    // Shows the alert box and returns after OK (blocks the calling worker thread).
    std::function<void(const QString &text)> alert;
    // Runs the body of run(); the program passes the worker guard that hands an escaping error to
    // the error report. Empty: the body runs as it is.
    std::function<void(const std::function<void()> &body)> guard;
    // Folder of <major>/chromedriver; empty: the working directory when the run starts.
    QString workDir;
    BrowserPassTimings browserTimings;
    // Observer of the browser pass (tests): the driver's process id and the browser's profile.
    std::function<void(qint64 driverPid, const QString &profileDir)> browserStarted;
    // Observer of the save (tests): called when the result workbook is ready to replace its path.
    std::function<void()> beforeResultCommit;
};

} // namespace collection

// The collection worker: reads the target keywords of the keyword file, asks the autocomplete
// service for every target followed by each initial consonant, adds the targets and the keyword
// site's keywords, removes duplicates and saves the result workbook, reporting only through its
// signals. A stop request ends the run at its next step: the request in flight is aborted, the
// browser and its driver are quit, nothing is saved and no further signal is emitted.
class autoKeywords : public QThread
{
    Q_OBJECT
public:
    autoKeywords(const QString &filepath, const QString &savefilepath,
                 collection::CollectionEnvironment environment = {});

    const QString filepath;
    const QString savefilepath;

    // Asks the run to end; safe from any thread, returns at once.
    void requestStop();
    bool stopRequested() const { return m_stop.load(); }

    // One autocomplete request; the suggestions are logged through appendText after all of them
    // were read. Throws on a transport failure or a reply without a suggestion list.
    QStringList get_naver_live_keyword(const QString &keyword);

signals:
    void buttonDisable();
    void buttonAable();
    void startMessage(const QString &message);
    void appendText(const QString &message);
    void setfilepath();
    void naverhit();
    void loadkwd();
    void nowWorking(const QString &type, bool onoff);
    // After the browser pass, when the run could not do all it should: the log lines that said so
    // (failed autocomplete requests, a browser pass skipped or cut short), for the hand-over.
    void failureLines(const QStringList &lines);

protected:
    void run() override;

private:
    void collect();
    void endEarly(const QStringList &lines);
    bool readTargets(QStringList &targets);

    collection::CollectionEnvironment m_env;
    std::atomic<bool> m_stop{false};
};
