/*
 * Runs the self-update window against local fake HTTP servers and checks what ends up on disk, on
 * the progress bar and in the hands of the platform layer. Constructing an Updater does the whole
 * job before it returns: it downloads the installer to setup.exe in the current directory, fetches
 * the signature, checks it and starts the file. The tests therefore prepare server replies,
 * settings and platform first, construct the Updater, then inspect the results. Failures leave the
 * constructor as exceptions, which are turned into text so that table rows can name the expected
 * cause. One signing key pair made at the start serves all tests, and a second pair supplies
 * signatures that must be refused.
 */
#include "net/HttpClient.h"
#include "platform/ExecutableFile.h"
#include "shell/InstallerSignature.h"
#include "shell/Updater.h"

#include "TestSigningKey.h"
#include "support/FakeHttpServer.h"
#include "support/FakePlatform.h"
#include "support/TempWorkDir.h"

#include <QDir>
#include <QProgressBar>
#include <QtTest>

#include <cstdio>
#include <functional>
#include <unistd.h>

using testsupport::FakeHttpServer;
using testsupport::FakeReply;

namespace {

const QByteArray kInstallerPath = "/tessaroTools/setup.exe";

// Gives the same bytes on each call, so a test can compare content without a data file. The
// sequence begins 7, 138, 18 and repeats after 251 bytes; as 251 is odd, a lost or swapped
// power-of-two block shifts the pattern and shows up in a comparison. The product i * 131 stays
// within int up to about 16 million bytes.
QByteArray installerBytes(int size)
{
    QByteArray bytes;
    bytes.reserve(size);
    for (int i = 0; i < size; ++i)
        bytes.append(char((i * 131 + 7) % 251));
    return bytes;
}

// A file that can't be opened yields a visible text instead of an empty array, so a failed
// comparison tells a missing file from an empty one.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

// A shell script that writes its arguments, each followed by "|", and then `tag` to `marker`.
QByteArray markerScript(const QString &marker, const QByteArray &tag)
{
    const QByteArray out = QFile::encodeName(marker);
    return "#!/bin/sh\n{ printf '%s|' \"$@\"; printf '" + tag + "'; } > '" + out + ".tmp' && mv '" + out +
           ".tmp' '" + out + "'\n";
}

// Why the update failed: "transfer" (with the HttpError kind), "signature", "file", or "other",
// followed by the message.
QString causeOf(const std::function<void()> &run)
{
    try {
        run();
        return QStringLiteral("none");
    } catch (const net::HttpError &e) {
        // Indexed by the numeric value of the error kind, so the names must keep the order of that
        // enumeration, and a new kind needs an entry here before it is looked up.
        static const char *const kinds[] = {"Network",   "Timeout",  "Tls", "Aborted",
                                            "Truncated", "Redirect", "File"};
        return QStringLiteral("transfer %1: %2")
            .arg(QLatin1String(kinds[int(e.kind())]), QString::fromUtf8(e.what()));
    } catch (const shell::InstallerAuthenticityError &e) {
        return QStringLiteral("signature: ") + QString::fromUtf8(e.what());
    } catch (const platform::ExecutableFileError &e) {
        return QStringLiteral("file: ") + QString::fromUtf8(e.what());
    } catch (const std::exception &e) {
        return QStringLiteral("other: ") + QString::fromUtf8(e.what());
    }
}

// Puts another runnable file at `path` just before the installer is started, then starts what the
// update window hands over with the system's own start.
class SwappingPlatform : public FakePlatform
{
public:
    QByteArray replacement;
    // The real platform services, needed beside the fake because the test must see which script
    // actually runs, not just what was recorded.
    std::unique_ptr<platform::PlatformServices> system = platform::createSystemPlatformServices();

