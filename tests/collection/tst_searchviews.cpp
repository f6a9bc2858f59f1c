/*
 * Drives searchViews() against a local HTTP server that checks request signatures, and pins down
 * the query it sends, the counts it reads from a reply and the replies it refuses. A test sets the
 * server's handler, derives net::Settings from that server and passes credentials that normally
 * carry the server's secret. lookUp() turns what happened, a throw included, into an Outcome for
 * the checks to compare. The two table-driven tests hold the rules for keywords and replies; the
 * remaining ones cover a wrong secret, a closed port and a log callback that throws.
 */
#include "collection/SearchViews.h"
#include "searchad/Connector/restapi/RestApi.h"
#include "support/SignedFake.h"
#include "support/FakeHttpServer.h"

#include <QMutex>
#include <QtTest>

using collection::SearchAdCredentials;
using collection::searchViews;
using collection::SearchViewsError;
using collection::ViewInfo;
using testsupport::FakeHttpServer;
using testsupport::FakeReply;
using testsupport::FakeRequest;

// Qt Test keeps table cells in QVariant, so a type used with addColumn() and QFETCH has to be
// declared as a metatype, outside any namespace and before its first use there.
Q_DECLARE_METATYPE(FakeReply)
Q_DECLARE_METATYPE(ViewInfo)

namespace {

// Shared by the server handlers and the default credentials; a test that wants a mismatch passes
// another value to credentialsFor().
const QByteArray kSecret = "volume-secret";

SearchAdCredentials credentialsFor(const net::Settings &settings, const QByteArray &secret = kSecret)
{
    SearchAdCredentials c;
    c.API_URL = settings.searchAdApiUrl;
    c.AccessLicense = QStringLiteral("license-key");
    c.SECRET_KEY = QString::fromLatin1(secret);
    // Kept as text: the leading zeros must reach the X-Customer header, and a number would lose
    // them.
    c.CUSTOMER_ID = QStringLiteral("0012345");
    return c;
}

// Silences searchad's diagnostics while it lives. The earlier sink comes back in the destructor,
// which also runs when a failed QCOMPARE returns early from a test, so later tests are not left
// silent.
class QuietDiagnostics
{
public:
    QuietDiagnostics()
    {
        m_previous = searchad::setDiagnosticSink([](const QString &) {});
    }
    ~QuietDiagnostics() { searchad::setDiagnosticSink(m_previous); }

private:
    searchad::DiagnosticSink m_previous;
};

struct Outcome
{
    bool threw = false;
    ViewInfo info;
    QStringList lines;
};

// Runs one lookup and records log lines as they arrive, so lines logged before a throw are still
// seen. After a throw, info keeps its default value. Only SearchViewsError is caught; another
// exception type escapes to the test.
Outcome lookUp(const net::Settings &settings, const QString &keyword, const SearchAdCredentials &credentials)
{
    Outcome o;
    try {
        o.info =
            searchViews(keyword, credentials, settings, [&o](const QString &line) { o.lines.append(line); });
    } catch (const SearchViewsError &) {
        o.threw = true;
    }
    return o;
}

} // namespace

// Qt Test runs the private slots as tests; one ending in _data fills a table first, and its
// partner then runs once per row.
class TestSearchViews : public QObject
{
    Q_OBJECT

private slots:
    void requestShape_data();
    void requestShape();
    void replies_data();
    void replies();
    void wrongSecretFails();
    void unreachableFails();
    void failingLogIsIgnored();
};

void TestSearchViews::requestShape_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QByteArray>("query");

    // The word with its blank taken out: both Korean rows expect this one encoding.
    const QByteArray camping = QUrl::toPercentEncoding(QStringLiteral("캠핑의자"));
    QTest::newRow("inner blank") << QStringLiteral("캠핑 의자")
                                 << "hintKeywords=" + camping + "&showDetail=1";
    QTest::newRow("blanks around and inside")
        << QStringLiteral(" 캠핑  의자 ") << "hintKeywords=" + camping + "&showDetail=1";
    // Only the ordinary space is dropped. A tab goes out as %09, and U+00A0 as its two UTF-8
    // bytes, %C2%A0.
    QTest::newRow("tab kept") << QStringLiteral("a\tb") << QByteArray("hintKeywords=a%09b&showDetail=1");
    QTest::newRow("no-break space kept") << (QStringLiteral("a") + QChar(0xA0) + QStringLiteral("b"))
                                         << QByteArray("hintKeywords=a%C2%A0b&showDetail=1");
    QTest::newRow("letter case kept")
        << QStringLiteral("Camping Chair") << QByteArray("hintKeywords=CampingChair&showDetail=1");
}

