/*
 * Drives a browser through a keyword site and appends the texts it finds to the caller's list.
 * runBrowserPass creates one Pass, whose run() finds the browser, picks the driver for its major
 * version, starts both and hands over to browse(). The stop flag is polled throughout: a stop
 * travels as the Stopped exception or an early return and stays silent, while other errors go
 * through fail(), which logs a line for the user. Results are appended as they are read, so an
 * early end keeps what was already collected.
 */
#include "collection/BrowserPass.h"

#include "collection/CollectionTexts.h"
#include "net/WebDriver.h"
#include "platform/ChromeVersion.h"
#include "platform/PlatformServices.h"

#include <QDeadlineTimer>
#include <QTest>

#include <cstdio>
#include <memory>
#include <optional>

namespace collection {

namespace {

// Raised inside the pass when a stop request is seen.
struct Stopped
{
};

// Owns the driver process and the session for one pass. It holds the context by reference, so the
// context must outlive it.
class Pass
{
public:
    Pass(const BrowserPassContext &context) : m_context(context) {}

    ~Pass() { shutDown(); }

    // Without a stop flag the pass cannot be stopped from outside and this is always false.
    bool stopped() const { return m_context.stop && m_context.stop->load(); }

    void log(const QString &line) const
    {
        if (m_context.log)
            m_context.log(line);
    }

    // Logs a line that tells the user the pass gave no (or not all of its) site keywords, and
    // keeps it for the caller.
    void logSkipped(const QString &line)
    {
        log(line);
        m_skipLines << line;
    }

    // The pass could not run or ended early; after a stop request that is no failure.
    void fail(const char *what)
    {
        if (stopped())
            return;
        // The technical reason goes to stderr only; the user gets the fixed text instead.
        std::fprintf(stderr, "browser pass: %s\n", what);
        logSkipped(texts::browserPassFailed);
    }

    const QStringList &skipLines() const { return m_skipLines; }

    // Waits the given time while the worker's own events are processed; a stop request ends it.
    void pause(int ms) const
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            if (stopped())
                throw Stopped();
            // Waits in slices of at most 50 ms so that a stop is noticed soon. With 30 ms left the
            // slice is 30, and the lower bound of 1 covers a deadline that passes between the loop
            // test and this call.
            QTest::qWait(int(qMin<qint64>(50, qMax<qint64>(1, deadline.remainingTime()))));
        }
        // Catches a stop that arrived during the last slice, or before a pause of 0 ms.
        if (stopped())
            throw Stopped();
    }

    bool start(const QString &driverPath, const QString &browser)
    {
        try {
            // The process comes first because the session needs its base URL. When either step
            // throws, both are cleared, so run() can call start() again.
            m_process = std::make_unique<net::ChromeDriverProcess>(driverPath);
            net::ChromeOptions options;
            options.binary = browser;
            m_driver = std::make_unique<net::WebDriver>(m_process->baseUrl(), options);
            return true;
        } catch (const std::exception &error) {
            std::fprintf(stderr, "browser pass: start failed: %s\n", error.what());
            shutDown();
            return false;
        }
    }

