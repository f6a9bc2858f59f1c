#include "shell/Startup.h"

#include "net/HttpClient.h"
#include "support/FakeHttpServer.h"
#include "support/FakePlatform.h"

#include <QtTest>

using testsupport::FakeHttpServer;
using testsupport::FakeReply;

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void guard_data();
    void guard();
    void companionIsLookedUpBesideTheProgram();
    void versionDecision_data();
    void versionDecision();
    void versionCheckFollowsRedirects_data();
    void versionCheckFollowsRedirects();
};

void TestStartup::guard_data()
{
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<bool>("lookupFails");
    QTest::addColumn<bool>("lookupThrows");
    QTest::addColumn<int>("shellResult"); // -1: the shell cannot be started
    QTest::addColumn<bool>("shellThrows");
    QTest::addColumn<int>("goProgram");
    QTest::addColumn<int>("companionRuns");

    const QString title = shell::mainWindowTitle;
    QTest::newRow("no windows") << QStringList() << false << false << 0 << false << 1 << 0;
    QTest::newRow("other windows") << QStringList{"MainWindow", "Terminal"} << false << false << 0 << false
                                   << 1 << 0;
    QTest::newRow("exact title") << QStringList{title} << false << false << 0 << false << 0 << 1;
    QTest::newRow("title inside a longer one")
        << QStringList{"Terminal", "xx" + title + "yy"} << false << false << 0 << false << 0 << 1;
    QTest::newRow("other letter case around it")
        << QStringList{"ABC " + title + " def"} << false << false << 0 << false << 0 << 1;
    QTest::newRow("title cut short") << QStringList{title.left(title.size() - 1)} << false << false << 0
                                     << false << 1 << 0;
    QTest::newRow("companion missing (shell says not found)")
        << QStringList{title} << false << false << 127 << false << 0 << 1;
    QTest::newRow("shell cannot be started") << QStringList{title} << false << false << -1 << false << 1 << 1;
    QTest::newRow("shell throws") << QStringList{title} << false << false << 0 << true << 1 << 1;
    QTest::newRow("lookup failed") << QStringList() << true << false << 0 << false << 1 << 0;
    QTest::newRow("lookup throws") << QStringList() << false << true << 0 << false << 1 << 0;
}

void TestStartup::guard()
{
    QFETCH(QStringList, titles);
    QFETCH(bool, lookupFails);
    QFETCH(bool, lookupThrows);
    QFETCH(int, shellResult);
    QFETCH(bool, shellThrows);
    QFETCH(int, goProgram);
    QFETCH(int, companionRuns);

    FakePlatform platform;
    platform.titles = lookupFails ? std::nullopt : std::optional<QStringList>(titles);
    platform.throwOnTitleLookup = lookupThrows;
    platform.shellResult = shellResult < 0 ? std::nullopt : std::optional<int>(shellResult);
    platform.throwOnShellRun = shellThrows;

    QCOMPARE(shell::singleInstanceGuard(platform, QStringLiteral("'/opt/x/activator'")), goProgram);
    QCOMPARE(platform.shellCommands().size(), companionRuns);
    if (companionRuns)
        QCOMPARE(platform.shellCommands().first(), QStringLiteral("'/opt/x/activator'"));
}

void TestStartup::companionIsLookedUpBesideTheProgram()
{
    const QString folder = QFileInfo(QCoreApplication::applicationFilePath()).absolutePath();
    QCOMPARE(shell::companionCommand(), "'" + folder + "/activator'");
}