void TestSearchViews::requestShape()
{
    QFETCH(QString, keyword);
    QFETCH(QByteArray, query);

    FakeHttpServer server;
    server.setHandler(signedfake::signedHandler(kSecret, [](const FakeRequest &) {
        return FakeReply::json(
            R"({"keywordList":[{"relKeyword":"x","monthlyPcQcCnt":1,"monthlyMobileQcCnt":2}]})");
    }));
    const net::Settings settings = testsupport::fakeSettings(server);
    const Outcome o = lookUp(settings, keyword, credentialsFor(settings));
    QVERIFY(!o.threw);
    // 1 + 2 = 3: the third count is the sum, as the reply carries only the first two.
    QCOMPARE(o.info, (ViewInfo{1, 2, 3}));

    QCOMPARE(server.requestCount(), 1);
    const FakeRequest r = server.lastRequest();
    QCOMPARE(r.method, QByteArray("GET"));
    QCOMPARE(r.path, QByteArray("/keywordstool"));
    // The raw query is compared, still percent-encoded, so a change in the encoding shows up as
    // well as one in the keyword.
    QCOMPARE(r.query, query);
    QCOMPARE(r.header("X-API-KEY"), QByteArray("license-key"));
    QCOMPARE(r.header("X-Customer"), QByteArray("0012345"));
}

void TestSearchViews::replies_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<bool>("throws");
    QTest::addColumn<ViewInfo>("info");
    QTest::addColumn<QStringList>("lines");

    const auto ok = [](const char *json) { return FakeReply::json(json); };
    // A log line holds the reply's keyword, then the pc, mobile and total counts: 120 + 450 = 570.
    QTest::newRow("counts")
        << ok(R"({"keywordList":[{"relKeyword":"캠핑의자","monthlyPcQcCnt":120,"monthlyMobileQcCnt":450}]})")
        << false << ViewInfo{120, 450, 570} << QStringList{QStringLiteral("캠핑의자 120 450 570")};
    // The text "< 10" counts as 0, on one side or on both; with 40 on the mobile side the total is
    // 40.
    QTest::newRow("both fewer than ten")
        << ok(R"({"keywordList":[{"relKeyword":"캠핑의자","monthlyPcQcCnt":"< 10","monthlyMobileQcCnt":"< 10"}]})")
        << false << ViewInfo{0, 0, 0} << QStringList{QStringLiteral("캠핑의자 0 0 0")};
    QTest::newRow("pc fewer than ten")
        << ok(R"({"keywordList":[{"relKeyword":"a","monthlyPcQcCnt":"< 10","monthlyMobileQcCnt":40}]})")
        << false << ViewInfo{0, 40, 40} << QStringList{QStringLiteral("a 0 40 40")};
    // Guards against digit grouping or exponent form, such as 1e+06, in the log line.
    QTest::newRow("large counts in plain digits")
        << ok(R"({"keywordList":[{"relKeyword":"a","monthlyPcQcCnt":1000000,"monthlyMobileQcCnt":2500000}]})")
        << false << ViewInfo{1000000, 2500000, 3500000}
        << QStringList{QStringLiteral("a 1000000 2500000 3500000")};
    // The first record wins even though the second carries the searched keyword: 7 + 8 = 15,
    // logged under the first record's name.
    QTest::newRow("first record is another keyword")
        << ok(R"({"keywordList":[{"relKeyword":"텐트","monthlyPcQcCnt":7,"monthlyMobileQcCnt":8},)"
              R"({"relKeyword":"캠핑의자","monthlyPcQcCnt":120,"monthlyMobileQcCnt":450}]})")
        << false << ViewInfo{7, 8, 15} << QStringList{QStringLiteral("텐트 7 8 15")};
    // The name is needed for the log line alone; the counts are returned without it.
    QTest::newRow("no relKeyword: counts, no line")
        << ok(R"({"keywordList":[{"monthlyPcQcCnt":3,"monthlyMobileQcCnt":4}]})") << false
        << ViewInfo{3, 4, 7} << QStringList();
    QTest::newRow("relKeyword not a text: no line")
        << ok(R"({"keywordList":[{"relKeyword":5,"monthlyPcQcCnt":3,"monthlyMobileQcCnt":4}]})") << false
        << ViewInfo{3, 4, 7} << QStringList();

    // The info cell is a filler, as replies() skips it when a throw is expected. The empty list is
    // compared, so a refused reply must log nothing.
    const auto fails = [&](const char *name, const FakeReply &reply) {
        QTest::newRow(name) << reply << true << ViewInfo{} << QStringList();
    };
    fails("empty list", ok(R"({"keywordList":[]})"));
    fails("pc count missing", ok(R"({"keywordList":[{"relKeyword":"a","monthlyMobileQcCnt":4}]})"));
    fails("mobile count null",
          ok(R"({"keywordList":[{"relKeyword":"a","monthlyPcQcCnt":3,"monthlyMobileQcCnt":null}]})"));
    // Without the blank this is not the accepted "< 10". Digits in quotes are refused too, as the
    // next row shows.
    fails("other text as count",
          ok(R"({"keywordList":[{"relKeyword":"a","monthlyPcQcCnt":"<10","monthlyMobileQcCnt":4}]})"));
    fails("digits as text",
          ok(R"({"keywordList":[{"relKeyword":"a","monthlyPcQcCnt":"12","monthlyMobileQcCnt":4}]})"));
    fails("fraction as count",
          ok(R"({"keywordList":[{"relKeyword":"a","monthlyPcQcCnt":1.5,"monthlyMobileQcCnt":4}]})"));
    fails("status 400", FakeReply::withStatus(400, R"({"keywordList":[]})"));
    fails("status 500", FakeReply::withStatus(500));
    fails("not JSON", FakeReply::text("<html>busy</html>"));
    fails("no keywordList", ok(R"({"list":[]})"));
    FakeReply cut = ok(R"({"keywordList":[{"relKeyword":"a","monthlyPcQcCnt":3,"monthlyMobileQcCnt":4}]})");
    // Received whole, this body would give 3, 4 and 7, so the cut is what makes the row fail.
    cut.cutAfter = 5;
    fails("dropped connection", cut);
}

