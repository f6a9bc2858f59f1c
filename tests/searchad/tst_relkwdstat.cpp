/*
 * Checks RelKwdStat from both ends: the request it sends, and the records it builds from the
 * reply. Tests that need an answer start a FakeHttpServer, give it a handler that verifies the
 * signature with kSecret, and call query or clientFor with settings pointing at that server. The
 * record tests skip the network and construct RelKwdStatObject straight from text or JSON. The
 * diagnostic sink is shared by the whole process, so a test that wants silence swaps it through a
 * scoped object.
 */
#include "searchad/API/RelKwdStat/RelKwdStat.h"
#include "support/SignedFake.h"
#include "support/FakeHttpServer.h"

#include <QtTest>

using searchad::RelKwdStat;
using searchad::RelKwdStatError;
using searchad::RelKwdStatObject;
using searchad::RelKwdStatObjectList;
using testsupport::FakeHttpServer;
using testsupport::FakeReply;
using testsupport::FakeRequest;

// Lets FakeReply travel in a QVariant, which addColumn and QFETCH rely on. The macro has to stand
// at global scope, ahead of its first use.
Q_DECLARE_METATYPE(FakeReply)

namespace {

// Client and fake server share this key. If the two sides differed, the signed handler would
// refuse the request and the tests would fail for the wrong reason.
const QByteArray kSecret = "keyword-secret";
// Two syllables, six UTF-8 bytes. requestShape expects the same bytes percent-encoded, as
// %EA%B5%AC%EA%B8%80.
const QString kHangul = QString::fromUtf8("\xEA\xB5\xAC\xEA\xB8\x80");

// Drops diagnostics while it lives. The destructor restores the earlier sink even when a failed
// QVERIFY returns early from the test.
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

// The address and the remaining options come from one settings object, so both describe the same
// server. fromLatin1 loses nothing because kSecret is plain ASCII.
RelKwdStat clientFor(const net::Settings &settings)
{
    return RelKwdStat(settings.searchAdApiUrl, QStringLiteral("license"), QString::fromLatin1(kSecret),
                      QStringLiteral("1234"), settings);
}

// The hint goes third and "1" last; the nullopt arguments stay out of the query, as the target
// checked in requestShape shows.
RelKwdStatObjectList query(const net::Settings &settings, const QString &hint)
{
    return clientFor(settings).get_rel_kwd_stat_list(std::nullopt, std::nullopt, hint, std::nullopt,
                                                     std::nullopt, QStringLiteral("1"));
}

// Tests whether a value is present, not what it is: a field holding 0 counts as filled. A field
// added to the record must be added here too, or recordEdges would not notice it.
bool allEmpty(const RelKwdStatObject &o)
{
    return !o.relKeyword && !o.monthlyPcQcCnt && !o.monthlyMobileQcCnt && !o.monthlyAvePcClkCnt &&
           !o.monthlyAveMobileClkCnt && !o.monthlyAvePcCtr && !o.monthlyAveMobileCtr && !o.plAvgDepth &&
           !o.compIdx;
}

} // namespace

class TestRelKwdStat : public QObject
{
    Q_OBJECT

private slots:
    void requestShape();
    void oneRowKeptRaw();
    void rowsInOrder();
    void emptyKeywordListIsNoError();
    void failuresAreErrors_data();
    void failuresAreErrors();
    void unreachableIsAnError();
    void recordFromTextEqualsRecordFromMap();
    void recordEdges();
};

void TestRelKwdStat::requestShape()
{
    FakeHttpServer server;
    // An empty list is a valid answer, so this test can fail only over the request.
    server.setHandler(signedfake::signedHandler(
        kSecret, [](const FakeRequest &) { return FakeReply::json(R"({"keywordList":[]})"); }));
    QuietDiagnostics quiet;
    QVERIFY(query(testsupport::fakeSettings(server), kHangul + " a").empty());
    // One call makes one request, so lastRequest below is certain to be the one query sent.
    QCOMPARE(server.requestCount(), 1);
    const FakeRequest request = server.lastRequest();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.target, QByteArray("/keywordstool?hintKeywords=%EA%B5%AC%EA%B8%80+a&showDetail=1"));
    QCOMPARE(request.header("X-API-KEY"), QByteArray("license"));
    QCOMPARE(request.header("X-Customer"), QByteArray("1234"));

    // Nothing set: the map still has six entries, so the address ends in a bare "?".
    QVERIFY(clientFor(testsupport::fakeSettings(server)).get_rel_kwd_stat_list().empty());
    QCOMPARE(server.lastRequest().target, QByteArray("/keywordstool?"));
}