void TestStartup::versionDecision_data()
{
    QTest::addColumn<bool>("replied");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("haveToUpdate");

    QTest::newRow("same version") << true << QByteArray(R"({"version":"1.22.8"})") << 0;
    QTest::newRow("same version, more keys")
        << true << QByteArray(R"({"a":1,"version":"1.22.8","b":[]})") << 0;
    QTest::newRow("newer") << true << QByteArray(R"({"version":"1.22.9"})") << 1;
    QTest::newRow("older") << true << QByteArray(R"({"version":"1.22.7"})") << 1;
    QTest::newRow("trailing blank") << true << QByteArray(R"({"version":"1.22.8 "})") << 1;
    QTest::newRow("leading blank") << true << QByteArray(R"({"version":" 1.22.8"})") << 1;
    QTest::newRow("prefixed") << true << QByteArray(R"({"version":"v1.22.8"})") << 1;
    QTest::newRow("number") << true << QByteArray(R"({"version":1.228})") << 1;
    QTest::newRow("null") << true << QByteArray(R"({"version":null})") << 1;
    QTest::newRow("list") << true << QByteArray(R"({"version":["1.22.8"]})") << 1;
    QTest::newRow("empty text") << true << QByteArray(R"({"version":""})") << 1;
    QTest::newRow("no version key") << true << QByteArray(R"({"Version":"1.22.9"})") << 0;
    QTest::newRow("not an object") << true << QByteArray(R"(["1.22.9"])") << 0;
    QTest::newRow("top-level text") << true << QByteArray(R"("1.22.9")") << 0;
    QTest::newRow("not JSON") << true << QByteArray("<html>503</html>") << 0;
    QTest::newRow("empty body") << true << QByteArray() << 0;
    QTest::newRow("nested past the bound")
        << true << R"({"version":"1.22.9","x":)" + QByteArray(100000, '[') + QByteArray(100000, ']') + "}"
        << 0;
    QTest::newRow("no reply") << false << QByteArray() << 0;
}

void TestStartup::versionDecision()
{
    QFETCH(bool, replied);
    QFETCH(QByteArray, body);
    QFETCH(int, haveToUpdate);
    QCOMPARE(shell::haveToUpdate(replied ? std::optional<QByteArray>(body) : std::nullopt), haveToUpdate);
}

void TestStartup::versionCheckFollowsRedirects_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("to"); // "path", "host" (another name and port), "http"
    QTest::addColumn<bool>("replied");
    QTest::newRow("302 to another path") << 302 << "path" << true;
    QTest::newRow("301 to another host") << 301 << "host" << true;
    QTest::newRow("307 to another path") << 307 << "path" << true;
    QTest::newRow("308 to another host") << 308 << "host" << true;
    QTest::newRow("https to http refused") << 302 << "http" << false;
}

// A moved version service still names its version; a move from https to http counts as no reply.
void TestStartup::versionCheckFollowsRedirects()
{
    QFETCH(int, status);
    QFETCH(QString, to);
    QFETCH(bool, replied);

    net::globalInit();
    FakeHttpServer service(FakeHttpServer::Tls::Trusted);
    FakeHttpServer mirror(FakeHttpServer::Tls::Trusted);
    FakeHttpServer plain;
    const QByteArray body = R"({"version":"1.22.9"})";
    service.setReply("/moved/quorvel", FakeReply::json(body));
    mirror.setReply("/moved/quorvel", FakeReply::json(body));
    plain.setReply("/moved/quorvel", FakeReply::json(body));
    const QByteArray location = to == "path"   ? QByteArray("/moved/quorvel")
                                : to == "host" ? QByteArray("https://www.tessaro.invalid/moved/quorvel")
                                               : plain.url("/moved/quorvel");
    service.setReply("/version/quorvel", FakeReply::redirect(status, location));
    net::Settings settings = testsupport::fakeSettings(service);
    testsupport::routeHost(settings, "www.tessaro.invalid", mirror);

    const std::optional<QByteArray> reply = shell::fetchVersionReply(settings);
    QCOMPARE(reply.has_value(), replied);
    QCOMPARE(shell::haveToUpdate(reply), replied ? 1 : 0);
    if (replied)
        QCOMPARE(*reply, body);
    QCOMPARE(mirror.requestCount(), to == "host" ? 1 : 0);
    QCOMPARE(plain.requestCount(), 0);
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
