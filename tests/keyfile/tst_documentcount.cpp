/*
 * Checks how a document count is fetched for a keyword: the keyword is percent-encoded into a
 * search URL, the request carries two credential headers, and the text of the reply's first total
 * element comes back as a string. The encoding, parsing and number checks call their functions
 * directly. The others run countDocuments against a local FakeHttpServer, whose address reaches it
 * through net::Settings, and then look at the requests that server recorded. Failures are expected
 * as DocCountError. Each test builds its own servers and settings, so the tests share no changing
 * state and need no order.
 */
#include "html/HtmlDocument.h"
#include "keyfile/DocumentCount.h"
#include "support/FakeHttpServer.h"

#include <QtTest>

using keyfile::DocCountError;
using testsupport::FakeHttpServer;
using testsupport::FakeReply;
using testsupport::FakeRequest;

// Lets a FakeReply travel in a QVariant, which is how the data table of replies() stores its reply
// column and QFETCH reads it back.
Q_DECLARE_METATYPE(FakeReply)

namespace {

// %TOTAL% is the placeholder that rssWithTotal fills. It must stay the only total element here,
// since the expected results rest on the first one found.
const QByteArray kRss =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<rss version=\"2.0\">\n<channel>\n<title>Naver Open API - blog ::'x'</title>\n"
    "<link>https://search.naver.com</link>\n<description>Naver Search Result</description>\n"
    "<lastBuildDate>Mon, 01 Jan 2024 00:00:00 +0900</lastBuildDate>\n"
    "<total>%TOTAL%</total>\n<start>1</start>\n<display>10</display>\n"
    "<item>\n<title>a &lt;b&gt; title</title>\n<link>https://blog.naver.com/a/1</link>\n"
    "</item>\n</channel>\n</rss>\n";

QByteArray rssWithTotal(const QByteArray &total)
{
    // QByteArray::replace edits in place, so it works on a copy and the template stays whole for
    // the next row. The text goes in unescaped and untrimmed: " 12\n" gives a total element
    // holding exactly those four characters.
    QByteArray body = kRss;
    return body.replace("%TOTAL%", total);
}

FakeReply xml(const QByteArray &body)
{
    return FakeReply::text(body, "text/xml;charset=utf-8");
}

} // namespace

class TestDocumentCount : public QObject
{
    Q_OBJECT

private slots:
    void keywordEncoding_data();
    void keywordEncoding();
    void firstTotal_data();
    void firstTotal();
    void invalidUtf8IsAFailure();
    void wholeNumber_data();
    void wholeNumber();

    void requestTarget_data();
    void requestTarget();
    void replies_data();
    void replies();
    void closedPortIsAnError();
    void sameOriginRedirectIsFollowed();
    void crossOriginRedirectGetsNoCredentials();
    void httpsNeverRedirectsToHttp();
    void lineBreakInSecretIsRefused();
};

void TestDocumentCount::keywordEncoding_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QByteArray>("encoded");
    // Escapes are made from the UTF-8 bytes: two syllables of three bytes each give six escapes.
    QTest::newRow("Hangul") << QString::fromUtf8("\xEA\xB5\xAC\xEA\xB8\x80")
                            << QByteArray("%EA%B5%AC%EA%B8%80");
    // A blank becomes %20 and a plus sign %2B, so the two cannot be confused in a query. Left
    // bare, & would start another parameter and # would end the query; the slash is kept.
    QTest::newRow("reserved") << "a b+&=?#%/" << QByteArray("a%20b%2B%26%3D%3F%23%25/");
    QTest::newRow("empty") << "" << QByteArray();
    QTest::newRow("kept as is") << "AZaz09_.-~/" << QByteArray("AZaz09_.-~/");
    QTest::newRow("control and quote") << "\t\"'" << QByteArray("%09%22%27");
}

void TestDocumentCount::keywordEncoding()
{
    QFETCH(QString, keyword);
    QFETCH(QByteArray, encoded);
    QCOMPARE(keyfile::encodeDocCountKeyword(keyword), encoded);
    QCOMPARE(keyfile::docCountUrl(QStringLiteral("https://h"), keyword),
             "https://h/v1/search/blog.xml?query=" + encoded);
}

