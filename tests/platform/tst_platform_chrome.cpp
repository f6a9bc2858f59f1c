/*
 * Checks how a browser is found, how a version is read from what a program prints, and how a
 * driver of the same major version is placed in a work folder. Shell scripts written to a fresh
 * temporary folder play browser and driver, so most results do not depend on what the machine has
 * installed; the last test uses the installed ones and is skipped without them. The plain text
 * functions are tested on their own, the rest through one PlatformServices object that takes its
 * paths from net::Settings. In the data tables a null QString means that no value is expected, and
 * the tests compare that with has_value() of the returned optional.
 */
#include "net/Settings.h"
#include "platform/ChromeVersion.h"
#include "platform/PlatformServices.h"

#include <QtTest>

#include <memory>

namespace {

// An executable shell script with the given body.
QString writeScript(const QString &path, const QByteArray &body)
{
    // Gives back the path so that a call can be used directly as a settings value, or a null
    // string if the file cannot be opened. The folder must exist already.
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return QString();
    script.write("#!/bin/sh\n" + body);
    script.close();
    // The execute bits are added to the permissions the new file already has, so reading stays
    // possible; the shell needs that to run a script.
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                          QFileDevice::ExeOther);
    return path;
}

// A browser or driver that reports a version the way the real ones do; the
// browser wrapper also writes shell noise with digits to standard error.
QByteArray reporting(const QByteArray &line)
{
    // The noise comes first and looks like a version: a reader that mixed both streams would find
    // 1.2.3 instead of the version in `line`. The line is put between single quotes, so it must
    // not contain one.
    return "echo '1.2.3 noise on stderr' >&2\necho '" + line + "'\n";
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestChrome : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and again for each data row, so scripts and
    // placed drivers of one row are gone in the next.
    void init();

    void versionFromReport_data();
    void versionFromReport();
    void majorVersion_data();
    void majorVersion();
    void chromeExecutable_data();
    void chromeExecutable();
    void chromeVersion_data();
    void chromeVersion();
    void installDriver_data();
    void installDriver();
    void installDriverReplacesBrokenDriver();
    void installDriverWithSystemChromium();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // Created once with the test object and shared by the tests. What changes between rows is the
    // settings and the folder.
    std::unique_ptr<platform::PlatformServices> m_services = platform::createSystemPlatformServices();
};

void TestChrome::init()
{
    // The assignment destroys the previous QTemporaryDir, which removes its folder from disk.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestChrome::versionFromReport_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QString>("version"); // null: none

    // The first dotted number counts. The 12 of the Debian release comes later and has no dot.
    QTest::newRow("chromium") << QByteArray(
                                     "Chromium 156.0.8078.73 built on Debian GNU/Linux 12 (bookworm)\n")
                              << QStringLiteral("156.0.8078.73");
    QTest::newRow("chrome") << QByteArray("Google Chrome 120.0.6099.109 \n")
                            << QStringLiteral("120.0.6099.109");
    // The branch number and the number in braces have no dots and follow the version, so they must
    // not disturb the result.
    QTest::newRow("driver") << QByteArray(
                                   "ChromeDriver 156.0.8078.149 (9f3bdf99-refs/branch-heads/8078@{#2633})\n")
                            << QStringLiteral("156.0.8078.149");
    // Both 156 and 12 are numbers without a dot, which is not enough for a version.
    QTest::newRow("no dotted number") << QByteArray("Chromium 156 built on Debian 12\n") << QString();
    QTest::newRow("empty") << QByteArray() << QString();
    // Dots without digits are passed over, so nothing of the path-like start gets into the
    // version, which later becomes part of a folder name.
    QTest::newRow("path-like text") << QByteArray("../../etc 1.2") << QStringLiteral("1.2");
}

void TestChrome::versionFromReport()
{
    QFETCH(QByteArray, report);
    QFETCH(QString, version);

    const std::optional<QString> found = platform::versionFromReport(report);
    // Presence is compared first. An optional holding an empty string would fail in the rows that
    // expect none.
    QCOMPARE(found.has_value(), !version.isNull());
    if (found)
        QCOMPARE(*found, version);
}