    bool startDetachedFile(const platform::ExecutableFile &file, const QStringList &arguments) override
    {
        // Written beside the target, so the rename stays within one file system and replaces the
        // name in a single step. The file that had the name before keeps its content for whoever
        // already holds it open.
        const QString other = file.path() + QStringLiteral(".other");
        QFile out(other);
        if (!out.open(QIODevice::WriteOnly) || out.write(replacement) != replacement.size())
            return false;
        out.close();
        // The replacement has to be runnable too: if the start went by path, it would then run and
        // leave its own tag in the marker, rather than merely fail to start.
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (std::rename(QFile::encodeName(other).constData(), QFile::encodeName(file.path()).constData()) !=
            0)
            return false;
        // Recorded after the swap, so the content the test later finds in the record was taken
        // while the path already led to the other file. The result returned is that of the real
        // start alone.
        FakePlatform::startDetachedFile(file, arguments);
        return system->startDetachedFile(file, arguments);
    }
};

} // namespace

class TestUpdater : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void barFollowsTheDownload_data();
    void barFollowsTheDownload();
    void progressRule();
    void failures_data();
    void failures();
    void cutOffBodyLeavesThePartialFile();
    void installerThatCannotStartFails();
    void slowDownloadOutlastsTheRequestLimit();
    void signatureBehindRedirect_data();
    void signatureBehindRedirect();
    void checkedInstallerIsTheOneStarted();
    void plantedLinkIsNotFollowed_data();
    void plantedLinkIsNotFollowed();

private:
    net::Settings settingsFor(const FakeHttpServer &server) const;
    void serve(FakeHttpServer &server, const QByteArray &installer,
               FakeReply::Framing framing = FakeReply::Framing::ContentLength);

    // Pair whose public half goes into the settings and whose private half signs the served
    // installer. Both pairs are created once, before the first test, and shared by all of them.
    std::unique_ptr<TestSigningKey> m_key;
    // Signs correctly but is never configured as the public key, so its signatures are well formed
    // and still have to be refused.
    std::unique_ptr<TestSigningKey> m_otherKey;
};

void TestUpdater::initTestCase()
{
    m_key = std::make_unique<TestSigningKey>();
    m_otherKey = std::make_unique<TestSigningKey>();
}

net::Settings TestUpdater::settingsFor(const FakeHttpServer &server) const
{
    net::Settings settings = testsupport::fakeSettings(server);
    settings.installerPublicKey = m_key->publicKeyBase64();
    return settings;
}

// Sets up a matching pair of replies: the installer, and at the same path plus ".sig" the base64
// text of a signature over its raw bytes. `framing` affects only the installer. Tests that need a
// bad reply call this first and then set that one path again, so everything else stays valid and
// only the intended fault can cause the failure.
void TestUpdater::serve(FakeHttpServer &server, const QByteArray &installer, FakeReply::Framing framing)
{
    FakeReply reply = FakeReply::withStatus(200, installer);
    reply.framing = framing;
    server.setReply(kInstallerPath, reply);
    server.setReply(kInstallerPath + ".sig", FakeReply::withStatus(200, m_key->sign(installer).toBase64()));
}

void TestUpdater::barFollowsTheDownload_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("withLength");
    QTest::addColumn<int>("bar");
    // The last value comes from whole 8192-byte blocks, not from the bytes received: 123 blocks
    // are 1,007,616 bytes, 100.7 percent, cut to 100.
    QTest::newRow("1,000,000 bytes") << 1000000 << true << 100;
    // Block 12 gives 98,304 bytes, so 98. Block 13 gives 106,496 bytes, 106 percent, which the bar
    // does not take, and 98 remains.
    QTest::newRow("100,000 bytes: the last block is out of range") << 100000 << true << 98;
    // Chunked framing announces no total, so there is no percentage to compute and the bar keeps
    // the value it had before the download.
    QTest::newRow("no Content-Length") << 300000 << false << 24;
}