void TestRelKwdStat::oneRowKeptRaw()
{
    FakeHttpServer server;
    server.setHandler(signedfake::signedHandler(kSecret, [](const FakeRequest &) {
        return FakeReply::json(
            R"({"keywordList":[{"relKeyword":"구글","monthlyPcQcCnt":350,"monthlyMobileQcCnt":"< 10","extra":1}]})");
    }));
    const RelKwdStatObjectList rows = query(testsupport::fakeSettings(server), kHangul);
    QCOMPARE(rows.size(), size_t(1));
    const RelKwdStatObject &row = rows.front();
    QVERIFY(row.relKeyword && row.relKeyword->is_string());
    QCOMPARE(QString::fromStdString(row.relKeyword->get<std::string>()), kHangul);
    // The type is checked before get, because get<int> would also accept 350.0. Counts may arrive
    // as a number or as text such as "< 10", and each keeps its form.
    QVERIFY(row.monthlyPcQcCnt && row.monthlyPcQcCnt->is_number_integer());
    QCOMPARE(row.monthlyPcQcCnt->get<int>(), 350);
    QVERIFY(row.monthlyMobileQcCnt && row.monthlyMobileQcCnt->is_string());
    QCOMPARE(row.monthlyMobileQcCnt->get<std::string>(), std::string("< 10"));
    // Keys absent from the row leave their fields unset, and the unknown key "extra" does no harm.
    QVERIFY(!row.monthlyAvePcClkCnt && !row.monthlyAveMobileClkCnt && !row.monthlyAvePcCtr &&
            !row.monthlyAveMobileCtr && !row.plAvgDepth && !row.compIdx);
}

void TestRelKwdStat::rowsInOrder()
{
    FakeHttpServer server;
    server.setHandler(signedfake::signedHandler(kSecret, [](const FakeRequest &) {
        return FakeReply::json(
            R"({"keywordList":[{"relKeyword":"a"},{"relKeyword":"b"},{"relKeyword":"c"}]})");
    }));
    const RelKwdStatObjectList rows = query(testsupport::fakeSettings(server), QStringLiteral("a"));
    // Checked first, since a failed QCOMPARE returns before the indexing below can run past the
    // end.
    QCOMPARE(rows.size(), size_t(3));
    QCOMPARE(rows[0].relKeyword->get<std::string>(), std::string("a"));
    QCOMPARE(rows[1].relKeyword->get<std::string>(), std::string("b"));
    QCOMPARE(rows[2].relKeyword->get<std::string>(), std::string("c"));
}

void TestRelKwdStat::emptyKeywordListIsNoError()
{
    FakeHttpServer server;
    server.setHandler(signedfake::signedHandler(
        kSecret, [](const FakeRequest &) { return FakeReply::json(R"({"keywordList":[],"other":1})"); }));
    QVERIFY(query(testsupport::fakeSettings(server), QStringLiteral("a")).empty());
}

void TestRelKwdStat::failuresAreErrors_data()
{
    QTest::addColumn<FakeReply>("reply");
    // The body is a valid empty result, so the status alone must cause the error.
    QTest::newRow("403") << FakeReply::withStatus(403, R"({"keywordList":[]})");
    QTest::newRow("no keywordList") << FakeReply::json("{}");
    QTest::newRow("keywordList not a list") << FakeReply::json(R"({"keywordList":5})");
    QTest::newRow("keywordList null") << FakeReply::json(R"({"keywordList":null})");
    QTest::newRow("body null") << FakeReply::json("null");
    QTest::newRow("body a list") << FakeReply::json("[]");
    QTest::newRow("HTML") << FakeReply::html("<html></html>");
    QTest::newRow("row not an object") << FakeReply::json(R"({"keywordList":[5]})");
    // A row may also be a string holding an object's text; here that text does not parse.
    QTest::newRow("row text not JSON") << FakeReply::json(R"({"keywordList":["{nope"]})");
    // Outside data is never copied and never nested past the bound: these ran a worker out of
    // stack when the reply and its row values were copied.
    const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
    QTest::newRow("reply nested 100,000 deep") << FakeReply::json(deep);
    QTest::newRow("row value nested 100,000 deep")
        << FakeReply::json(R"({"keywordList":[{"relKeyword":"a","monthlyPcQcCnt":)" + deep + "}]}");
    // The reply itself is shallow, since the row is just a string. Its 64 brackets inside an
    // object make 65 levels, which appear only when the row text is parsed, so the bound must hold
    // there too.
    QTest::newRow("row text nested past the bound") << FakeReply::json(
        R"({"keywordList":["{\"relKeyword\":)" + QByteArray(64, '[') + "1" + QByteArray(64, ']') + R"(}"]})");
}