void TestChrome::majorVersion_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("major");

    QTest::newRow("four parts") << QStringLiteral("156.0.8078.73") << QStringLiteral("156");
    // Without a dot the whole text is the major version.
    QTest::newRow("no dot") << QStringLiteral("156") << QStringLiteral("156");
    QTest::newRow("empty") << QString() << QString();
}

void TestChrome::majorVersion()
{
    QFETCH(QString, version);
    QFETCH(QString, major);
    QCOMPARE(platform::majorVersion(version), major);
    // The major version is the folder name between work folder and driver: 156.0.8078.73 gives
    // /work/156/chromedriver. An empty version leaves that part empty, so /work//chromedriver is
    // expected.
    QCOMPARE(platform::chromedriverLocation(QStringLiteral("/work"), platform::majorVersion(version)),
             QStringLiteral("/work/") + major + QStringLiteral("/chromedriver"));
}

void TestChrome::chromeExecutable_data()
{
    QTest::addColumn<QStringList>("candidates"); // "%1" is the temp dir
    QTest::addColumn<QString>("expected");       // null: none

    // Four candidates that must be passed over: no such file, a file without execute permission, a
    // folder and an empty name. A folder usually has execute bits too, so checking permissions
    // alone would accept it.
    const QStringList skipped = {QStringLiteral("%1/missing"), QStringLiteral("%1/not-executable"),
                                 QStringLiteral("%1/a-folder"), QString()};
    // Both scripts at the end are usable. The order of the list decides, so the second must not be
    // returned.
    QTest::newRow("first usable one")
        << (skipped + QStringList{QStringLiteral("%1/chrome"), QStringLiteral("%1/other-chrome")})
        << QStringLiteral("%1/chrome");
    // A name without a slash is looked up on PATH, and the full path is expected back. The missing
    // first name must not end the search.
    QTest::newRow("bare name on PATH")
        << QStringList{QStringLiteral("tessaro-missing-browser"), QStringLiteral("chrome-on-path")}
        << QStringLiteral("%1/bin/chrome-on-path");
    QTest::newRow("none usable") << skipped << QString();
    QTest::newRow("empty list") << QStringList() << QString();
}

void TestChrome::chromeExecutable()
{
    QFETCH(QStringList, candidates);
    QFETCH(QString, expected);

    const QString dir = m_dir->path();
    writeScript(dir + QStringLiteral("/chrome"), reporting("Chromium 1.0"));
    writeScript(dir + QStringLiteral("/other-chrome"), reporting("Chromium 2.0"));
    // Created empty and left without execute permission, unlike the files from writeScript().
    QFile plain(dir + QStringLiteral("/not-executable"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    QVERIFY(QDir().mkpath(dir + QStringLiteral("/a-folder")));
    QVERIFY(QDir().mkpath(dir + QStringLiteral("/bin")));
    writeScript(dir + QStringLiteral("/bin/chrome-on-path"), reporting("Chromium 3.0"));
    const QByteArray oldPath = qgetenv("PATH");
    // The old PATH stays behind the test's folder, so system tools are still found.
    qputenv("PATH", QFile::encodeName(dir) + "/bin:" + oldPath);

    net::Settings settings;
    // The default candidates go first, otherwise a browser installed on the machine could be found
    // in the rows that expect none.
    settings.chromeCandidates.clear();
    for (const QString &candidate : candidates)
        settings.chromeCandidates.append(QString(candidate).replace(QLatin1String("%1"), dir));
    const std::optional<QString> found = m_services->chromeExecutable(settings);
    // Restored before the first comparison: a failing QCOMPARE returns from the function at once
    // and would leave the changed PATH to later tests.
    qputenv("PATH", oldPath);

    QCOMPARE(found.has_value(), !expected.isNull());
    if (found)
        QCOMPARE(*found, expected.replace(QLatin1String("%1"), dir));
}

void TestChrome::chromeVersion_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("version"); // null: none

    QTest::newRow("reports on stdout")
        << reporting("Chromium 156.0.8078.73 built on Debian") << QStringLiteral("156.0.8078.73");
    // The script ends with status 0, so only the stream it wrote to makes the difference: standard
    // error does not count.
    QTest::newRow("version only on stderr") << QByteArray("echo 'Chromium 156.0.8078.73' >&2\n") << QString();
    // A proper version on standard output is not accepted when the program ends with a failure
    // status.
    QTest::newRow("fails") << QByteArray("echo 'Chromium 156.0.8078.73'\nexit 1\n") << QString();
    QTest::newRow("prints nothing") << QByteArray("exit 0\n") << QString();
    // The script prints only if --version is its sole argument. With other arguments its last test
    // fails, so nothing is printed and the status is not 0.
    QTest::newRow("gets --version") << QByteArray(
                                           "[ \"$1\" = --version ] && [ $# -eq 1 ] && echo 'C 9.8.7'\n")
                                    << QStringLiteral("9.8.7");
}

void TestChrome::chromeVersion()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, version);

    // The blank in the file name would split the path in two if it went through a shell unquoted.
    const QString browser = writeScript(m_dir->filePath(QStringLiteral("browser with blank")), body);
    const std::optional<QString> found = m_services->chromeVersion(browser);
    QCOMPARE(found.has_value(), !version.isNull());
    if (found)
        QCOMPARE(*found, version);
    // A program that cannot be started gives no version, just like one that reports none.
    QVERIFY(!m_services->chromeVersion(m_dir->filePath(QStringLiteral("missing"))).has_value());
}