void TestUpdater::barFollowsTheDownload()
{
    QFETCH(int, size);
    QFETCH(bool, withLength);
    QFETCH(int, bar);

    testsupport::TempWorkDir dir;
    FakeHttpServer server(FakeHttpServer::Tls::Trusted);
    const QByteArray installer = installerBytes(size);
    serve(server, installer, withLength ? FakeReply::Framing::ContentLength : FakeReply::Framing::Chunked);
    FakePlatform platform;

    Updater updater(settingsFor(server), platform);
    QCOMPARE(updater.progressBar->value(), bar);
    // The constructor must leave the window hidden; showing it is the caller's step, repeated at
    // the end of this test.
    QVERIFY(!updater.isVisible());
    QVERIFY(updater.windowFlags().testFlag(Qt::FramelessWindowHint));

    const QString path = QDir::current().absoluteFilePath("setup.exe");
    const QVector<FakePlatform::StartedProgram> started = platform.startedPrograms();
    QCOMPARE(started.size(), 1);
    QCOMPARE(started[0].program, path);
    QCOMPARE(started[0].arguments, QStringList{"/silent"});
    QVERIFY(started[0].content == installer);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll() == installer);
    QVERIFY(QFileInfo(path).isExecutable());

    const QList<testsupport::FakeRequest> requests = server.requests();
    // Exactly two requests in this order: the signature is asked for only once the installer has
    // arrived.
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests[0].target, kInstallerPath);
    QVERIFY(requests[0].tls);
    QCOMPARE(requests[1].target, kInstallerPath + ".sig");

    updater.show(); // as start-up does after the constructor
    QVERIFY(updater.isVisible());
}

void TestUpdater::progressRule()
{
    testsupport::TempWorkDir dir;
    FakeHttpServer server(FakeHttpServer::Tls::Trusted);
    serve(server, installerBytes(1000));
    FakePlatform platform;
    Updater updater(settingsFor(server), platform);

    // The steps run in order on one bar, and this matters: a step that must change nothing is
    // checked against the value left by the one before it.
    struct Step
    {
        qint64 block, size, total;
        int bar;
    };
    // Percentages are cut, not rounded: 122 blocks of 8192 are 999,424 of 1,000,000 bytes, which
    // is 99.9 and shows as 99. The last three steps, one beyond the range and two without a
    // positive total, must all leave the 98 set by block 12.
    const Step steps[] = {
        {0, 8192, 1000000, 0},  {121, 8192, 1000000, 99}, {122, 8192, 1000000, 99}, {123, 8192, 1000000, 100},
        {12, 8192, 100000, 98}, {13, 8192, 100000, 98},   {1, 8192, -1, 98},        {1, 8192, 0, 98},
    };
    for (const Step &step : steps) {
        updater.Handle_Progress(step.block, step.size, step.total);
        QCOMPARE(updater.progressBar->value(), step.bar);
    }
}

void TestUpdater::failures_data()
{
    QTest::addColumn<QString>("kind");
    // Whether anything called setup.exe exists afterwards. A 404 or a stalled body leaves the file
    // behind, and in the folder row it is the folder itself that remains. After a failed signature
    // fetch or check nothing may be left.
    QTest::addColumn<bool>("installerLeft");
    QTest::addColumn<QString>("cause"); // the start of causeOf()

    const QString mismatch =
        "signature: installer check: the signature does not match the downloaded installer";
    QTest::newRow("connection refused") << "refused" << false << "transfer Network: ";
    QTest::newRow("untrusted certificate") << "untrusted" << false << "transfer Tls: ";
    QTest::newRow("certificate for another host") << "wronghost" << false << "transfer Tls: ";
    QTest::newRow("installer 404") << "404" << true << "transfer Network: download failed with status 404";
    QTest::newRow("download stalls") << "stall" << true << "transfer Timeout: ";
    QTest::newRow("setup.exe is a folder") << "folder" << true << "file: cannot replace ";
    QTest::newRow("signature missing")
        << "nosig" << false << "signature: installer check: no signature (HTTP 404)";
    QTest::newRow("signature redirected from https to http") << "sigtohttp" << false << "transfer Redirect: ";
    QTest::newRow("signature of other bytes") << "othersig" << false << mismatch;
    QTest::newRow("one flipped byte") << "flipped" << false << mismatch;
    QTest::newRow("signed by another key") << "otherkey" << false << mismatch;
    QTest::newRow("signature cut short")
        << "shortsig" << false
        << "signature: installer check: the signature is not a 64-byte Ed25519 signature";
    QTest::newRow("no public key configured")
        << "nokey" << false << "signature: installer check: no valid Ed25519 public key is configured";
}

