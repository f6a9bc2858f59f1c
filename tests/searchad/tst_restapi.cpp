/*
 * Tests RestApi on two levels. Signing, query encoding, transaction ids and reply parsing are
 * called directly with fixed inputs, while get, post, put and delete_ run end to end against a
 * local FakeHttpServer. An end-to-end test judges the outcome by the returned optional, by what
 * the server recorded and by the lines DiagnosticCapture collected. A failed exchange is expected
 * to give an empty optional plus diagnostics, whereas an unusable header value is expected to
 * throw before anything is sent.
 */
#include "searchad/Connector/restapi/RestApi.h"
#include "support/FakeHttpServer.h"
#include "support/SignedFake.h"

#include <QDateTime>
#include <QTextCodec>
#include <QtTest>

#include <memory>

using searchad::QueryMap;
using searchad::RestApi;
using testsupport::FakeHttpServer;
using testsupport::FakeReply;
using testsupport::FakeRequest;

// Data-table columns pass through QVariant, so a type used in addColumn and QFETCH has to be
// declared here, at global scope.
Q_DECLARE_METATYPE(QueryMap)
Q_DECLARE_METATYPE(FakeReply)

namespace {

// The last character is not ASCII, so the signature matches only if RestApi turns the secret into
// the same UTF-8 bytes that the fake server is given here.
const QByteArray kSecret = "s3cr3t-키";

// Captures the connector's diagnostics for the lifetime of the object.
class DiagnosticCapture
{
public:
    DiagnosticCapture()
    {
        // The sink holds a pointer to this object, so a copy or a moved object would not receive
        // the lines. Keep it as a local in the test.
        m_previous = searchad::setDiagnosticSink([this](const QString &line) { m_lines.append(line); });
    }
    // The body of the destructor runs before the members are destroyed, so the sink is gone before
    // m_lines is.
    ~DiagnosticCapture() { searchad::setDiagnosticSink(m_previous); }
    QStringList lines() const { return m_lines; }

private:
    // Kept in order of arrival. Tests compare the whole list, so one extra or misplaced line fails
    // them.
    QStringList m_lines;
    searchad::DiagnosticSink m_previous;
};

// The default secret is the one the fake servers verify with; pass another to provoke a refusal.
RestApi connectorFor(const net::Settings &settings, const QString &secret = QString::fromUtf8(kSecret))
{
    return RestApi(settings.searchAdApiUrl, QStringLiteral("api-key-1"), secret, QStringLiteral("777"),
                   settings);
}

// The port of a server that has gone away.
quint16 closedPort()
{
    // The port is read first and the server destroyed on return, so the caller gets a number
    // nobody listens on.
    FakeHttpServer server;
    return server.port();
}

} // namespace

// Qt Test runs the private slots, and a slot ending in _data fills the table for the slot it is
// named after. Servers and captures are local to each test, so no test depends on another having
// run.
class TestRestApi : public QObject
{
    Q_OBJECT

private slots:
    void signatureVectors_data();
    void signatureVectors();
    void timestamp();
    void queryText_data();
    void queryText();
    void transactionId_data();
    void transactionId();
    void parseResponseDecodesDeclaredCharset();
    void nullDict();

    void requestTarget_data();
    void requestTarget();
    void headersInOrderAndSigned();
    void wrongSecretIsRefusedByTheFake();
    void otherMethods_data();
    void otherMethods();
    void replies_data();
    void replies();
    void closedPort();
    void noRedirectIsFollowed();
    void timeLimitEndsAsFailure();
    void lineBreakInKeyIsAnErrorBeforeSending();
    void tls_data();
    void tls();
};