void TestChrome::installDriver_data()
{
    QTest::addColumn<QByteArray>("browser"); // empty: no browser
    QTest::addColumn<QByteArray>("driver");  // empty: no driver
    QTest::addColumn<QString>("placedAt");   // null: nothing placed

    // Shared by the rows that vary only the driver.
    const QByteArray browser = reporting("Chromium 156.0.8078.73 built on Debian");
    // Only the major versions have to agree: 156.0.8078.73 and 156.0.8078.149 differ in the last
    // part and still match.
    QTest::newRow("matching majors") << browser
                                     << reporting("ChromeDriver 156.0.8078.149 (abc-refs/branch-heads/8078)")
                                     << QStringLiteral("156/chromedriver");
    // 155 against 156: the driver works and reports properly, but it must not be placed.
    QTest::newRow("driver of another major")
        << browser << reporting("ChromeDriver 155.0.7000.1 (abc)") << QString();
    QTest::newRow("driver without version") << browser << QByteArray("exit 1\n") << QString();
    QTest::newRow("no driver") << browser << QByteArray() << QString();
    QTest::newRow("no browser") << QByteArray() << reporting("ChromeDriver 156.0.1.1") << QString();
    QTest::newRow("browser without version")
        << QByteArray("exit 1\n") << reporting("ChromeDriver 156.0.1.1") << QString();
}