void TestUpdater::failures()
{
    QFETCH(QString, kind);
    QFETCH(bool, installerLeft);
    QFETCH(QString, cause);

    testsupport::TempWorkDir dir;
    const FakeHttpServer::Tls tls = kind == "untrusted"   ? FakeHttpServer::Tls::Untrusted
                                    : kind == "wronghost" ? FakeHttpServer::Tls::WrongHost
                                                          : FakeHttpServer::Tls::Trusted;
    FakeHttpServer server(tls);
    FakeHttpServer plain;
    const QByteArray installer = installerBytes(50000);
    serve(server, installer);
    net::Settings settings = settingsFor(server);

    if (kind == "refused") {
        settings.connectTo.clear();
        // Port 1 on the loopback address normally has no listener, so the connection is refused at
        // once without leaving the machine.
        settings.downloadServiceUrl = QStringLiteral("https://127.0.0.1:1");
    } else if (kind == "404") {
        server.setReply(kInstallerPath, FakeReply::withStatus(404, "not here"));
    } else if (kind == "stall") {
        FakeReply stalled = FakeReply::withStatus(200, installer);
        // The body is held back for 20 seconds, while the limits below give up after one second
        // under 1000 bytes per second. The row thus ends by the low-speed rule, long before the
        // body would come.
        stalled.bodyDelayMs = 20000;
        server.setReply(kInstallerPath, stalled);
        settings.downloadLowSpeedBytesPerSecond = 1000;
        settings.downloadLowSpeedSeconds = 1;
    } else if (kind == "folder") {
        QVERIFY(QDir::current().mkdir("setup.exe"));
    } else if (kind == "nosig") {
        server.setReply(kInstallerPath + ".sig", FakeReply::withStatus(404));
    } else if (kind == "sigtohttp") {
        // The plain server offers a perfectly valid signature, so the step from https to http is
        // the only reason left to refuse it.
        plain.setReply("/setup.exe.sig", FakeReply::withStatus(200, m_key->sign(installer).toBase64()));
        server.setReply(kInstallerPath + ".sig", FakeReply::redirect(302, plain.url("/setup.exe.sig")));
    } else if (kind == "shortsig") {
        // The full signature is 64 bytes, or 88 base64 characters. The first 40 characters still
        // decode cleanly, but to 30 bytes, so the length check is reached rather than a decoding
        // error.
        server.setReply(kInstallerPath + ".sig",
                        FakeReply::withStatus(200, m_key->sign(installer).toBase64().left(40)));
    } else if (kind == "othersig") {
        server.setReply(kInstallerPath + ".sig", FakeReply::withStatus(200, m_key->sign("other").toBase64()));
    } else if (kind == "flipped") {
        QByteArray changed = installer;
        // Changes one bit and keeps the length: the byte at 1234 is 17 and becomes 49. The
        // signature served is still the one over the unchanged bytes.
        changed[1234] = char(changed[1234] ^ 0x20);
        server.setReply(kInstallerPath, FakeReply::withStatus(200, changed));
    } else if (kind == "otherkey") {
        server.setReply(kInstallerPath + ".sig",
                        FakeReply::withStatus(200, m_otherKey->sign(installer).toBase64()));
    } else if (kind == "nokey") {
        settings.installerPublicKey.clear();
    }

    FakePlatform platform;
    const QString actual = causeOf([&] { Updater updater(settings, platform); });
    // Only the start is compared, because the rest of a transfer message may vary; the full text
    // is printed when the check fails.
    QVERIFY2(actual.startsWith(cause), qPrintable(actual));
    QVERIFY(platform.startedPrograms().isEmpty());
    QCOMPARE(QFileInfo::exists("setup.exe"), installerLeft);
    // Matters for the redirect to http: the refusal must come before any request reaches the plain
    // server, not after the reply has been read.
    QCOMPARE(plain.requestCount(), 0);
}