// Known results for fixed inputs. GET and POST differ only in the method and yet in the signature,
// which shows that the method is signed; the third row shows the same for the path.
void TestRestApi::signatureVectors_data()
{
    QTest::addColumn<qint64>("timestamp");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("secret");
    QTest::addColumn<QString>("expected");
    QTest::newRow("GET") << qint64(1700000000000) << "GET"
                         << "/keywordstool"
                         << "secret"
                         << "A6Gzu+sW9C2ovLsH+T+rFrie81KwHy1xrodUFQERKf4=";
    QTest::newRow("POST") << qint64(1700000000000) << "POST"
                          << "/keywordstool"
                          << "secret"
                          << "hCgLABeNbbBgV12nHGfpVRo+FfrejvSRMnc30cRQWjQ=";
    // generate_signature signs the path exactly as given and does not cut off a query.
    QTest::newRow("path with query") << qint64(1700000000000) << "GET"
                                     << "/keywordstool?hintKeywords=a"
                                     << "secret"
                                     << "3pQgiRoNf9d/TeDS0hzZszqJewcu1SrFk+eqUR1gHf4=";
    // With a key outside ASCII the result depends on how its characters become bytes, which the
    // other rows cannot reveal.
    QTest::newRow("Korean secret") << qint64(1234567890123) << "GET"
                                   << "/keywordstool"
                                   << QString::fromUtf8("\xEB\xB9\x84\xEB\xB0\x80\xED\x82\xA4")
                                   << "sBHqgSs9D/CJuXDJUTJOUDeBsywT76msWaIREqKpjdU=";
}

void TestRestApi::signatureVectors()
{
    QFETCH(qint64, timestamp);
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(QString, secret);
    QFETCH(QString, expected);
    // Nothing is sent here, so the address is only a placeholder. Of the constructor arguments,
    // only the secret changes between rows.
    const RestApi api(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("k"), secret, QStringLiteral("1"));
    QCOMPARE(api.generate_signature(timestamp, method, path), expected);
}

void TestRestApi::timestamp()
{
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const qint64 stamp = RestApi::get_timestamp();
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    // Thirteen digits mean milliseconds; a count of seconds would have ten.
    QCOMPARE(QByteArray::number(stamp).size(), 13);
    // One millisecond of slack on each side tolerates rounding between two ways of reading the
    // clock.
    QVERIFY(stamp >= before - 1 && stamp <= after + 1);
}

// requestTarget uses this table as well, so each expected text is checked once as a return value
// and once as it arrives at the server.
void TestRestApi::queryText_data()
{
    QTest::addColumn<QueryMap>("query");
    QTest::addColumn<QString>("expected");
    // An entry without a value, which is not the same as an entry with empty text.
    const std::optional<QString> none;
    // The four entries without a value vanish. In the hint, the space becomes +, a real + becomes
    // %2B, / and & become %2F and %26, ~ stays, and each Hangul syllable becomes three escaped
    // bytes.
    QTest::newRow("keyword-tool map")
        << QueryMap{{"siteId", none},
                    {"biztpId", none},
                    {"hintKeywords", QString::fromUtf8("a b+c/&~\xEA\xB5\xAC\xEA\xB8\x80")},
                    {"event", none},
                    {"month", none},
                    {"showDetail", QStringLiteral("1")}}
        << "hintKeywords=a+b%2Bc%2F%26~%EA%B5%AC%EA%B8%80&showDetail=1";
    QTest::newRow("empty map") << QueryMap{} << "";
    // The text is empty although the map is not, a difference that requestTarget depends on.
    QTest::newRow("all without value") << QueryMap{{"a", none}, {"b", none}} << "";
    // A null QString inside a set optional still counts as a value, so the name and its equals
    // sign are sent.
    QTest::newRow("empty value kept") << QueryMap{{"k", QString()}} << "k=";
    QTest::newRow("names are encoded too") << QueryMap{{"a b=", QStringLiteral("_.-~")}} << "a+b%3D=_.-~";
    QTest::newRow("reserved and control bytes")
        << QueryMap{{"q", QStringLiteral("?#%=;\t\"'")}} << "q=%3F%23%25%3D%3B%09%22%27";
    // Entries keep the order they were given in; a sorted container would put a before z.
    QTest::newRow("order kept") << QueryMap{{"z", QStringLiteral("1")}, {"a", QStringLiteral("2")}}
                                << "z=1&a=2";
}

void TestRestApi::queryText()
{
    QFETCH(QueryMap, query);
    QFETCH(QString, expected);
    QCOMPARE(RestApi::build_http_query(query), expected);
}

