#include "CollectionTestSupport.h"
#include "collection/BrowserPass.h"
#include "collection/CollectionTexts.h"
#include "platform/ChromeVersion.h"
#include "platform/PlatformServices.h"
#include "support/TempWorkDir.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

#include <atomic>
#include <thread>

using namespace testsupport;
namespace texts = collection::texts;

namespace {

// The keyword site: a prefilled field, a button, a result box filled a moment after the click
// with "ak" entries that depend on the typed text (one with spaces at its ends, which the browser
// already leaves out of the visible text; one empty, one hidden), and one "ak" outside
// the box. "없음케이스" gives no entries; "제거" removes the field.
const QByteArray kPage = R"html(<!doctype html>
<html><head><meta charset="utf-8"><title>keywords</title></head>
<body>
<input id="key" type="text" value="prefilled">
<button id="getResult" onclick="go()">search</button>
<div id="ak">outside</div>
<div id="aside2"></div>
<script>
function go() {
  var field = document.getElementById('key');
  var v = field.value;
  var box = document.getElementById('aside2');
  box.innerHTML = '';
  if (v === '\uC5C6\uC74C\uCF00\uC774\uC2A4') return;
  if (v === '\uC81C\uAC70') { field.parentNode.removeChild(field); return; }
  setTimeout(function () {
    [v + ' \uCD94\uCC9C', '\u3000' + v + ' (\uD6C4\uAE30)\u3000', ''].forEach(function (w) {
      var d = document.createElement('span');
      d.id = 'ak'; d.textContent = w; box.appendChild(d);
      box.appendChild(document.createElement('br'));
    });
    var h = document.createElement('div');
    h.id = 'ak'; h.style.display = 'none'; h.textContent = 'hidden'; box.appendChild(h);
  }, 300);
}
</script>
</body></html>
)html";

// The system's services with the installer counted.
class CountingPlatform : public platform::PlatformServices
{
public:
    std::unique_ptr<platform::PlatformServices> real = platform::createSystemPlatformServices();
    std::atomic<int> installs{0};
    std::atomic<int> lookups{0};
    bool installFails = false;

    std::optional<QStringList> visibleTopLevelWindowTitles() override
    {
        return real->visibleTopLevelWindowTitles();
    }
    std::optional<int> runThroughShellAndWait(const QString &c) override
    {
        return real->runThroughShellAndWait(c);
    }
    bool startDetached(const QString &p, const QStringList &a) override { return real->startDetached(p, a); }
    bool startDetachedFile(const platform::ExecutableFile &f, const QStringList &a) override
    {
        return real->startDetachedFile(f, a);
    }
    bool openFolder(const QString &p) override { return real->openFolder(p); }
    bool openUrl(const QString &u) override { return real->openUrl(u); }
    std::optional<QString> chromeExecutable(const net::Settings &s) override
    {
        ++lookups;
        return real->chromeExecutable(s);
    }
    std::optional<QString> chromeVersion(const QString &e) override { return real->chromeVersion(e); }
    platform::DriverInstallResult installDriver(const net::Settings &s, const QString &w) override
    {
        ++installs;
        if (installFails)
            return {QString(), QStringLiteral("no driver for this browser")};
        return real->installDriver(s, w);
    }
};

QStringList siteKeywordsOf(const QString &typed)
{
    return {typed + QStringLiteral(" 추천"), typed + QStringLiteral(" (후기)"), QString(), QString()};
}

} // namespace

class tst_BrowserPass : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void twoTargetsWithTheFixedWaits();
    void driverAlreadyInPlace();
    void brokenDriverReplacedOnce();
    void driverNotInstalled();
    void failureKeepsEarlierKeywords();
    void siteUnreachable();
    void browserAbsent();
    void stopEndsThePassAtOnce();
    void longTemporaryFolder();

private:
    struct Outcome
    {
        QStringList result;
        QStringList log;
        QStringList skipped; // what the pass returned
        qint64 driverPid = 0;
        QString profile;
    };
    Outcome run(const QStringList &targets, collection::BrowserPassTimings timings,
                const std::atomic<bool> *stop = nullptr);
    QString driverLocation() const;
    void verifyNothingLeft(const Outcome &o);

    FakeHttpServer m_site;
    net::Settings m_settings;
    std::unique_ptr<TempWorkDir> m_work;
    std::unique_ptr<CountingPlatform> m_platform;
    collection::BrowserPassTimings m_fast;
};