void TestUpdater::cutOffBodyLeavesThePartialFile()
{
    testsupport::TempWorkDir dir;
    FakeHttpServer server(FakeHttpServer::Tls::Trusted);
    const QByteArray installer = installerBytes(100000);
    serve(server, installer);
    FakeReply cut = FakeReply::withStatus(200, installer);
    // Half of the 100,000 bytes are sent before the connection ends. Those 50,000 bytes stay in
    // setup.exe, unlike after a failed signature check, which removes the file.
    cut.cutAfter = 50000;
    server.setReply(kInstallerPath, cut);
    FakePlatform platform;

    const QString cause = causeOf([&] { Updater updater(settingsFor(server), platform); });
    QVERIFY2(cause.startsWith("transfer Truncated: "), qPrintable(cause));
    QVERIFY(platform.startedPrograms().isEmpty());
    QCOMPARE(QFileInfo("setup.exe").size(), 50000);
    QCOMPARE(server.requestCount(), 1); // no signature asked for, nothing to run
}

void TestUpdater::installerThatCannotStartFails()
{
    testsupport::TempWorkDir dir;
    FakeHttpServer server(FakeHttpServer::Tls::Trusted);
    serve(server, installerBytes(20000));
    FakePlatform platform;
    platform.startDetachedResult = false;
    const QString cause = causeOf([&] { Updater updater(settingsFor(server), platform); });
    // Reported as "other" because this exception is none of the three specific types that
    // causeOf() tells apart.
    QCOMPARE(cause, "other: installer: cannot start " + QDir::current().absoluteFilePath("setup.exe"));
    // The fake records the attempt even though it reports failure, which proves that the download
    // and the check had passed by then.
    QCOMPARE(platform.startedPrograms().size(), 1);
}

// A download has no total time limit: a slow but steady one outlasts the limit of a request.
void TestUpdater::slowDownloadOutlastsTheRequestLimit()
{
    testsupport::TempWorkDir dir;
    FakeHttpServer server(FakeHttpServer::Tls::Trusted);
    const QByteArray installer = installerBytes(50000);
    serve(server, installer);
    FakeReply slow = FakeReply::withStatus(200, installer);
    // 50 pieces of 1000 bytes, 250 ms apart, make the 12.5 seconds and a rate of 4000 bytes per
    // second. The total request limit set below must stay under that duration, or the test would
    // pass even if the limit applied to downloads.
    slow.chunkSize = 1000;
    slow.paceMs = 250; // at least 12.5 s in all, however fast the machine
    server.setReply(kInstallerPath, slow);
    net::Settings settings = settingsFor(server);
    // The signature's request has this limit too: room for a TLS handshake of the sanitizer build
    // beside a full test run on a busy machine (one has taken longer than 1.5 s), and still well
    // short of the download.
    settings.totalTimeoutMs = 10000;
    settings.downloadLowSpeedBytesPerSecond = 1000; // a quarter of the pace: a moving download goes on
    settings.downloadLowSpeedSeconds = 3;
    FakePlatform platform;

    Updater updater(settings, platform);
    QCOMPARE(platform.startedPrograms().size(), 1);
    QVERIFY(platform.startedPrograms()[0].content == installer);
}

void TestUpdater::signatureBehindRedirect_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("otherHost");
    QTest::newRow("302 to another path") << 302 << false;
    QTest::newRow("301 to a mirror host") << 301 << true;
    QTest::newRow("307 to another path") << 307 << false;
    QTest::newRow("308 to a mirror host") << 308 << true;
}

// Behind a mirror the signature is fetched like the installer, through redirects.
void TestUpdater::signatureBehindRedirect()
{
    QFETCH(int, status);
    QFETCH(bool, otherHost);

    testsupport::TempWorkDir dir;
    FakeHttpServer server(FakeHttpServer::Tls::Trusted);
    FakeHttpServer mirror(FakeHttpServer::Tls::Trusted);
    const QByteArray installer = installerBytes(40000);
    serve(server, installer);
    const FakeReply signature = FakeReply::withStatus(200, m_key->sign(installer).toBase64());
    (otherHost ? mirror : server).setReply("/mirror/setup.exe.sig", signature);
    server.setReply(kInstallerPath + ".sig",
                    FakeReply::redirect(status, otherHost ? "https://www.tessaro.invalid/mirror/setup.exe.sig"
                                                          : "/mirror/setup.exe.sig"));
    net::Settings settings = settingsFor(server);
    // Names under .invalid never resolve in public DNS, so the mirror is reachable only through
    // this route. It is set in all rows; those that stay on the first host must leave the mirror
    // with no requests.
    testsupport::routeHost(settings, "www.tessaro.invalid", mirror);
    FakePlatform platform;

    Updater updater(settings, platform);
    QCOMPARE(platform.startedPrograms().size(), 1);
    QVERIFY(platform.startedPrograms()[0].content == installer);
    QCOMPARE(mirror.requestCount(), otherHost ? 1 : 0);
    if (otherHost)
        QCOMPARE(mirror.lastRequest().header("Host"), QByteArray("www.tessaro.invalid"));
}

