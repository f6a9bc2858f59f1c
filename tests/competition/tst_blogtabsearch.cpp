/*
 * Calls competition::searchBlogTab against a fake HTTPS server and checks both directions: the
 * request the server recorded and the text handed back to the caller. query() and headers() share
 * the server and settings that initTestCase() builds, so each clears the recorded requests before
 * its call. The remaining tests vary the reply, the status or the certificate, and so start a
 * server of their own and leave the shared page as it is. Settings made from a server are what
 * lead a call to it, so the server has to exist first.
 */
#include "competition/BlogTabSearch.h"
#include "support/FakeHttpServer.h"

#include <QTextCodec>
#include <QtTest>

using testsupport::FakeHttpServer;
using testsupport::FakeReply;

// Qt Test runs the slots in declaration order and calls a slot ending in _data first, to fill the
// rows that its partner then runs through one by one with QFETCH.
class TestBlogTabSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void query_data();
    void query();
    void headers();
    void statusIgnored();
    void redirectFollowed();
    void charsetOfReply_data();
    void charsetOfReply();
    void undeclaredCharsetReadsWholeBody_data();
    void undeclaredCharsetReadsWholeBody();
    void failedTransferThrows_data();
    void failedTransferThrows();

private:
    std::unique_ptr<FakeHttpServer> m_server;
    net::Settings m_settings;
};

void TestBlogTabSearch::initTestCase()
{
    // This order matters: fakeSettings() needs a live server, and both members then serve the
    // whole class. The reply set last is the page that query() expects back.
    m_server = std::make_unique<FakeHttpServer>(FakeHttpServer::Tls::Trusted);
    m_settings = testsupport::fakeSettings(*m_server);
    m_server->setReply("/search.naver", FakeReply::html("<html>ok</html>"));
}

void TestBlogTabSearch::query_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QByteArray>("expected");
    // A blank goes out as + and each Hangul syllable as its three UTF-8 bytes, so 강 becomes
    // %EA%B0%95.
    QTest::newRow("blank inside")
        << QString::fromUtf8("강남 맛집")
        << QByteArray("ssc=tab.blog.all&sm=tab_jum&query=%EA%B0%95%EB%82%A8+%EB%A7%9B%EC%A7%91");
    // Left as they are, & and = would split the value into further parameters, and + would read
    // back as a blank; hence + goes out as %2B.
    QTest::newRow("reserved characters")
        << "a&b=c/d+e" << QByteArray("ssc=tab.blog.all&sm=tab_jum&query=a%26b%3Dc%2Fd%2Be");
    // The keyword is not trimmed: each outer blank gets a + of its own.
    QTest::newRow("blanks at the ends")
        << QString::fromUtf8(" 맛집 ")
        << QByteArray("ssc=tab.blog.all&sm=tab_jum&query=+%EB%A7%9B%EC%A7%91+");
    QTest::newRow("only blanks") << "   " << QByteArray("ssc=tab.blog.all&sm=tab_jum&query=+++");
    QTest::newRow("kept characters") << "Az09-._~"
                                     << QByteArray("ssc=tab.blog.all&sm=tab_jum&query=Az09-._~");
    // An empty keyword is still sent, as query= with nothing after it; refusing it is left to the
    // caller.
    QTest::newRow("empty") << "" << QByteArray("ssc=tab.blog.all&sm=tab_jum&query=");
}

void TestBlogTabSearch::query()
{
    QFETCH(QString, keyword);
    QFETCH(QByteArray, expected);
    // Without this, a row whose call sent nothing could pass on the request left by the row
    // before.
    m_server->clearRequests();
    QCOMPARE(competition::searchBlogTab(keyword, m_settings), QStringLiteral("<html>ok</html>"));
    const testsupport::FakeRequest r = m_server->lastRequest();
    QVERIFY(r.tls);
    QCOMPARE(r.method, QByteArray("GET"));
    QCOMPARE(r.path, QByteArray("/search.naver"));
    QCOMPARE(r.query, expected);
    // The request names the public host although the fake server answers it.
    QCOMPARE(r.header("Host"), QByteArray("search.naver.com"));
}