// The found column tells a reply without a total from one whose total is empty: the first gives no
// value, the second an empty string.
void TestDocumentCount::firstTotal_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("total");
    QTest::newRow("RSS reply") << rssWithTotal("1234567") << true << "1234567";
    QTest::newRow("empty total") << rssWithTotal("") << true << "";
    // Blanks are handed on as they stand; isWholeNumber accepts them around the digits.
    QTest::newRow("untrimmed") << rssWithTotal(" 12\n") << true << " 12\n";
    QTest::newRow("no total") << QByteArray("<rss><channel><start>1</start></channel></rss>") << false << "";
    QTest::newRow("empty body") << QByteArray() << false << "";
    QTest::newRow("upper case") << QByteArray("<TOTAL>12</TOTAL>") << true << "12";
    QTest::newRow("first of two") << QByteArray("<total>1</total><total>2</total>") << true << "1";
    // Text of nested elements is joined in document order: 1, then 2 from the inner element, then
    // 3.
    QTest::newRow("all text inside") << QByteArray("<total>1<b>2</b>3</total>") << true << "123";
    QTest::newRow("cut off after the total")
        << QByteArray("<rss><channel><total>55</total><item><title>ab") << true << "55";
    // Markup that ends early still gives the text read so far, here without any closing tag.
    QTest::newRow("cut off inside the total") << QByteArray("<rss><total>77") << true << "77";
    // Reference 49 is the character 1, so with the literal 2 after it the total reads 12.
    QTest::newRow("character reference") << QByteArray("<total>&#49;2</total>") << true << "12";
    QTest::newRow("commented out total skipped")
        << QByteArray("<!-- <total>9</total> --><total>3</total>") << true << "3";
    QTest::newRow("other name") << QByteArray("<totals>5</totals><subtotal>6</subtotal>") << false << "";
    QTest::newRow("attributes") << QByteArray("<total kind=\"x\">8</total>") << true << "8";
}

void TestDocumentCount::firstTotal()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, found);
    QFETCH(QString, total);
    const std::optional<QString> got = keyfile::readFirstTotal(body);
    // QCOMPARE leaves the function on a mismatch, so the optional is dereferenced below only when
    // it holds a value.
    QCOMPARE(got.has_value(), found);
    if (found)
        QCOMPARE(*got, total);
}

void TestDocumentCount::invalidUtf8IsAFailure()
{
    // E9 opens a three-byte UTF-8 sequence that never continues. The bad byte comes after a
    // readable total, yet the whole reply is refused.
    QVERIFY_EXCEPTION_THROWN(keyfile::readFirstTotal(rssWithTotal("12") + "\xE9"), DocCountError);
    // A reply the HTML layer refuses (past its size bound) is a failure of the count, not a crash.
    QVERIFY_EXCEPTION_THROWN(
        keyfile::readFirstTotal(rssWithTotal("12") + QByteArray(int(html::kMaxDocumentBytes), ' ')),
        DocCountError);
    // Nested past the depth limit, it is read.
    QCOMPARE(keyfile::readFirstTotal(QByteArray("<rss>").repeated(100000) + "<total>1</total>"),
             QString("1"));
}

void TestDocumentCount::wholeNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("whole");
    QTest::newRow("digits") << "12345" << true;
    QTest::newRow("zero") << "0" << true;
    QTest::newRow("sign") << "-3" << true;
    QTest::newRow("blanks around") << " 12\n" << true;
    // Thirty digits overflow a 64-bit integer, so the check has to judge the characters, not the
    // outcome of a conversion.
    QTest::newRow("beyond 64 bits") << "123456789012345678901234567890" << true;
    QTest::newRow("empty") << "" << false;
    // countDocuments returns this word for a success status other than 200, so it must not pass as
    // a count.
    QTest::newRow("Error") << "Error" << false;
    QTest::newRow("sign only") << "+" << false;
    QTest::newRow("decimal") << "1.5" << false;
    QTest::newRow("inner blank") << "1 2" << false;
    QTest::newRow("grouped") << "1,234" << false;
}

void TestDocumentCount::wholeNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, whole);
    QCOMPARE(keyfile::isWholeNumber(text), whole);
}

// Unlike keywordEncoding, this looks at the target the server received, so a second encoding on
// the way (%2B turned into %252B) would show.
void TestDocumentCount::requestTarget_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("Hangul") << QString::fromUtf8("\xEA\xB5\xAC\xEA\xB8\x80")
                            << QByteArray("/v1/search/blog.xml?query=%EA%B5%AC%EA%B8%80");
    QTest::newRow("reserved") << "a b+&=?#%/"
                              << QByteArray("/v1/search/blog.xml?query=a%20b%2B%26%3D%3F%23%25/");
    QTest::newRow("empty") << "" << QByteArray("/v1/search/blog.xml?query=");
}