// Another file put at "setup.exe" between the check and the start is not what runs: the installer
// that was downloaded and checked is.
void TestUpdater::checkedInstallerIsTheOneStarted()
{
    testsupport::TempWorkDir dir;
    const QString marker = QDir::current().absoluteFilePath("installer.marker");
    const QByteArray installer = markerScript(marker, "checked");
    FakeHttpServer server(FakeHttpServer::Tls::Trusted);
    serve(server, installer);
    SwappingPlatform platform;
    // Both scripts write to the same marker and differ only in the tag, so the marker's content
    // tells which of them ran.
    platform.replacement = markerScript(marker, "swapped");

    Updater updater(settingsFor(server), platform);
    // The installer runs as a detached process, so its result appears some time after the
    // constructor returns and has to be waited for.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 20000);
    // "/silent" is the one argument, followed by the separator, then the tag. Had the swapped file
    // run, this would read "/silent|swapped".
    QCOMPARE(readFile(marker), QByteArray("/silent|checked"));
    QCOMPARE(platform.startedPrograms().size(), 1);
    QCOMPARE(platform.startedPrograms()[0].program, QDir::current().absoluteFilePath("setup.exe"));
    QVERIFY(platform.startedPrograms()[0].content == installer);
    QCOMPARE(readFile("setup.exe"), platform.replacement); // the other file was left alone
}

void TestUpdater::plantedLinkIsNotFollowed_data()
{
    QTest::addColumn<bool>("dangling");
    QTest::newRow("link to another file") << false;
    QTest::newRow("link to a file not there yet") << true;
}

// A link planted at "setup.exe" is replaced; what it points to is neither written nor created.
void TestUpdater::plantedLinkIsNotFollowed()
{
    QFETCH(bool, dangling);

    testsupport::TempWorkDir dir;
    const QString target = QDir::current().absoluteFilePath(dangling ? "absent" : "victim");
    // In the dangling case the target is deliberately not created, so its appearing later would
    // show that the download was written through the link. Otherwise the file closes at the end of
    // this block, which puts "keep" on disk before the update begins.
    if (!dangling) {
        QFile victim(target);
        QVERIFY(victim.open(QIODevice::WriteOnly));
        victim.write("keep");
    }
    // Makes a symbolic link called setup.exe that points to `target`, the first argument.
    QVERIFY(QFile::link(target, "setup.exe"));
    FakeHttpServer server(FakeHttpServer::Tls::Trusted);
    const QByteArray installer = installerBytes(20000);
    serve(server, installer);
    FakePlatform platform;

    Updater updater(settingsFor(server), platform);
    // Needed beside the content check: reading through a link that had been followed would return
    // the installer's bytes as well.
    QVERIFY(!QFileInfo("setup.exe").isSymLink());
    QVERIFY(readFile("setup.exe") == installer);
    // value(0) gives an empty record when nothing was started, so the check fails instead of
    // reading outside the list.
    QVERIFY(platform.startedPrograms().value(0).content == installer);
    if (dangling)
        QVERIFY(!QFileInfo::exists(target));
    else
        QCOMPARE(readFile(target), QByteArray("keep"));
}

// The tests build real widgets, so they need the application object this macro creates. The
// include after it brings in the meta-object code for the Q_OBJECT class defined in this source
// file.
QTEST_MAIN(TestUpdater)
#include "tst_updater.moc"