void TestChrome::installDriver()
{
    QFETCH(QByteArray, browser);
    QFETCH(QByteArray, driver);
    QFETCH(QString, placedAt);

    const QString tools = m_dir->filePath(QStringLiteral("tools"));
    const QString work = m_dir->filePath(QStringLiteral("work dir"));
    QVERIFY(QDir().mkpath(tools));
    QVERIFY(QDir().mkpath(work));
    net::Settings settings;
    // A single candidate inside the temporary folder keeps a browser installed on the machine out
    // of the test.
    settings.chromeCandidates = QStringList{tools + QStringLiteral("/chromium")};
    settings.systemChromedriver = tools + QStringLiteral("/chromedriver");
    // An empty script text means the file is not written at all, so the settings then name a path
    // where nothing exists.
    if (!browser.isEmpty())
        writeScript(settings.chromeCandidates.at(0), browser);
    if (!driver.isEmpty())
        writeScript(settings.systemChromedriver, driver);

    const platform::DriverInstallResult result = m_services->installDriver(settings, work);
    if (placedAt.isNull()) {
        QVERIFY(!result.ok());
        QVERIFY(!result.error.isEmpty());
        QVERIFY(result.path.isEmpty());
        // After a refusal the work folder is still empty; not even the folder for the major
        // version may have been created.
        QCOMPARE(QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        return;
    }
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.path, work + QLatin1Char('/') + placedAt);
    // The placed file must match the source byte for byte, and the check after it makes sure the
    // copy can be run.
    QCOMPARE(readAll(result.path), readAll(settings.systemChromedriver));
    QVERIFY(QFileInfo(result.path).isExecutable());
    // Nothing else is left in the folder (no temporary file).
    QCOMPARE(
        QDir(QFileInfo(result.path).path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList{QStringLiteral("chromedriver")});
}

// A broken driver from an earlier run is replaced; a folder standing where
// the driver belongs is reported, not removed.
void TestChrome::installDriverReplacesBrokenDriver()
{
    const QString tools = m_dir->filePath(QStringLiteral("tools"));
    const QString work = m_dir->filePath(QStringLiteral("work"));
    QVERIFY(QDir().mkpath(tools));
    // The version folder has to exist before the broken driver can be written into it, since
    // writeScript() creates no folders.
    QVERIFY(QDir().mkpath(work + QStringLiteral("/156")));
    net::Settings settings;
    settings.chromeCandidates =
        QStringList{writeScript(tools + QStringLiteral("/chromium"), reporting("Chromium 156.0.1.2"))};
    settings.systemChromedriver =
        writeScript(tools + QStringLiteral("/chromedriver"), reporting("ChromeDriver 156.0.3.4"));
    const QString location = platform::chromedriverLocation(work, QStringLiteral("156"));
    // This driver starts but ends with status 1 and prints nothing, so no version can be read from
    // it.
    writeScript(location, "exit 1\n");

    platform::DriverInstallResult result = m_services->installDriver(settings, work);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.path, location);
    QCOMPARE(readAll(location), readAll(settings.systemChromedriver));
    QCOMPARE(m_services->chromeVersion(location), std::optional<QString>(QStringLiteral("156.0.3.4")));

    QVERIFY(QFile::remove(location));
    // A folder with content now has the driver's name, so neither renaming a file over it nor a
    // plain rmdir would succeed.
    QVERIFY(QDir().mkpath(location + QStringLiteral("/inside")));
    result = m_services->installDriver(settings, work);
    QVERIFY(!result.ok());
    QVERIFY(!result.error.isEmpty());
    QVERIFY(QFileInfo(location + QStringLiteral("/inside")).isDir());
    // The failed attempt must not leave a temporary file beside the folder either.
    QCOMPARE(
        QDir(work + QStringLiteral("/156")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList{QStringLiteral("chromedriver")});
}

// The distribution's browser and driver, as the program uses them on Linux.
void TestChrome::installDriverWithSystemChromium()
{
    const net::Settings settings; // the shipped candidates and driver
    const std::optional<QString> browser = m_services->chromeExecutable(settings);
    // QSKIP returns from the function, so `browser` holds a value from here on.
    if (!browser || !QFileInfo::exists(settings.systemChromedriver))
        QSKIP("chromium and chromium-driver are not installed");
    const std::optional<QString> version = m_services->chromeVersion(*browser);
    QVERIFY(version.has_value());
    const QString major = platform::majorVersion(*version);
    // toInt() gives 0 for text that is not a number, so this also rejects an empty major version.
    QVERIFY2(major.toInt() > 0, qPrintable(*version));

    const platform::DriverInstallResult result = m_services->installDriver(settings, m_dir->path());
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.path, m_dir->path() + QLatin1Char('/') + major + QStringLiteral("/chromedriver"));
    // The placed copy is run, not just looked at: a driver that only works from its original
    // folder would fail here.
    const std::optional<QString> placed = m_services->chromeVersion(result.path);
    QVERIFY(placed.has_value());
    QCOMPARE(platform::majorVersion(*placed), major);
}

QTEST_GUILESS_MAIN(TestChrome)
#include "tst_platform_chrome.moc"
