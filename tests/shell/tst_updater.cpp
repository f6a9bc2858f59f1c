#include "shell/InstallerSignature.h"
#include "shell/Updater.h"

#include "TestSigningKey.h"
#include "support/FakeHttpServer.h"
#include "support/FakePlatform.h"
#include "support/TempWorkDir.h"

#include <QDir>
#include <QProgressBar>
#include <QtTest>

using testsupport::FakeHttpServer;
using testsupport::FakeReply;

namespace {

const QByteArray kInstallerPath = "/tessaroTools/setup.exe";

QByteArray installerBytes(int size)
{
    QByteArray bytes;
    bytes.reserve(size);
    for (int i = 0; i < size; ++i)
        bytes.append(char((i * 131 + 7) % 251));
    return bytes;
}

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

private:
    net::Settings settingsFor(const FakeHttpServer &server) const;
    void serve(FakeHttpServer &server, const QByteArray &installer,
               FakeReply::Framing framing = FakeReply::Framing::ContentLength);

    std::unique_ptr<TestSigningKey> m_key;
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
    QTest::newRow("1,000,000 bytes") << 1000000 << true << 100;
    QTest::newRow("100,000 bytes: the last block is out of range") << 100000 << true << 98;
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
    QVERIFY(!updater.isVisible());
    QVERIFY(updater.windowFlags().testFlag(Qt::FramelessWindowHint));

    const QString path = QDir::current().absoluteFilePath("setup.exe");
    const QVector<FakePlatform::StartedProgram> started = platform.startedPrograms();
    QCOMPARE(started.size(), 1);
    QCOMPARE(started[0].program, path);
    QCOMPARE(started[0].arguments, QStringList{"/silent"});
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll() == installer);
    QVERIFY(QFileInfo(path).isExecutable());

    const QList<testsupport::FakeRequest> requests = server.requests();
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

    struct Step
    {
        qint64 block, size, total;
        int bar;
    };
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
    QTest::addColumn<bool>("installerLeft");
    QTest::newRow("connection refused") << "refused" << false;
    QTest::newRow("untrusted certificate") << "untrusted" << false;
    QTest::newRow("certificate for another host") << "wronghost" << false;
    QTest::newRow("installer 404") << "404" << true;
    QTest::newRow("setup.exe is a folder") << "folder" << true;
    QTest::newRow("signature missing") << "nosig" << false;
    QTest::newRow("signature of other bytes") << "othersig" << false;
    QTest::newRow("one flipped byte") << "flipped" << false;
    QTest::newRow("signed by another key") << "otherkey" << false;
    QTest::newRow("no public key configured") << "nokey" << false;
}

void TestUpdater::failures()
{
    QFETCH(QString, kind);
    QFETCH(bool, installerLeft);

    testsupport::TempWorkDir dir;
    const FakeHttpServer::Tls tls = kind == "untrusted"   ? FakeHttpServer::Tls::Untrusted
                                    : kind == "wronghost" ? FakeHttpServer::Tls::WrongHost
                                                          : FakeHttpServer::Tls::Trusted;
    FakeHttpServer server(tls);
    const QByteArray installer = installerBytes(50000);
    serve(server, installer);
    net::Settings settings = settingsFor(server);

    if (kind == "refused") {
        settings.connectTo.clear();
        settings.downloadServiceUrl = QStringLiteral("https://127.0.0.1:1");
    } else if (kind == "404") {
        server.setReply(kInstallerPath, FakeReply::withStatus(404, "not here"));
    } else if (kind == "folder") {
        QVERIFY(QDir::current().mkdir("setup.exe"));
    } else if (kind == "nosig") {
        server.setReply(kInstallerPath + ".sig", FakeReply::withStatus(404));
    } else if (kind == "othersig") {
        server.setReply(kInstallerPath + ".sig", FakeReply::withStatus(200, m_key->sign("other").toBase64()));
    } else if (kind == "flipped") {
        QByteArray changed = installer;
        changed[1234] = char(changed[1234] ^ 0x20);
        server.setReply(kInstallerPath, FakeReply::withStatus(200, changed));
    } else if (kind == "otherkey") {
        server.setReply(kInstallerPath + ".sig",
                        FakeReply::withStatus(200, m_otherKey->sign(installer).toBase64()));
    } else if (kind == "nokey") {
        settings.installerPublicKey.clear();
    }

    FakePlatform platform;
    QVERIFY_EXCEPTION_THROWN(Updater(settings, platform), std::exception);
    QVERIFY(platform.startedPrograms().isEmpty());
    QCOMPARE(QFileInfo::exists("setup.exe"), installerLeft);
}

void TestUpdater::cutOffBodyLeavesThePartialFile()
{
    testsupport::TempWorkDir dir;
    FakeHttpServer server(FakeHttpServer::Tls::Trusted);
    const QByteArray installer = installerBytes(100000);
    serve(server, installer);
    FakeReply cut = FakeReply::withStatus(200, installer);
    cut.cutAfter = 50000;
    server.setReply(kInstallerPath, cut);
    FakePlatform platform;

    QVERIFY_EXCEPTION_THROWN(Updater(settingsFor(server), platform), std::exception);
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
    QVERIFY_EXCEPTION_THROWN(Updater(settingsFor(server), platform), std::exception);
}

QTEST_MAIN(TestUpdater)
#include "tst_updater.moc"
