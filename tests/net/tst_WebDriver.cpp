/*
 * Runs a real Chromium through its driver program against a small page served by this test, and
 * checks the commands as well as what remains afterwards. The browser tests start a
 * ChromeDriverProcess, give its base URL to a WebDriver session, and use the session's profile
 * path as the mark by which the browser's processes are found. The driver process and the session
 * are separate objects, so the tests can end them in either order. Other tests check the argument
 * list, the selectors and failed starts without opening a session.
 */
#include "net/WebDriver.h"
#include "support/FakeHttpServer.h"
#include "support/Processes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <csignal>
#include <unistd.h>

#include <chrono>
#include <thread>

using namespace testsupport;
using net::By;
using net::ChromeDriverProcess;
using net::ChromeOptions;
using net::WebDriver;
using net::WebDriverError;
using net::WebElement;

namespace {

const QString kChromium = QStringLiteral("/usr/bin/chromium");
const QString kDriver = QStringLiteral("/usr/bin/chromedriver");

// The keyword page: a field, a button, and results that appear a little after the click,
// with one "ak" outside the result box and one hidden inside it.
const QByteArray kPage = R"html(<!doctype html>
<html><head><meta charset="utf-8"><title>keywords</title></head>
<body>
<input id="key" type="text" value="initial">
<button id="getResult" onclick="go()">search</button>
<div class="ak" id="ak">outside</div>
<div id="aside2"></div>
<script>
function go() {
  var v = document.getElementById('key').value;
  var box = document.getElementById('aside2');
  box.innerHTML = '';
  if (v === 'none') return;
  setTimeout(function () {
    [v + ' \uCD94\uCC9C', v + ' (1)', '  ' + v + ' \uD6C4\uAE30  ', ''].forEach(function (w) {
      var d = document.createElement('div');
      d.className = 'ak'; d.id = 'ak'; d.textContent = w; box.appendChild(d);
    });
    var h = document.createElement('div');
    h.className = 'ak'; h.id = 'ak'; h.style.display = 'none'; h.textContent = 'hidden';
    box.appendChild(h);
  }, 400);
}
</script>
</body></html>
)html";

using testsupport::processesWith;

// The state letter is the field after the program name, which stands in parentheses and may itself
// hold spaces or parentheses, hence the search for the last one. For "42 (sh) Z 1" close is 6 and
// the character at 8 is Z: a zombie has ended and counts as not alive, as does a pid without a
// stat file.
bool processAlive(qint64 pid)
{
    QFile stat("/proc/" + QString::number(pid) + "/stat");
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray s = stat.readAll();
    const int close = s.lastIndexOf(')');
    return close > 0 && s.mid(close + 2, 1) != "Z";
}

// Processes take a moment to go after the driver has answered.
bool goneSoon(const QByteArray &text)
{
    // A hundred rounds with a pause of 100 ms give the processes about ten seconds, and the loop
    // returns as soon as none is left.
    for (int i = 0; i < 100; ++i) {
        if (processesWith(text).isEmpty())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

QStringList textsOf(WebDriver &driver, const QList<WebElement> &elements)
{
    QStringList texts;
    for (const WebElement &e : elements)
        texts.append(driver.text(e));
    return texts;
}

} // namespace

class tst_WebDriver : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void standardArgs();
    void byIdSelector();
    void keywordPage();
    void driverEndedWithSessionOpen();
    void abortedCommand();
    void driverThatDoesNotStart_data();
    void driverThatDoesNotStart();
    void driverStartsWithDefaultSigpipe();

private:
    FakeHttpServer m_site;
};

void tst_WebDriver::initTestCase()
{
    net::globalInit();
    // A skip in initTestCase skips the whole class, including the tests that open no browser
    // session.
    if (!QFileInfo(kChromium).isExecutable() || !QFileInfo(kDriver).isExecutable())
        QSKIP("chromium and chromedriver are not installed");
    m_site.setReply("/", FakeReply::html(kPage));
}

void tst_WebDriver::standardArgs()
{
    const QStringList args = ChromeOptions::standardArgs("/tmp/profile");
    QCOMPARE(args.first(), QStringLiteral("headless"));
    // Chromium refuses to run as root with its sandbox on, so the switch must be there for root
    // and absent for other users.
    QCOMPARE(args.contains("no-sandbox"), ::geteuid() == 0);
    for (const char *a : {"disable-gpu", "disable-background-networking", "disable-component-update",
                          "disable-sync", "no-first-run"})
        QVERIFY(args.contains(QString::fromLatin1(a)));
    QCOMPARE(args.last(), QStringLiteral("user-data-dir=/tmp/profile"));
}