void TestBlogTabSearch::headers()
{
    m_server->clearRequests();
    competition::searchBlogTab(QStringLiteral("x"), m_settings);
    net::HeaderList received;
    for (const auto &h : m_server->lastRequest().headers) {
        const QByteArray name = h.first.toLower();
        // These three are kept out of the comparison; Host is checked in query(). The lowered name
        // serves this filter only, and the pair is stored as received, so the case of the names is
        // compared too.
        if (name != "host" && name != "accept-encoding" && name != "connection")
            received.append(h);
    }
    // Written out here rather than taken from the code's own table.
    const net::HeaderList expected = {
        {"authority", "search.naver.com"},
        {"accept",
         "text/html,application/xhtml+xml,application/xml;q=0.9,image/avif,image/webp,image/apng,*/*;q=0.8,"
         "application/signed-exchange;v=b3;q=0.7"},
        {"accept-language", "ko,en-US;q=0.9,en;q=0.8,ru;q=0.7,zh-CN;q=0.6,zh;q=0.5"},
        {"cache-control", "no-cache"},
        {"pragma", "no-cache"},
        {"referer", "https://search.naver.com/search.naver?ssc=tab.nx.all&where=nexearch&sm=tab_jum"},
        {"sec-ch-ua", R"("Not A(Brand";v="99", "Google Chrome";v="121", "Chromium";v="121")"},
        {"sec-ch-ua-arch", R"("x86")"},
        {"sec-ch-ua-bitness", R"("64")"},
        {"sec-ch-ua-full-version-list",
         R"("Not A(Brand";v="99.0.0.0", "Google Chrome";v="121.0.6167.161", "Chromium";v="121.0.6167.161")"},
        {"sec-ch-ua-mobile", "?0"},
        {"sec-ch-ua-model", R"("")"},
        {"sec-ch-ua-platform", R"("Windows")"},
        {"sec-ch-ua-platform-version", R"("10.0.0")"},
        {"sec-ch-ua-wow64", "?0"},
        {"sec-fetch-dest", "document"},
        {"sec-fetch-mode", "navigate"},
        {"sec-fetch-site", "same-origin"},
        {"sec-fetch-user", "?1"},
        {"upgrade-insecure-requests", "1"},
        {"user-agent", "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                       "Chrome/121.0.0.0 Safari/537.36"},
    };
    // Comparing whole lists makes the order count: a missing, added, changed or moved header
    // fails.
    QCOMPARE(received, expected);
}

void TestBlogTabSearch::statusIgnored()
{
    FakeHttpServer server(FakeHttpServer::Tls::Trusted);
    const net::Settings s = testsupport::fakeSettings(server);
    // An HTTP error status is not a failure here: the body of the 404 comes back like that of a
    // normal page.
    server.setReply("/search.naver", FakeReply::withStatus(404, "<p>not here</p>"));
    QCOMPARE(competition::searchBlogTab(QStringLiteral("a"), s), QStringLiteral("<p>not here</p>"));
    server.setReply("/search.naver", FakeReply::withStatus(500, ""));
    // An empty body gives empty text and no exception. Qt treats a null and an empty QString as
    // equal, so either one passes.
    QCOMPARE(competition::searchBlogTab(QStringLiteral("a"), s), QString());
}

void TestBlogTabSearch::redirectFollowed()
{
    FakeHttpServer server(FakeHttpServer::Tls::Trusted);
    const net::Settings s = testsupport::fakeSettings(server);
    server.setReply("/search.naver", FakeReply::redirect(302, "https://search.naver.com/final"));
    server.setReply("/final", FakeReply::html("final page"));
    QCOMPARE(competition::searchBlogTab(QStringLiteral("a"), s), QStringLiteral("final page"));
    // One request for /search.naver and one for /final: both hops reached this server.
    QCOMPARE(server.requestCount(), 2);
}

void TestBlogTabSearch::charsetOfReply_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("codec");
    QTest::newRow("euc-kr") << QByteArray("text/html; charset=euc-kr") << QByteArray("EUC-KR");
    // The parameter name and its value are matched without regard to case, and the quotes are not
    // part of the charset name.
    QTest::newRow("quoted, upper case") << QByteArray("text/html;Charset=\"EUC-KR\"") << QByteArray("EUC-KR");
    QTest::newRow("utf-8") << QByteArray("text/html; charset=utf-8") << QByteArray("UTF-8");
    QTest::newRow("undeclared: UTF-8") << QByteArray("text/html") << QByteArray("UTF-8");
    QTest::newRow("unknown charset: UTF-8") << QByteArray("text/html; charset=x-none") << QByteArray("UTF-8");
}

void TestBlogTabSearch::charsetOfReply()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, codec);
    const QString page = QString::fromUtf8("<p>강남 맛집</p>");
    FakeHttpServer server(FakeHttpServer::Tls::Trusted);
    const net::Settings s = testsupport::fakeSettings(server);
    // The same page is encoded with the row's codec, so one expected text serves each row and a
    // wrong decoder would garble the Hangul. The codec name must be one Qt knows, since
    // codecForName() returns null for others.
    server.setReply("/search.naver",
                    FakeReply::text(QTextCodec::codecForName(codec)->fromUnicode(page), contentType));
    QCOMPARE(competition::searchBlogTab(QStringLiteral("a"), s), page);
}