void tst_BrowserPass::initTestCase()
{
    net::globalInit();
    if (!QFileInfo(QStringLiteral("/usr/bin/chromium")).isExecutable() ||
        !QFileInfo(QStringLiteral("/usr/bin/chromedriver")).isExecutable())
        QSKIP("chromium and chromedriver are not installed");
    m_site.setReply("/", FakeReply::html(kPage));
    // The page fills its result box 300 ms after the click, however late a busy machine runs that
    // timer; the read waits for the first entry up to this long, which costs time only where an
    // element never comes.
    m_fast.implicitWaitMs = 10000;
    m_fast.afterClearMs = 100;
    m_fast.afterTypeMs = 100;
    m_fast.afterClickMs = 700;
    m_fast.afterReadMs = 100;
}

void tst_BrowserPass::init()
{
    m_settings = fakeSettings(m_site);
    m_work = std::make_unique<TempWorkDir>();
    m_platform = std::make_unique<CountingPlatform>();
}

void tst_BrowserPass::cleanup()
{
    m_platform.reset();
    m_work.reset();
}

QString tst_BrowserPass::driverLocation() const
{
    const QString version = *m_platform->real->chromeVersion(*m_platform->real->chromeExecutable(m_settings));
    return platform::chromedriverLocation(m_work->path(), platform::majorVersion(version));
}

tst_BrowserPass::Outcome tst_BrowserPass::run(const QStringList &targets,
                                              collection::BrowserPassTimings timings,
                                              const std::atomic<bool> *stop)
{
    Outcome o;
    collection::BrowserPassContext c;
    c.settings = m_settings;
    c.platform = m_platform.get();
    c.workDir = m_work->path();
    c.stop = stop;
    c.timings = timings;
    QMutex mutex;
    c.log = [&](const QString &line) {
        QMutexLocker lock(&mutex);
        o.log.append(line);
    };
    c.started = [&](qint64 pid, const QString &profile) {
        o.driverPid = pid;
        o.profile = profile;
    };
    o.skipped = collection::runBrowserPass(c, targets, o.result);
    return o;
}

void tst_BrowserPass::verifyNothingLeft(const Outcome &o)
{
    QVERIFY(o.driverPid > 0);
    QVERIFY(!ctest::processAlive(o.driverPid));
    QVERIFY(!o.profile.isEmpty());
    QVERIFY(ctest::eventually([&] { return ctest::processesWith(o.profile.toUtf8()).isEmpty(); }));
    QVERIFY(ctest::processesWith(m_work->path().toUtf8()).isEmpty());
}

// The waits as the program has them; the driver is not there yet, so the installer places it.
void tst_BrowserPass::twoTargetsWithTheFixedWaits()
{
    QVERIFY(!QFileInfo::exists(driverLocation()));
    const Outcome o = run({QStringLiteral("맛집"), QStringLiteral("없음케이스")}, {});
    QCOMPARE(m_platform->installs.load(), 1);
    QVERIFY(QFileInfo(driverLocation()).isExecutable());
    QCOMPARE(o.result, siteKeywordsOf(QStringLiteral("맛집")));
    QCOMPARE(o.log,
             (QStringList{texts::siteStart1, texts::siteStart2} + siteKeywordsOf(QStringLiteral("맛집"))));
    QVERIFY(!o.result.join("|").contains("prefilled"));
    QVERIFY(o.skipped.isEmpty());
    verifyNothingLeft(o);
}

void tst_BrowserPass::driverAlreadyInPlace()
{
    QVERIFY(m_platform->real->installDriver(m_settings, m_work->path()).ok());
    const Outcome o = run({QStringLiteral("카페")}, m_fast);
    QCOMPARE(m_platform->installs.load(), 0);
    QCOMPARE(o.result, siteKeywordsOf(QStringLiteral("카페")));
    verifyNothingLeft(o);
}

void tst_BrowserPass::brokenDriverReplacedOnce()
{
    const QString location = driverLocation();
    QVERIFY(QDir().mkpath(QFileInfo(location).absolutePath()));
    ctest::writeFile(location, "#!/bin/sh\nexit 1\n");
    QFile(location).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const Outcome o = run({QStringLiteral("카페")}, m_fast);
    QCOMPARE(m_platform->installs.load(), 1);
    QCOMPARE(o.result, siteKeywordsOf(QStringLiteral("카페")));
    QVERIFY(o.skipped.isEmpty());
    verifyNothingLeft(o);
}