void TestDocumentCount::requestTarget()
{
    QFETCH(QString, keyword);
    QFETCH(QByteArray, target);
    FakeHttpServer server;
    // The reply is registered under the path alone and serves whatever query follows it.
    server.setReply("/v1/search/blog.xml", xml(rssWithTotal("42")));
    const QString total = keyfile::countDocuments(keyword, QStringLiteral("cid"), QStringLiteral("csec"),
                                                  testsupport::fakeSettings(server), {});
    QCOMPARE(total, QStringLiteral("42"));
    QCOMPARE(server.requestCount(), 1);
    const FakeRequest request = server.lastRequest();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.target, target);
    QCOMPARE(request.header("X-Naver-Client-Id"), QByteArray("cid"));
    QCOMPARE(request.header("X-Naver-Client-Secret"), QByteArray("csec"));
    QVERIFY(request.body.isEmpty());
}

// Three outcomes are told apart. Status 200 returns the total as text, even when empty; 201 and
// 204 return "Error" and log one line with the code; 401, 500 and unreadable replies throw and log
// nothing.
void TestDocumentCount::replies_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<bool>("throws");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("200 total") << xml(rssWithTotal("12345")) << false << "12345" << QStringList();
    QTest::newRow("200 empty total") << xml(rssWithTotal("")) << false << "" << QStringList();
    QTest::newRow("200 without total")
        << xml("<rss><channel></channel></rss>") << true << "" << QStringList();
    QTest::newRow("200 invalid UTF-8") << xml(rssWithTotal("1") + "\xFF") << true << "" << QStringList();
    QTest::newRow("204") << FakeReply::withStatus(204) << false << "Error" << QStringList{"Error Code:204"};
    // The status decides before the body is read: the total of 9 is ignored. The lambda runs on
    // the spot because the reply must be altered inside the row's expression.
    QTest::newRow("201 with a total") << [] {
        FakeReply r = xml(rssWithTotal("9"));
        r.status = 201;
        return r;
    }() << false << "Error" << QStringList{"Error Code:201"};
    QTest::newRow("401") << FakeReply::withStatus(401, "{\"errorCode\":\"024\"}") << true << ""
                         << QStringList();
    // The body holds a valid total of 3, so only the status can cause the exception.
    QTest::newRow("500") << FakeReply::withStatus(500, rssWithTotal("3")) << true << "" << QStringList();
    QTest::newRow("cut-off body") << [] {
        FakeReply r = xml(rssWithTotal("12"));
        r.cutAfter = 10;
        return r;
    }() << true << "" << QStringList();
}

void TestDocumentCount::replies()
{
    QFETCH(FakeReply, reply);
    QFETCH(bool, throws);
    QFETCH(QString, result);
    QFETCH(QStringList, log);
    FakeHttpServer server;
    server.setReply("/v1/search/blog.xml", reply);
    QStringList lines;
    const auto logger = [&lines](const QString &line) { lines.append(line); };
    const net::Settings settings = testsupport::fakeSettings(server);
    if (throws) {
        QVERIFY_EXCEPTION_THROWN(keyfile::countDocuments(QStringLiteral("k"), "i", "s", settings, logger),
                                 DocCountError);
    } else {
        QCOMPARE(keyfile::countDocuments(QStringLiteral("k"), "i", "s", settings, logger), result);
    }
    // Checked after both branches, so a throwing call must also have left the log empty.
    QCOMPARE(lines, log);
    // One request per call, failed ones included: nothing is retried.
    QCOMPARE(server.requestCount(), 1);
}

void TestDocumentCount::closedPortIsAnError()
{
    // The port is copied out before the inner scope destroys the server; afterwards nothing of
    // this test listens there, and the connection fails.
    quint16 port = 0;
    {
        FakeHttpServer gone;
        port = gone.port();
    }
    net::Settings settings;
    settings.openSearchApiUrl = QStringLiteral("http://127.0.0.1:%1").arg(port);
    QVERIFY_EXCEPTION_THROWN(keyfile::countDocuments(QStringLiteral("k"), "i", "s", settings, {}),
                             DocCountError);
}