void tst_WebDriver::byIdSelector()
{
    QCOMPARE(By::id("key").value, QStringLiteral("[id=\"key\"]"));
    // Inside the quoted attribute value a quote and a backslash each need a backslash before them,
    // or the id could end the string early: a"b\c has to become a\"b\\c.
    QCOMPARE(By::id("a\"b\\c").value, QStringLiteral("[id=\"a\\\"b\\\\c\"]"));
    QCOMPARE(By::css(".ak").using_, QStringLiteral("css selector"));
}

void tst_WebDriver::keywordPage()
{
    ChromeDriverProcess driverProcess(kDriver);
    const qint64 driverPid = driverProcess.processId();
    QVERIFY(processAlive(driverPid));
    // Declared outside the block because the folder is looked up once more after the session
    // object is gone.
    QByteArray profile;
    {
        ChromeOptions options;
        options.binary = kChromium;
        WebDriver driver(driverProcess.baseUrl(), options);
        profile = driver.userDataDir().toUtf8();
        QVERIFY(!profile.isEmpty());
        // Without this check the later wait for the same text to disappear would also pass if the
        // browser had never carried it.
        QVERIFY(!processesWith(profile).isEmpty()); // the browser runs with our fresh profile

        // Only a bound: the results come half a second after the click, later on a busy machine.
        driver.setImplicitWait(30000);
        driver.navigate(QString::fromLatin1(m_site.url("/")));
        QCOMPARE(driver.currentUrl(), QString::fromLatin1(m_site.url("/")));

        const QString keyword = QStringLiteral("맛집 추천");
        // The field starts with the value "initial", and typed keys are added to what is there, so
        // without clearing the search would run for a mixed word.
        driver.clear(driver.findElement(By::id("key")));
        driver.sendKeys(driver.findElement(By::id("key")), keyword);
        driver.click(driver.findElement(By::id("getResult")));

        // The results appear after the click; the implicit wait covers that.
        const WebElement box = driver.findElement(By::id("aside2"));
        // The text is what the page displays: the spaces around the third result are dropped, and
        // both the empty element and the hidden one give an empty string. The page adds the five
        // in one timer callback, so a search that finds the first finds the others too.
        const QStringList expected = {keyword + QStringLiteral(" 추천"), keyword + " (1)",
                                      keyword + QStringLiteral(" 후기"), QString(), QString()};
        QCOMPARE(textsOf(driver, driver.findElements(box, By::id("ak"))), expected);
        QCOMPARE(textsOf(driver, driver.findElements(box, By::css(".ak"))), expected);
        QCOMPARE(driver.findElements(By::id("ak")).size(), 6); // the whole page, outside one too
        // The element outside the box comes earlier in the page, so getting the first result here
        // shows that the search stays within the box.
        QCOMPARE(driver.text(driver.findElement(box, By::css(".ak"))), expected.first());

        // A target without results: an empty list after the implicit wait, not an error.
        driver.setImplicitWait(500);
        driver.clear(driver.findElement(By::id("key")));
        driver.sendKeys(driver.findElement(By::id("key")), "none");
        driver.click(driver.findElement(By::id("getResult")));
        // The click handler empties the box before it returns, so results of the first search
        // cannot be found again. The wait of 500 ms is longer than the page's delay of 400 ms, so
        // results added by mistake would still be noticed.
        QVERIFY(driver.findElements(driver.findElement(By::id("aside2")), By::id("ak")).isEmpty());

        // Searching for one element reports a miss as an error, unlike the list search above. The
        // exception is caught by hand because its error code is compared as well.
        try {
            driver.findElement(By::id("missing"));
            QFAIL("a missing element must throw");
        } catch (const WebDriverError &e) {
            QCOMPARE(e.error(), QStringLiteral("no such element"));
        }
        try {
            driver.click(WebElement{QStringLiteral("no-such-element-id")});
            QFAIL("a stale reference must throw");
        } catch (const WebDriverError &) {
        }

        // The session's one window is closed first, so quit has to cope with a session that has no
        // window left.
        driver.closeWindow();
        driver.quit();
        QVERIFY(!driver.isOpen());
        driver.quit(); // a second quit does nothing
        QVERIFY_EXCEPTION_THROWN(driver.navigate("about:blank"), WebDriverError);
        // Checked while the session object still exists, so it is quit that ended the browser and
        // not the destructor.
        QVERIFY(goneSoon(profile));
    }
    QVERIFY(!QFileInfo::exists(QString::fromUtf8(profile))); // the profile folder is removed
    driverProcess.stop();
    QVERIFY(!driverProcess.isRunning());
    QVERIFY(!processAlive(driverPid));
}