// Without a charset it knows, the body is read as UTF-8 from its first byte to its last.
void TestBlogTabSearch::undeclaredCharsetReadsWholeBody_data()
{
    QTest::addColumn<QByteArray>("contentType"); // "-": no Content-Type at all
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    // The NUL is added as a single char because a plain literal would end at it when turned into a
    // QByteArray. It stands before the Hangul paragraph, so a reader that stopped there would lose
    // that text.
    const QByteArray nulScript = QByteArray("<script>var s = '") + '\0' + "';</script><p>" +
                                 QString::fromUtf8("강남").toUtf8() + "</p>";
    const QString nulText = QStringLiteral("<script>var s = '") + QChar(0) +
                            QStringLiteral("';</script><p>") + QString::fromUtf8("강남") +
                            QStringLiteral("</p>");
    QTest::newRow("no charset, NUL in a script") << QByteArray("text/html") << nulScript << nulText;
    QTest::newRow("unknown charset, NUL in a script")
        << QByteArray("text/html; charset=x-unheard-of") << nulScript << nulText;
    QTest::newRow("no Content-Type, NUL in a script") << QByteArray("-") << nulScript << nulText;
    QTest::newRow("byte-order mark dropped")
        << QByteArray("text/html") << QByteArray("\xEF\xBB\xBF<p>a</p>") << QStringLiteral("<p>a</p>");
    // 0xFF and 0xC0 never occur in valid UTF-8, and each gives one U+FFFD. The literal is split
    // because b would otherwise be taken as part of the hex escape.
    QTest::newRow("bad bytes read as replacement characters") << QByteArray("text/html")
                                                              << QByteArray("<p>a\xFF\xC0"
                                                                            "b</p>")
                                                              << QStringLiteral("<p>a\uFFFD\uFFFDb</p>");
}

void TestBlogTabSearch::undeclaredCharsetReadsWholeBody()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    FakeHttpServer server(FakeHttpServer::Tls::Trusted);
    const net::Settings s = testsupport::fakeSettings(server);
    FakeReply reply = FakeReply::text(body, contentType);
    // The marker must not go out as a type, so the headers that text() made are dropped before the
    // reply is set.
    if (contentType == "-")
        reply.headers.clear();
    server.setReply("/search.naver", reply);
    QCOMPARE(competition::searchBlogTab(QStringLiteral("a"), s), text);
}

void TestBlogTabSearch::failedTransferThrows_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("cut-off body") << 0;
    QTest::newRow("untrusted certificate") << 1;
    QTest::newRow("nobody listening") << 2;
}

void TestBlogTabSearch::failedTransferThrows()
{
    QFETCH(int, mode);
    auto server = std::make_unique<FakeHttpServer>(mode == 1 ? FakeHttpServer::Tls::Untrusted
                                                             : FakeHttpServer::Tls::Trusted);
    // Taken while the server is alive, so that in mode 2 the settings still lead to the place
    // where it used to listen.
    net::Settings s = testsupport::fakeSettings(*server);
    // The body has 5000 bytes but is cut after 100, so the client sees the transfer end early.
    FakeReply cut = FakeReply::html(QByteArray(5000, 'x'));
    cut.cutAfter = 100;
    server->setReply("/search.naver", cut);
    // Mode 1 gets a complete reply, which leaves the certificate as the only cause for the error.
    if (mode == 1)
        server->setReply("/search.naver", FakeReply::html("never trusted"));
    if (mode == 2)
        server.reset();
    // Failed transfers throw, unlike the 404 and 500 in statusIgnored(), which arrive whole and
    // return their body.
    QVERIFY_EXCEPTION_THROWN(competition::searchBlogTab(QStringLiteral("a"), s), net::HttpError);
}

QTEST_MAIN(TestBlogTabSearch)
#include "tst_blogtabsearch.moc"