// Only the moved path serves 777, so that result proves the redirect was followed. Within one
// origin the credentials go along to the second request.
void TestDocumentCount::sameOriginRedirectIsFollowed()
{
    FakeHttpServer server;
    server.setReply("/v1/search/blog.xml", FakeReply::redirect(302, server.url("/moved/blog.xml")));
    server.setReply("/moved/blog.xml", xml(rssWithTotal("777")));
    QCOMPARE(
        keyfile::countDocuments(QStringLiteral("k"), "cid", "csec", testsupport::fakeSettings(server), {}),
        QStringLiteral("777"));
    const QList<FakeRequest> requests = server.requests();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.at(1).path, QByteArray("/moved/blog.xml"));
    QCOMPARE(requests.at(1).header("X-Naver-Client-Id"), QByteArray("cid"));
    QCOMPARE(requests.at(1).header("X-Naver-Client-Secret"), QByteArray("csec"));
}

void TestDocumentCount::crossOriginRedirectGetsNoCredentials()
{
    FakeHttpServer origin;
    FakeHttpServer elsewhere;
    // Answers with a total if the secret arrives. A leaked header would thus make the call succeed
    // and the expected exception fail to appear.
    elsewhere.setHandler([](const FakeRequest &request) {
        if (request.hasHeader("X-Naver-Client-Secret"))
            return xml(rssWithTotal("1"));
        return FakeReply::withStatus(401);
    });
    origin.setReply("/v1/search/blog.xml",
                    FakeReply::redirect(302, elsewhere.url("/v1/search/blog.xml?query=k")));
    // The redirect is followed without the two headers, so the other host refuses it.
    QVERIFY_EXCEPTION_THROWN(
        keyfile::countDocuments(QStringLiteral("k"), "cid", "csec", testsupport::fakeSettings(origin), {}),
        DocCountError);
    QCOMPARE(origin.requestCount(), 1);
    // Shows that the exception came from the 401 of the second server, not from declining to
    // follow the redirect.
    QCOMPARE(elsewhere.requestCount(), 1);
    // The handler looks at the secret only, so the client id is checked here as well.
    for (const FakeRequest &request : elsewhere.requests()) {
        QVERIFY(!request.hasHeader("X-Naver-Client-Id"));
        QVERIFY(!request.hasHeader("X-Naver-Client-Secret"));
    }
}

void TestDocumentCount::httpsNeverRedirectsToHttp()
{
    FakeHttpServer origin(FakeHttpServer::Tls::Trusted);
    FakeHttpServer plain;
    // Holds a valid total, so following the redirect would return 5 instead of throwing.
    plain.setReply("/v1/search/blog.xml", xml(rssWithTotal("5")));
    origin.setReply("/v1/search/blog.xml", FakeReply::redirect(302, plain.url("/v1/search/blog.xml")));
    const net::Settings settings = testsupport::fakeSettings(origin);
    // Guards the premise: with a plain http address the redirect would not be a step down from
    // https, and the test would prove nothing.
    QVERIFY(settings.openSearchApiUrl.startsWith(QLatin1String("https://")));
    QVERIFY_EXCEPTION_THROWN(keyfile::countDocuments(QStringLiteral("k"), "cid", "csec", settings, {}),
                             DocCountError);
    // One request reached the https server, so the failure came after its reply and not from the
    // TLS connection; the zero below shows the redirect was never tried.
    QCOMPARE(origin.requestCount(), 1);
    QCOMPARE(plain.requestCount(), 0);
}

// A line break would end the secret's header line and turn the rest into a header of its own. The
// call must throw before sending, hence the count of zero, although a valid reply is waiting.
void TestDocumentCount::lineBreakInSecretIsRefused()
{
    FakeHttpServer server;
    server.setReply("/v1/search/blog.xml", xml(rssWithTotal("5")));
    QVERIFY_EXCEPTION_THROWN(keyfile::countDocuments(QStringLiteral("k"), "cid", "a\r\nX-Evil: 1",
                                                     testsupport::fakeSettings(server), {}),
                             DocCountError);
    QCOMPARE(server.requestCount(), 0);
}

// Runs the slots under a QCoreApplication, with no GUI needed. The moc output is included after it
// because the Q_OBJECT class is defined in this source file and moc's code needs its full
// definition.
QTEST_GUILESS_MAIN(TestDocumentCount)
#include "tst_documentcount.moc"