void tst_WebDriver::driverEndedWithSessionOpen()
{
    // A failure path: the driver object goes while the browser still runs. Nothing stays.
    QByteArray profile;
    qint64 driverPid = 0;
    {
        // Held by pointer so that it can be destroyed before the session, which is declared later
        // and would otherwise go first.
        auto driverProcess = std::make_unique<ChromeDriverProcess>(kDriver);
        driverPid = driverProcess->processId();
        ChromeOptions options;
        WebDriver driver(driverProcess->baseUrl(), options); // the driver finds the browser itself
        profile = driver.userDataDir().toUtf8();
        driver.navigate(QString::fromLatin1(m_site.url("/")));
        QVERIFY(!processesWith(profile).isEmpty());
        driverProcess.reset();
        // No quit has been sent at this point, so the browser must go because the driver process
        // object went.
        QVERIFY(goneSoon(profile));
        QVERIFY(!processAlive(driverPid));
        QVERIFY_EXCEPTION_THROWN(driver.navigate(QString::fromLatin1(m_site.url("/"))), std::exception);
    } // the session's own quit fails quietly
    // Needs no waiting, since the processes were already seen to be gone inside the block.
    QVERIFY(processesWith(profile).isEmpty());
}

void tst_WebDriver::abortedCommand()
{
    ChromeDriverProcess driverProcess(kDriver);
    QByteArray profile;
    {
        WebDriver driver(driverProcess.baseUrl(), ChromeOptions());
        profile = driver.userDataDir().toUtf8();
        // Set from the start, so the command meets a raised flag without depending on timing. It
        // is handed over after the session has been opened, which therefore runs without it.
        std::atomic<bool> stop{true};
        driver.setAbortFlag(&stop);
        try {
            driver.navigate(QString::fromLatin1(m_site.url("/")));
            QFAIL("a set stop flag must end the command");
        } catch (const net::HttpError &e) {
            // The kind tells a requested stop from a failed connection, which a caller may want to
            // treat differently.
            QCOMPARE(e.kind(), net::HttpError::Kind::Aborted);
        }
        driver.quit(); // still possible with the flag set
    }
    QVERIFY(goneSoon(profile));
}

void tst_WebDriver::driverThatDoesNotStart_data()
{
    QTest::addColumn<QString>("program");
    // The two rows fail at different points: the first path cannot be executed, while the second
    // program starts and exits at once without serving anything.
    QTest::newRow("missing file") << QStringLiteral("/nonexistent/chromedriver");
    QTest::newRow("not a driver") << QStringLiteral("/bin/false");
}

void tst_WebDriver::driverThatDoesNotStart()
{
    QFETCH(QString, program);
    QVERIFY_EXCEPTION_THROWN(ChromeDriverProcess process(program, 5000), WebDriverError);
}

// The program ignores SIGPIPE (globalInit); the driver, and so the browser it starts, does not.
void tst_WebDriver::driverStartsWithDefaultSigpipe()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString out = dir.filePath("sigign");
    const QString driver = dir.filePath("driver.sh");
    QFile script(driver);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // Here /proc/self is the grep process, but ignored signals are inherited through fork and
    // exec, so its line shows what the script itself was started with. The rename makes the report
    // appear under its final name only when complete.
    script.write("#!/bin/sh\ngrep SigIgn /proc/self/status > '" + QFile::encodeName(out) + ".tmp' && mv '" +
                 QFile::encodeName(out) + ".tmp' '" + QFile::encodeName(out) + "'\n");
    // Linux refuses to execute a file that is still open for writing, and closing also flushes the
    // text.
    script.close();
    QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));

    // The limit only bounds each start; the script ends long before it, however busy the machine.
    QVERIFY_EXCEPTION_THROWN(ChromeDriverProcess process(driver, 20000), WebDriverError);
    QFile report(out);
    QVERIFY(report.open(QIODevice::ReadOnly));
    const QByteArray line = report.readAll().trimmed();
    bool ok = false;
    // The mask is hexadecimal, with signal n at bit n - 1. SIGPIPE is 13 on Linux, so an ignored
    // one shows as 1000, which is bit 12.
    const qulonglong ignored = line.mid(int(qstrlen("SigIgn:"))).trimmed().toULongLong(&ok, 16);
    // A failed conversion gives 0, which would look like a mask with nothing ignored, so the parse
    // is checked before the bit.
    QVERIFY2(ok && line.startsWith("SigIgn:"), line.constData());
    QVERIFY2(!(ignored & (1ULL << (SIGPIPE - 1))), line.constData());
}

QTEST_GUILESS_MAIN(tst_WebDriver)
#include "tst_WebDriver.moc"
