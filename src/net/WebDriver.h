#pragma once

#include "net/HttpClient.h"
#include "platform/ExitCleanup.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <stdexcept>

class QProcess;
class QTemporaryDir;

namespace net {

// An error answer of the driver ("no such element", "session not created", ...), or a
// driver that does not start. Transport failures reach the caller as HttpError.
class WebDriverError : public std::runtime_error
{
public:
    WebDriverError(const QString &error, const QString &message)
        : std::runtime_error((error + QStringLiteral(": ") + message).toStdString()), m_error(error)
    {
    }
    // The W3C error code, e.g. "no such element"; empty when the driver sent none.
    QString error() const { return m_error; }

private:
    QString m_error;
};

// How to find an element: a CSS selector, or an element id (sent as the selector [id="..."],
// which also matches every element of a page that repeats the id).
struct By
{
    QString using_ = QStringLiteral("css selector");
    QString value;

    static By css(const QString &selector) { return {QStringLiteral("css selector"), selector}; }
    static By id(const QString &id);
};

// A reference to an element of the current page.
struct WebElement
{
    QString id;
};

// The browser the session starts.
struct ChromeOptions
{
    QString binary;        // the browser executable; empty lets the driver find it
    QStringList extraArgs; // appended after the standard arguments
    // The standard arguments: "headless", "no-sandbox" only when running as root, "disable-gpu",
    // "disable-background-networking", "disable-component-update", "disable-sync",
    // "no-first-run", and "user-data-dir=<dir>".
    static QStringList standardArgs(const QString &userDataDir);
};

// A chromedriver executable started on a free local port (argument list, no shell), in a
// process group of its own, with a private temporary folder (TMPDIR) for it and the browser. The
// constructor returns once /status reports ready and throws WebDriverError otherwise. The
// destructor ends the driver and whatever it started and removes the folder. Should the program
// end first, the group and the folder are ended by the exit cleanup (platform/ExitCleanup.h), and
// the driver is killed by the kernel when the thread that started it ends.
class ChromeDriverProcess
{
public:
    explicit ChromeDriverProcess(const QString &driverPath, int startTimeoutMs = 20000);
    ~ChromeDriverProcess();
    ChromeDriverProcess(const ChromeDriverProcess &) = delete;
    ChromeDriverProcess &operator=(const ChromeDriverProcess &) = delete;

    quint16 port() const { return m_port; }
    QByteArray baseUrl() const; // "http://127.0.0.1:PORT"
    qint64 processId() const;
    bool isRunning() const;
    // Ends the driver and its process group: SIGTERM, a short wait, then SIGKILL.
    void stop();

private:
    // Each entry is declared before what it guards, so it is released only after that is gone.
    platform::ExitCleanupEntry m_scratchEntry;
    std::unique_ptr<QTemporaryDir> m_scratch;
    platform::ExitCleanupEntry m_groupEntry;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
    qint64 m_pid = 0;
};

// A W3C WebDriver session. Every call blocks until the driver answers; an error answer throws
// WebDriverError, a transport failure HttpError. The destructor quits a session still open
// (errors ignored), so the browser never outlives the object.
class WebDriver
{
public:
    // Opens a new session with a fresh user-data-dir (removed again after quit).
    WebDriver(const QByteArray &driverUrl, const ChromeOptions &options);
    ~WebDriver();
    WebDriver(const WebDriver &) = delete;
    WebDriver &operator=(const WebDriver &) = delete;

    // When set, a command in flight stops and throws HttpError(Aborted); quit() still works.
    void setAbortFlag(const std::atomic<bool> *abort) { m_abort = abort; }

    QString sessionId() const { return m_sessionId; }
    QString userDataDir() const;
    bool isOpen() const { return !m_sessionId.isEmpty(); }

    void setImplicitWait(int milliseconds);
    void navigate(const QString &url);
    QString currentUrl();

    WebElement findElement(const By &by);                           // throws when none
    QList<WebElement> findElements(const By &by);                   // may be empty
    WebElement findElement(const WebElement &within, const By &by); // throws when none
    QList<WebElement> findElements(const WebElement &within, const By &by);

    void clear(const WebElement &element);
    // Types the text; characters U+E000..U+F8FF are WebDriver key codes and act as keys.
    void sendKeys(const WebElement &element, const QString &text);
    void click(const WebElement &element);
    QString text(const WebElement &element); // the visible text

    void closeWindow();
    // Ends the session (browser and its processes). Safe to call more than once.
    void quit();

private:
    QByteArray command(const QByteArray &method, const QByteArray &path, const QByteArray &body,
                       bool useAbort = true);
    QByteArray sessionPath(const QByteArray &rest) const;

    HttpClient m_http;
    QByteArray m_base;
    QString m_sessionId;
    platform::ExitCleanupEntry m_userDataDirEntry;
    std::unique_ptr<QTemporaryDir> m_userDataDir;
    const std::atomic<bool> *m_abort = nullptr;
};

} // namespace net