void TestRestApi::transactionId_data()
{
    QTest::addColumn<net::HeaderList>("headers");
    QTest::addColumn<QString>("expected");
    // A missing header yields the word "unknown", neither empty text nor an error.
    QTest::newRow("absent") << net::HeaderList{{"Content-Type", "application/json"}} << "unknown";
    QTest::newRow("exact") << net::HeaderList{{"X-Transaction-ID", "abc"}} << "abc";
    QTest::newRow("lower case") << net::HeaderList{{"x-transaction-id", "def"}} << "def";
    // Case is ignored, so both names match and the earlier one wins.
    QTest::newRow("first of two") << net::HeaderList{{"X-TRANSACTION-ID", "1"}, {"X-Transaction-ID", "2"}}
                                  << "1";
}

void TestRestApi::transactionId()
{
    QFETCH(net::HeaderList, headers);
    QFETCH(QString, expected);
    QCOMPARE(RestApi::get_transaction_id(headers), expected);
}

void TestRestApi::parseResponseDecodesDeclaredCharset()
{
    net::HttpReply reply;
    reply.status = 200;
    // The codec may be absent from a Qt build; the check below then ends the test before the null
    // pointer is used.
    QTextCodec *euckr = QTextCodec::codecForName("EUC-KR");
    QVERIFY(euckr);
    reply.headers = {{"Content-Type", "application/json; charset=EUC-KR"}, {"X-Transaction-ID", "t-1"}};
    // In EUC-KR each syllable takes two bytes, and these are not valid UTF-8. Parsing the raw body
    // would fail, so the declared charset has to be applied first.
    reply.body = euckr->fromUnicode(QString::fromUtf8("{\"k\":\"\xEA\xB5\xAC\xEA\xB8\x80\"}"));
    const auto parsed = RestApi::parse_response(reply);
    QVERIFY(parsed);
    QCOMPARE(parsed->transaction_id, QStringLiteral("t-1"));
    QCOMPARE(parsed->json.at("k").get<std::string>(), std::string("\xEA\xB5\xAC\xEA\xB8\x80"));

    // The status is judged before the body: this body is not JSON, yet the result is merely empty
    // and nothing is thrown.
    reply.status = 404;
    reply.body = "not json";
    QVERIFY(!RestApi::parse_response(reply));

    // The same body with a success status does throw. Callers of get see no exception in that
    // case, as the rows for malformed bodies in replies_data show.
    reply.status = 200;
    QVERIFY_EXCEPTION_THROWN(RestApi::parse_response(reply), std::exception);
}

void TestRestApi::nullDict()
{
    const QueryMap input = {{"a", QStringLiteral("1")}, {"b", std::nullopt}, {"c", QStringLiteral("3")}};
    const QueryMap copy = input;
    const QueryMap expected = {{"a", QStringLiteral("1")}, {"c", QStringLiteral("3")}};
    // Entries without a value are dropped and the rest keep their order, so a, b, c becomes a, c.
    QVERIFY(RestApi::null_dict(input) == expected);
    QVERIFY(input == copy);
}

void TestRestApi::requestTarget_data()
{
    // Shares the table, so the columns fetched in requestTarget must keep the names used there.
    queryText_data();
}

void TestRestApi::requestTarget()
{
    QFETCH(QueryMap, query);
    QFETCH(QString, expected);
    FakeHttpServer server;
    server.setHandler(
        signedfake::signedHandler(kSecret, [](const FakeRequest &) { return FakeReply::json("{}"); }));
    DiagnosticCapture capture;
    const auto result =
        connectorFor(testsupport::fakeSettings(server)).get(QStringLiteral("/keywordstool"), query);
    QVERIFY(result);
    QCOMPARE(server.requestCount(), 1);
    // The question mark depends on whether the map has entries, not on whether the text is empty.
    // Two entries without values give "/keywordstool?", while an empty map gives "/keywordstool".
    const QByteArray expectedTarget =
        query.empty() ? QByteArray("/keywordstool") : "/keywordstool?" + expected.toLatin1();
    QCOMPARE(server.lastRequest().target, expectedTarget);
    QCOMPARE(server.lastRequest().method, QByteArray("GET"));
    QVERIFY(server.lastRequest().body.isEmpty());
    // A successful call must report nothing.
    QCOMPARE(capture.lines(), QStringList());
}