void TestRelKwdStat::failuresAreErrors()
{
    QFETCH(FakeReply, reply);
    FakeHttpServer server;
    server.setHandler(signedfake::signedHandler(kSecret, [reply](const FakeRequest &) { return reply; }));
    QuietDiagnostics quiet;
    QVERIFY_EXCEPTION_THROWN(query(testsupport::fakeSettings(server), QStringLiteral("a")), RelKwdStatError);
    // The server was reached, and a bad answer is not asked for again.
    QCOMPARE(server.requestCount(), 1);
}

void TestRelKwdStat::unreachableIsAnError()
{
    quint16 port = 0;
    {
        // Destroyed at the end of this block, which leaves a port number that nothing listens on.
        FakeHttpServer gone;
        port = gone.port();
    }
    net::Settings settings;
    settings.searchAdApiUrl = QStringLiteral("http://127.0.0.1:%1").arg(port);
    QuietDiagnostics quiet;
    QVERIFY_EXCEPTION_THROWN(query(settings, QStringLiteral("a")), RelKwdStatError);
}

void TestRelKwdStat::recordFromTextEqualsRecordFromMap()
{
    const QString text = QString::fromUtf8(
        R"({"relKeyword":"구글","monthlyPcQcCnt":350,"monthlyMobileQcCnt":"< 10","monthlyAvePcClkCnt":1.5,)"
        R"("monthlyAveMobileClkCnt":0,"monthlyAvePcCtr":0.12,"monthlyAveMobileCtr":null,"plAvgDepth":15,)"
        R"("compIdx":"높음"})");
    const RelKwdStatObject fromText(text);
    const RelKwdStatObject fromMap(nlohmann::json::parse(text.toStdString()));
    // Constructing json from a std::string gives a JSON string and parses nothing, so this takes
    // the path of a row delivered as text.
    const RelKwdStatObject fromJsonString(nlohmann::json(text.toStdString()));
    QVERIFY(fromText == fromMap);
    QVERIFY(fromJsonString == fromMap);
    QCOMPARE(fromMap.monthlyAvePcClkCnt->get<double>(), 1.5);
    QVERIFY(!fromMap.monthlyAveMobileCtr); // null is no value
    QCOMPARE(QString::fromStdString(fromMap.compIdx->get<std::string>()), QString::fromUtf8("높음"));
}

void TestRelKwdStat::recordEdges()
{
    QVERIFY(allEmpty(RelKwdStatObject(nlohmann::json::object())));
    QVERIFY(allEmpty(RelKwdStatObject(QStringLiteral("{}"))));
    QVERIFY_EXCEPTION_THROWN(RelKwdStatObject(QStringLiteral("{nope")), RelKwdStatError);
    // Valid JSON, but a record needs an object.
    QVERIFY_EXCEPTION_THROWN(RelKwdStatObject(QStringLiteral("[1]")), RelKwdStatError);
    QVERIFY_EXCEPTION_THROWN(RelKwdStatObject(nlohmann::json(5)), RelKwdStatError);
    // A nested value stays as it is.
    const RelKwdStatObject nested(nlohmann::json::parse(R"({"plAvgDepth":{"a":[1,2]}})"));
    QCOMPARE(*nested.plAvgDepth, nlohmann::json::parse(R"({"a":[1,2]})"));
    // Taken over from a row given as a value; a row given by reference is left as it was.
    nlohmann::json row = nlohmann::json::parse(R"({"relKeyword":"a","compIdx":[1,[2]]})");
    // This must come before the move below, which leaves row unusable for comparison.
    const RelKwdStatObject copied(row);
    QCOMPARE(row["compIdx"], nlohmann::json::parse("[1,[2]]"));
    const RelKwdStatObject moved(std::move(row));
    QVERIFY(copied == moved);
    QCOMPARE(*moved.compIdx, nlohmann::json::parse("[1,[2]]"));
}

QTEST_GUILESS_MAIN(TestRelKwdStat)
#include "tst_relkwdstat.moc"