// A driver that does not start and cannot be replaced: the log says the pass was skipped.
void tst_BrowserPass::driverNotInstalled()
{
    const QString location = driverLocation();
    QVERIFY(QDir().mkpath(QFileInfo(location).absolutePath()));
    ctest::writeFile(location, "#!/bin/sh\nexit 1\n");
    QFile(location).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_platform->installFails = true;
    const Outcome o = run({QStringLiteral("카페")}, m_fast);
    QCOMPARE(m_platform->installs.load(), 1);
    QVERIFY(o.result.isEmpty());
    QCOMPARE(o.log, QStringList{texts::browserPassFailed});
    QCOMPARE(o.skipped, QStringList{texts::browserPassFailed});
    QVERIFY(ctest::processesWith(m_work->path().toUtf8()).isEmpty());
}

void tst_BrowserPass::failureKeepsEarlierKeywords()
{
    QVERIFY(m_platform->real->installDriver(m_settings, m_work->path()).ok());
    const Outcome o = run({QStringLiteral("맛집"), QStringLiteral("제거"), QStringLiteral("카페")}, m_fast);
    QCOMPARE(o.result, siteKeywordsOf(QStringLiteral("맛집")));
    QCOMPARE(o.log.last(), texts::browserPassFailed);
    QCOMPARE(o.skipped, QStringList{texts::browserPassFailed});
    verifyNothingLeft(o);
}

void tst_BrowserPass::siteUnreachable()
{
    QVERIFY(m_platform->real->installDriver(m_settings, m_work->path()).ok());
    m_settings.keywordSiteUrl = QStringLiteral("http://127.0.0.1:1/");
    const Outcome o = run({QStringLiteral("맛집")}, m_fast);
    QVERIFY(o.result.isEmpty());
    QCOMPARE(o.log, (QStringList{texts::siteStart1, texts::siteStart2, texts::browserPassFailed}));
    QCOMPARE(o.skipped, QStringList{texts::browserPassFailed});
    verifyNothingLeft(o);
}

void tst_BrowserPass::browserAbsent()
{
    m_settings.chromeCandidates = QStringList{m_work->filePath("no-such-browser")};
    const Outcome o = run({QStringLiteral("맛집")}, m_fast);
    QCOMPARE(o.log, (QStringList{texts::chromeMissing1, texts::chromeMissing2}));
    QCOMPARE(o.skipped, o.log);
    QVERIFY(o.result.isEmpty());
    QCOMPARE(m_platform->installs.load(), 0);
    QCOMPARE(o.driverPid, qint64(0));
    QVERIFY(QDir(m_work->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

// A stop request while the pass waits on the page ends it within moments, browser and driver gone.
// The wait after the click is two minutes here, so a pass that ignored the stop would run far past
// the bound below; the bound leaves a busy machine ample room to shut the browser down.
void tst_BrowserPass::stopEndsThePassAtOnce()
{
    QVERIFY(m_platform->real->installDriver(m_settings, m_work->path()).ok());
    collection::BrowserPassTimings longWaits = m_fast;
    longWaits.afterClickMs = 120000;
    std::atomic<bool> stop{false};
    Outcome o;
    const int asked = m_site.requestCount();
    std::thread pass([&] { o = run({QStringLiteral("맛집"), QStringLiteral("카페")}, longWaits, &stop); });
    // The stop comes once the browser has asked for the page: an earlier one would end the start
    // instead of the wait on the page.
    const bool pageAsked = m_site.waitForRequests(asked + 1, 90000);
    QElapsedTimer timer;
    timer.start();
    stop = true;
    pass.join();
    QVERIFY(pageAsked);
    QVERIFY2(timer.elapsed() < 60000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(o.result.isEmpty());
    // A stop is the user's choice, no failure.
    QVERIFY(o.skipped.isEmpty());
    QVERIFY(!o.log.contains(texts::browserPassFailed));
    verifyNothingLeft(o);
}

// A user whose temporary folder has a long path still gets the pass: the browser's socket, kept
// below the driver's scratch folder, would not fit a socket address there.
void tst_BrowserPass::longTemporaryFolder()
{
    const QByteArray previous = qgetenv("TMPDIR");
    const QString longTemp = m_work->filePath(QStringLiteral("a-temporary-folder-whose-path-is-long-enough-to-matter"));
    QVERIFY(QDir().mkpath(longTemp));
    QVERIFY(QFile::encodeName(longTemp).size() > 64);
    qputenv("TMPDIR", QFile::encodeName(longTemp));
    const Outcome o = run({QStringLiteral("맛집")}, m_fast);
    qputenv("TMPDIR", previous);
    QCOMPARE(o.result, siteKeywordsOf(QStringLiteral("맛집")));
    verifyNothingLeft(o);
}

QTEST_GUILESS_MAIN(tst_BrowserPass)
#include "tst_browserpass.moc"