void TestRestApi::headersInOrderAndSigned()
{
    FakeHttpServer server;
    server.setHandler(
        signedfake::signedHandler(kSecret, [](const FakeRequest &) { return FakeReply::json("{}"); }));
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    QVERIFY(connectorFor(testsupport::fakeSettings(server))
                .get(QStringLiteral("/keywordstool"), {{"hintKeywords", QStringLiteral("a")}}));
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    const FakeRequest request = server.lastRequest();

    const QList<QByteArray> wanted = {"Content-Type", "X-Timestamp", "X-API-KEY", "X-Customer",
                                      "X-Signature"};
    QList<QByteArray> seen;
    // Headers outside the wanted list are skipped. Matching ignores case, but the name is stored
    // as received, so the comparison below also fails on different letter case, a repeated header
    // or a changed order.
    for (const QByteArray &name : request.headerNames()) {
        for (const QByteArray &w : wanted) {
            if (name.compare(w, Qt::CaseInsensitive) == 0)
                seen.append(name);
        }
    }
    QCOMPARE(seen, wanted);
    QCOMPARE(request.header("Content-Type"), QByteArray("application/json; charset=UTF-8"));
    QCOMPARE(request.header("X-API-KEY"), QByteArray("api-key-1"));
    QCOMPARE(request.header("X-Customer"), QByteArray("777"));
    const QByteArray stamp = request.header("X-Timestamp");
    QCOMPARE(stamp.size(), 13);
    // Made while the request was sent, however long that took.
    QVERIFY(stamp.toLongLong() >= before && stamp.toLongLong() <= after);
    // A 32-byte digest in Base64 takes 44 characters, padding included.
    QCOMPARE(request.header("X-Signature").size(), 44);
    QVERIFY(signedfake::signatureMatches(request, kSecret));
}

void TestRestApi::wrongSecretIsRefusedByTheFake()
{
    FakeHttpServer server;
    server.setHandler(
        signedfake::signedHandler(kSecret, [](const FakeRequest &) { return FakeReply::json("{}"); }));
    DiagnosticCapture capture;
    QVERIFY(!connectorFor(testsupport::fakeSettings(server), QStringLiteral("other"))
                 .get(QStringLiteral("/keywordstool")));
    // The server answered, so the status line comes first and the general line follows. Failures
    // without a usable answer give the general line alone.
    QCOMPARE(capture.lines(), (QStringList{"Http status: 403", "failed to request"}));
}

void TestRestApi::otherMethods_data()
{
    QTest::addColumn<QString>("method");
    QTest::newRow("POST") << "POST";
    QTest::newRow("PUT") << "PUT";
    QTest::newRow("DELETE") << "DELETE";
}

void TestRestApi::otherMethods()
{
    QFETCH(QString, method);
    FakeHttpServer server;
    server.setHandler(signedfake::signedHandler(
        kSecret, [](const FakeRequest &) { return FakeReply::json(R"({"ok":true})"); }));
    const RestApi api = connectorFor(testsupport::fakeSettings(server));
    const QueryMap query = {{"id", QStringLiteral("9")}};
    const QByteArray body = R"({"name":"x"})";
    // Declared ahead of the branches because the calls differ: delete_ takes no body, the other
    // two take body and then query.
    std::optional<nlohmann::json> result;
    if (method == "POST")
        result = api.post(QStringLiteral("/ncc/keywords"), body, query);
    else if (method == "PUT")
        result = api.put(QStringLiteral("/ncc/keywords"), body, query);
    else
        result = api.delete_(QStringLiteral("/ncc/keywords"), query);
    QVERIFY(result);
    QCOMPARE(result->at("ok").get<bool>(), true);
    const FakeRequest request = server.lastRequest();
    QCOMPARE(request.method, method.toLatin1());
    QCOMPARE(request.target, QByteArray("/ncc/keywords?id=9"));
    QCOMPARE(request.body, method == "DELETE" ? QByteArray() : body);
}