    void run(const QStringList &targets, QStringList &resultlist)
    {
        const std::optional<QString> browser =
            m_context.platform ? m_context.platform->chromeExecutable(m_context.settings) : std::nullopt;
        if (!browser) {
            logSkipped(texts::chromeMissing1);
            logSkipped(texts::chromeMissing2);
            return;
        }
        // A browser was found, which is only possible with a platform set, so the pointer is not
        // null here.
        platform::PlatformServices &os = *m_context.platform;
        if (stopped())
            return;
        const std::optional<QString> version = os.chromeVersion(*browser);
        if (!version) {
            fail("the browser's version cannot be read");
            return;
        }
        const QString driverPath =
            platform::chromedriverLocation(m_context.workDir, platform::majorVersion(*version));

        // The first failure to start is not reported, since a missing or unsuitable driver can be
        // cured by installing one. The second attempt uses the same path, so the installed driver
        // has to end up there.
        if (!start(driverPath, *browser)) {
            if (stopped())
                return;
            const platform::DriverInstallResult installed =
                os.installDriver(m_context.settings, m_context.workDir);
            if (!installed.ok()) {
                fail(qPrintable(QStringLiteral("driver not installed: ") + installed.error));
                return;
            }
            if (stopped())
                return;
            if (!start(driverPath, *browser)) {
                fail("the installed driver does not start either");
                return;
            }
        }
        // From here on the driver knows the stop flag too. If one of its calls then throws because
        // of a stop, fail() sees the flag and logs nothing.
        m_driver->setAbortFlag(m_context.stop);
        if (m_context.started)
            m_context.started(m_process->processId(), m_driver->userDataDir());

        try {
            browse(targets, resultlist);
        } catch (const Stopped &) {
        } catch (const std::exception &error) {
            fail(qPrintable(QStringLiteral("ended early: ") + QString::fromUtf8(error.what())));
        }
        shutDown();
    }

private:
    void browse(const QStringList &targets, QStringList &resultlist)
    {
        const BrowserPassTimings &t = m_context.timings;
        net::WebDriver &d = *m_driver;
        // Lets element lookups wait for a page that is still loading instead of failing at once.
        d.setImplicitWait(t.implicitWaitMs);
        log(texts::siteStart1);
        log(texts::siteStart2);
        d.navigate(m_context.settings.keywordSiteUrl);
        for (const QString &target : targets) {
            // The field is looked up again for each action, so no element reference is kept while
            // the page may change.
            d.clear(d.findElement(net::By::id(QStringLiteral("key"))));
            pause(t.afterClearMs);
            d.sendKeys(d.findElement(net::By::id(QStringLiteral("key"))), target);
            pause(t.afterTypeMs);
            d.click(d.findElement(net::By::id(QStringLiteral("getResult"))));
            // Gives the site time to replace the result box; reading it too early could return the
            // previous target's entries.
            pause(t.afterClickMs);
            const net::WebElement box = d.findElement(net::By::id(QStringLiteral("aside2")));
            // Several elements share this id, so the plural lookup is needed to get more than the
            // first.
            for (const net::WebElement &entry : d.findElements(box, net::By::id(QStringLiteral("ak")))) {
                const QString text = d.text(entry);
                // Checked after the read, so a text that arrives once a stop was requested is not
                // added.
                if (stopped())
                    throw Stopped();
                resultlist.append(text);
                log(text);
            }
            pause(t.afterReadMs);
        }
        d.closeWindow();
        d.quit();
    }

    // Quits the browser (errors ignored) and ends the driver with whatever it started.
    void shutDown()
    {
        // The session must quit while its driver process still answers, so the process goes last.
        // Running this again is harmless: after a complete browse() the repeated quit may fail and
        // is ignored, and later calls find both pointers empty.
        if (m_driver) {
            try {
                m_driver->quit();
            } catch (...) {
            }
            m_driver.reset();
        }
        m_process.reset();
    }

    const BrowserPassContext &m_context;
    QStringList m_skipLines;
    std::unique_ptr<net::ChromeDriverProcess> m_process;
    std::unique_ptr<net::WebDriver> m_driver;
};

} // namespace

QStringList runBrowserPass(const BrowserPassContext &context, const QStringList &targets, QStringList &resultlist)
{
    // Lives outside the try block so that the handlers can still call fail() and the skip lines
    // can be read afterwards. Its destructor shuts down whatever is left.
    Pass pass(context);
    try {
        pass.run(targets, resultlist);
    } catch (const Stopped &) {
    } catch (const std::exception &error) {
        // Reached by errors raised before browsing starts, such as those of the platform calls;
        // run() handles the later ones itself.
        pass.fail(error.what());
    }
    return pass.skipLines();
}

} // namespace collection