void TestSearchViews::replies()
{
    QFETCH(FakeReply, reply);
    QFETCH(bool, throws);
    QFETCH(ViewInfo, info);
    QFETCH(QStringList, lines);

    FakeHttpServer server;
    server.setHandler(signedfake::signedHandler(kSecret, [reply](const FakeRequest &) { return reply; }));
    const net::Settings settings = testsupport::fakeSettings(server);
    QuietDiagnostics quiet;
    const Outcome o = lookUp(settings, QStringLiteral("캠핑의자"), credentialsFor(settings));
    QCOMPARE(o.threw, throws);
    if (!throws)
        QCOMPARE(o.info, info);
    QCOMPARE(o.lines, lines);
    // One request, even after a status 500 or a dropped connection: a failure is not retried.
    QCOMPARE(server.requestCount(), 1);
}

void TestSearchViews::wrongSecretFails()
{
    FakeHttpServer server;
    server.setHandler(signedfake::signedHandler(kSecret, [](const FakeRequest &) {
        return FakeReply::json(
            R"({"keywordList":[{"relKeyword":"a","monthlyPcQcCnt":1,"monthlyMobileQcCnt":2}]})");
    }));
    const net::Settings settings = testsupport::fakeSettings(server);
    QuietDiagnostics quiet;
    // The reply behind the signature check holds valid counts, so the throw comes from signing
    // with the other secret.
    const Outcome o = lookUp(settings, QStringLiteral("a"), credentialsFor(settings, "another-secret"));
    QVERIFY(o.threw);
    QVERIFY(o.lines.isEmpty());
}

void TestSearchViews::unreachableFails()
{
    // Declared outside the inner scope so that the address outlives the server it points to.
    net::Settings settings;
    {
        FakeHttpServer server;
        settings = testsupport::fakeSettings(server);
    } // the port is closed now
    // Set after the assignment above, which would overwrite it. Two seconds bound the wait where
    // the closed port gives no immediate refusal.
    settings.connectTimeoutMs = 2000;
    QuietDiagnostics quiet;
    const Outcome o = lookUp(settings, QStringLiteral("a"), credentialsFor(settings));
    QVERIFY(o.threw);
    QVERIFY(o.lines.isEmpty());
}

void TestSearchViews::failingLogIsIgnored()
{
    FakeHttpServer server;
    server.setHandler(signedfake::signedHandler(kSecret, [](const FakeRequest &) {
        return FakeReply::json(
            R"({"keywordList":[{"relKeyword":"a","monthlyPcQcCnt":1,"monthlyMobileQcCnt":2}]})");
    }));
    const net::Settings settings = testsupport::fakeSettings(server);
    // Calls searchViews() directly, since lookUp() passes a callback of its own. The runtime_error
    // must neither escape nor cost the caller the counts.
    const ViewInfo info = searchViews(QStringLiteral("a"), credentialsFor(settings), settings,
                                      [](const QString &) { throw std::runtime_error("log sink broken"); });
    QCOMPARE(info, (ViewInfo{1, 2, 3}));
}

// No GUI is needed, so a QCoreApplication is enough. The .moc include is required because the
// Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestSearchViews)
#include "tst_searchviews.moc"