// Each row fixes the reply, the value get must return and the exact diagnostics. The first rows
// show that any single JSON value counts as a result, not just an object or a list.
void TestRestApi::replies_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("expectedJson"); // empty: no value
    QTest::addColumn<QStringList>("diagnostics");
    const QStringList none;
    const QStringList failed = {"failed to request"};
    QTest::newRow("200 object") << FakeReply::json(R"({"a":1})") << R"({"a":1})" << none;
    QTest::newRow("200 empty list") << FakeReply::json("[]") << "[]" << none;
    QTest::newRow("200 scalar") << FakeReply::json("5") << "5" << none;
    // JSON null is a result: the optional is set and holds null, which differs from an empty
    // optional.
    QTest::newRow("200 null") << FakeReply::json("null") << "null" << none;
    QTest::newRow("200 string") << FakeReply::json(R"("x")") << R"("x")" << none;
    // Success is not limited to status 200. The lambda runs on the spot and exists only to change
    // one member of the reply.
    QTest::newRow("201 object") << [] {
        FakeReply r = FakeReply::json(R"({"b":2})");
        r.status = 201;
        return r;
    }() << R"({"b":2})" << none;
    // The status was fine and only parsing failed, so no status line is expected.
    QTest::newRow("200 HTML") << FakeReply::html("<html><body>hi</body></html>") << "" << failed;
    QTest::newRow("200 empty body") << FakeReply::json("") << "" << failed;
    QTest::newRow("200 cut-off JSON") << FakeReply::json(R"({"a":)") << "" << failed;
    // Text left over after a complete value makes the whole body invalid.
    QTest::newRow("200 two values") << FakeReply::json("1 2") << "" << failed;
    // The byte E9 opens a three-byte UTF-8 sequence, but the closing quote follows at once.
    QTest::newRow("200 invalid UTF-8 in a string") << FakeReply::json("[\"\xE9\"]") << "" << failed;
    // The body would parse, so the status alone decides.
    QTest::newRow("404") << FakeReply::withStatus(404, R"({"a":1})") << ""
                         << QStringList{"Http status: 404", "failed to request"};
    QTest::newRow("500") << FakeReply::withStatus(500, "oops") << ""
                         << QStringList{"Http status: 500", "failed to request"};
    QTest::newRow("599") << FakeReply::withStatus(599, "{}") << ""
                         << QStringList{"Http status: 599", "failed to request"};
    // The full body is 16 bytes long, so a cut at 5 falls well inside it.
    QTest::newRow("body cut off by the server") << [] {
        FakeReply r = FakeReply::json(R"({"a":1111111111})");
        r.cutAfter = 5;
        return r;
    }() << "" << failed;
}

void TestRestApi::replies()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, expectedJson);
    QFETCH(QStringList, diagnostics);
    FakeHttpServer server;
    server.setHandler(signedfake::signedHandler(kSecret, [reply](const FakeRequest &) { return reply; }));
    DiagnosticCapture capture;
    const auto result = connectorFor(testsupport::fakeSettings(server)).get(QStringLiteral("/keywordstool"));
    // Holds for the failing rows too: an error status such as 500 is not retried.
    QCOMPARE(server.requestCount(), 1);
    QCOMPARE(capture.lines(), diagnostics);
    // No JSON text is empty, so an empty string can stand for "no value" without clashing with a
    // real result.
    if (expectedJson.isEmpty()) {
        QVERIFY(!result);
    } else {
        QVERIFY(result);
        // Compares parsed values, so spacing and key order do not matter.
        QCOMPARE(*result, nlohmann::json::parse(expectedJson.toStdString()));
    }
}

void TestRestApi::closedPort()
{
    net::Settings settings;
    // The leading :: is needed: inside this class the bare name finds the test slot, which returns
    // nothing, and not the helper.
    settings.searchAdApiUrl = QStringLiteral("http://127.0.0.1:%1").arg(::closedPort());
    DiagnosticCapture capture;
    QVERIFY(!connectorFor(settings).get(QStringLiteral("/keywordstool")));
    QCOMPARE(capture.lines(), QStringList{"failed to request"});
}

void TestRestApi::noRedirectIsFollowed()
{
    FakeHttpServer server;
    FakeHttpServer other;
    // This server would answer properly, so a client that followed the redirect would return a
    // value and raise the count checked below.
    other.setReply("/keywordstool", FakeReply::json("{}"));
    server.setReply("/keywordstool", FakeReply::redirect(302, other.url("/keywordstool")));
    DiagnosticCapture capture;
    QVERIFY(!connectorFor(testsupport::fakeSettings(server)).get(QStringLiteral("/keywordstool")));
    QCOMPARE(server.requestCount(), 1);
    QCOMPARE(other.requestCount(), 0);
    // Unlike a 404, the 302 is reported without a status line.
    QCOMPARE(capture.lines(), QStringList{"failed to request"});
}

void TestRestApi::timeLimitEndsAsFailure()
{
    FakeHttpServer server;
    FakeReply slow = FakeReply::json("{}");
    // Ten times the limit of 300 ms set below, so the limit has to run out first even on a slow
    // machine.
    slow.delayMs = 3000;
    server.setReply("/keywordstool", slow);
    net::Settings settings = testsupport::fakeSettings(server);
    settings.totalTimeoutMs = 300;
    DiagnosticCapture capture;
    QVERIFY(!connectorFor(settings).get(QStringLiteral("/keywordstool")));
    QCOMPARE(capture.lines(), QStringList{"failed to request"});
}

void TestRestApi::lineBreakInKeyIsAnErrorBeforeSending()
{
    FakeHttpServer server;
    server.setReply("/keywordstool", FakeReply::json("{}"));
    const net::Settings settings = testsupport::fakeSettings(server);
    // The constructor accepts the key as it is; the error appears when get builds the headers,
    // hence the try block around that call.
    const RestApi api(settings.searchAdApiUrl, QStringLiteral("key\r\nX-Injected: 1"), QStringLiteral("s"),
                      QStringLiteral("1"), settings);
    DiagnosticCapture capture;
    try {
        api.get(QStringLiteral("/keywordstool"));
        QFAIL("no error");
    } catch (const std::invalid_argument &e) {
        // The message must not repeat the key's value. The search is case-sensitive, so naming the
        // header X-API-KEY would still pass.
        QVERIFY(!QByteArray(e.what()).contains("key"));
    }
    // The check happens before any connection, so the server sees nothing.
    QCOMPARE(server.requestCount(), 0);
    QCOMPARE(capture.lines(), QStringList());
}

void TestRestApi::tls_data()
{
    // Carried as int because the enum is not declared as a meta-type here; tls() casts it back.
    QTest::addColumn<int>("tls");
    QTest::addColumn<bool>("trustTestCa");
    QTest::addColumn<bool>("succeeds");
    QTest::newRow("test CA trusted") << int(FakeHttpServer::Tls::Trusted) << true << true;
    // Same server certificate as the row above. Only the missing CA differs, so that alone must
    // make the call fail.
    QTest::newRow("test CA not trusted") << int(FakeHttpServer::Tls::Trusted) << false << false;
    QTest::newRow("untrusted certificate") << int(FakeHttpServer::Tls::Untrusted) << true << false;
    QTest::newRow("wrong host name") << int(FakeHttpServer::Tls::WrongHost) << true << false;
}

void TestRestApi::tls()
{
    QFETCH(int, tls);
    QFETCH(bool, trustTestCa);
    QFETCH(bool, succeeds);
    FakeHttpServer server(static_cast<FakeHttpServer::Tls>(tls));
    server.setHandler(
        signedfake::signedHandler(kSecret, [](const FakeRequest &) { return FakeReply::json("[]"); }));
    net::Settings settings = testsupport::fakeSettings(server);
    // Guards the test itself: over plain HTTP the certificate rows would prove nothing.
    QVERIFY(settings.searchAdApiUrl.startsWith(QLatin1String("https://")));
    // fakeSettings supplies the CA file, so distrust is set up by taking it away again.
    if (!trustTestCa)
        settings.caFile.clear();
    DiagnosticCapture capture;
    const auto result =
        connectorFor(settings).get(QStringLiteral("/keywordstool"), {{"q", QStringLiteral("a b")}});
    QCOMPARE(result.has_value(), succeeds);
    if (succeeds) {
        QVERIFY(server.lastRequest().tls);
        QCOMPARE(server.lastRequest().target, QByteArray("/keywordstool?q=a+b"));
    } else {
        // A refused certificate looks the same to the caller as a closed port: no value and only
        // the general line.
        QCOMPARE(capture.lines(), QStringList{"failed to request"});
    }
}

// Runs with a QCoreApplication, so no display is needed. The moc include after it is required
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestRestApi)
#include "tst_restapi.moc"
