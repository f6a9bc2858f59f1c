/*
 * Runs the post measurement end to end against a fake HTTP server and checks both what it returns
 * and which requests it sends. A test fills a table of replies keyed by request target, calls
 * measurePost with settings made from that server, and then reads the request log. On the normal
 * road the order is post page, inner page, visitor counter; when the inner page has an empty
 * og:url, the page behind its mainFrame is fetched before the counter. The request count therefore
 * shows how far a failed measurement got. The linkRules rows call the address checks directly,
 * without a server.
 */
#include "competition/CompetitionTexts.h"
#include "competition/PostFetch.h"
#include "net/Links.h"
#include "support/FakeHttpServer.h"

#include <QFile>
#include <QMap>
#include <QMutex>
#include <QtTest>

using competition::PostMetrics;
using testsupport::FakeHttpServer;
using testsupport::FakeReply;
using testsupport::FakeRequest;

namespace {

const QString kNo = competition::texts::unreadable;

// Ends the whole test program when the file can't be opened. An empty page instead would let the
// rows that expect no result pass for the wrong reason.
QByteArray fixture(const QString &name)
{
    QFile f(QStringLiteral(TESSARO_TEST_DATA "/competition/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

// The blog service as a table of request targets; anything else is 404.
class FakeBlog
{
public:
    FakeBlog() : server(FakeHttpServer::Tls::Trusted), settings(testsupport::fakeSettings(server))
    {
        // The handler and page() take the same lock, so a lookup can't meet a half-finished
        // insert, whichever thread the handler runs on.
        server.setHandler([this](const FakeRequest &r) {
            QMutexLocker lock(&mutex);
            // The host must match exactly, without a port. A request for the mobile host is thus
            // answered with 404, yet it still appears in the request count.
            if (r.header("Host") != "blog.naver.com")
                return FakeReply::withStatus(404, "wrong host");
            // The key is the whole target with its query, byte for byte. The inner page of beta
            // and kFallback differ only by "&redirect=Dlog" and are two separate entries.
            return pages.value(r.target, FakeReply::withStatus(404, "<html>no such page</html>"));
        });
    }
    void page(const QByteArray &target, const FakeReply &reply)
    {
        QMutexLocker lock(&mutex);
        // Inserting replaces an earlier reply for the same target. noResult() relies on this when
        // it puts a cut-off page in place of the whole one.
        pages.insert(target, reply);
    }
    void page(const QByteArray &target, const QString &fixtureName)
    {
        page(target, FakeReply::html(fixture(fixtureName)));
    }
    // Request targets in the order of the server's log, so a comparison with a list checks the
    // sequence as well as the set.
    QList<QByteArray> targets() const
    {
        QList<QByteArray> out;
        for (const FakeRequest &r : server.requests())
            out << r.target;
        return out;
    }

    // The order of these members matters. The settings are built from the server, so they come
    // after it; the mutex and the table come before it, so they outlive the server whose handler
    // uses them.
    QMutex mutex;
    QMap<QByteArray, FakeReply> pages;
    FakeHttpServer server;
    net::Settings settings;
};

// The second request of normalRoad(), the one the frame in post_page.html has to lead to.
// noResult() swaps the reply under this target to break the measurement at that point.
const QByteArray kInner = "/PostView.naver?blogId=alpha&logNo=101";
const QByteArray kFallback = "/PostView.naver?blogId=beta&logNo=202&redirect=Dlog";

} // namespace

class TestPostFetch : public QObject
{
    Q_OBJECT

private slots:
    void normalRoad();
    void fallbackRoad();
    void mainFrameSrcWithBlogAddress();
    void postWithoutMetrics();
    void noResult_data();
    void noResult();
    void srcMustStayOnTheBlogHost_data();
    void srcMustStayOnTheBlogHost();
    void linkRules_data();
    void linkRules();
    void postAddressMustBeOnTheBlogService_data();
    void postAddressMustBeOnTheBlogService();
};

void TestPostFetch::normalRoad()
{
    FakeBlog blog;
    blog.page("/alpha/101", "post_page.html");
    blog.page(kInner, "inner_og.html");
    blog.page("/NVisitorgp4Ajax.nhn?blogId=alpha", "visitors_alpha.xml");

    const std::optional<PostMetrics> m = competition::measurePost(
        QStringLiteral("https://blog.naver.com/alpha/101"), QString::fromUtf8("맛집"), blog.settings);
    QVERIFY(m);
    // The values are date, letters, images, videos, keyword hits and visitor average, in that
    // order.
    QCOMPARE(m->values(), (QStringList{"2020. 1. 1. 00:00", "17", "2", "2", "3", "20"}));
    // The visitor address needs the blog id, which comes from the canonical address in the inner
    // page. That is why the counter is asked last.
    QCOMPARE(blog.targets(), (QList<QByteArray>{"/alpha/101", kInner, "/NVisitorgp4Ajax.nhn?blogId=alpha"}));
    // Requests without a header set of their own send none of the browser headers.
    for (const FakeRequest &r : blog.server.requests()) {
        QVERIFY(!r.hasHeader("authority"));
        QVERIFY(!r.hasHeader("user-agent"));
        QVERIFY(r.tls);
    }
}

void TestPostFetch::fallbackRoad()
{
    FakeBlog blog;
    // The src is written with "&amp;", as HTML requires. It has to be decoded to "&" before the
    // request, or the target would miss the table entry below and get a 404.
    blog.page("/beta/202",
              FakeReply::html("<iframe src=\"/PostView.naver?blogId=beta&amp;logNo=202\"></iframe>"));
    blog.page("/PostView.naver?blogId=beta&logNo=202", "inner_fallback.html");
    blog.page(kFallback, "fallback.html");
    blog.page("/NVisitorgp4Ajax.nhn?blogId=beta", "visitors_alpha.xml");

    const std::optional<PostMetrics> m = competition::measurePost(
        QStringLiteral("https://blog.naver.com/beta/202"), QString::fromUtf8("맛집"), blog.settings);
    QVERIFY(m);
    QCOMPARE(m->values(), (QStringList{QString::fromUtf8("3시간 전"), "11", "3", "0", "1", "20"}));
    QCOMPARE(blog.targets(), (QList<QByteArray>{"/beta/202", "/PostView.naver?blogId=beta&logNo=202",
                                                kFallback, "/NVisitorgp4Ajax.nhn?blogId=beta"}));

    // The fallback request carries exactly the 14 headers, in order, and no query of its own.
    const FakeRequest fallback = blog.server.requests().at(2);
    // Index 2 is the fallback page, after the post page and the inner page. Host, Accept-Encoding
    // and Connection are left out because they are not part of the expected set. The name is
    // lowered just for that test; the pair is kept as received.
    net::HeaderList received;
    for (const auto &h : fallback.headers) {
        const QByteArray name = h.first.toLower();
        if (name != "host" && name != "accept-encoding" && name != "connection")
            received.append(h);
    }
    // Lists are compared element by element, so a missing, extra, repeated or moved header fails,
    // as does a changed value.
    const net::HeaderList expected = {
        {"authority", "blog.naver.com"},
        {"accept",
         "text/html,application/xhtml+xml,application/xml;q=0.9,image/avif,image/webp,image/apng,*/*;q=0.8,"
         "application/signed-exchange;v=b3;q=0.7"},
        {"accept-language", "ko,en-US;q=0.9,en;q=0.8,ru;q=0.7,zh-CN;q=0.6,zh;q=0.5"},
        {"cache-control", "no-cache"},
        {"pragma", "no-cache"},
        {"sec-ch-ua", R"("Not A(Brand";v="99", "Google Chrome";v="121", "Chromium";v="121")"},
        {"sec-ch-ua-mobile", "?0"},
        {"sec-ch-ua-platform", R"("Windows")"},
        {"sec-fetch-dest", "document"},
        {"sec-fetch-mode", "navigate"},
        {"sec-fetch-site", "same-origin"},
        {"sec-fetch-user", "?1"},
        {"upgrade-insecure-requests", "1"},
        {"user-agent", "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                       "Chrome/121.0.0.0 Safari/537.36"},
    };
    QCOMPARE(received, expected);
    QCOMPARE(fallback.query, QByteArray("blogId=beta&logNo=202&redirect=Dlog"));
}

void TestPostFetch::mainFrameSrcWithBlogAddress()
{
    // The mainFrame src already begins with the blog address. The third request must be "/fb?x=1",
    // which shows that the address isn't put in front a second time. The empty og:url is what
    // sends the measurement down this road.
    FakeBlog blog;
    blog.page("/p", FakeReply::html("<iframe src='/inner'></iframe>"));
    blog.page("/inner",
              FakeReply::html("<meta property='og:url' content=''>"
                              "<iframe id='mainFrame' src='https://blog.naver.com/fb?x=1'></iframe>"));
    blog.page("/fb?x=1", "fallback.html");
    blog.page("/NVisitorgp4Ajax.nhn?blogId=beta", "visitors_alpha.xml");
    QVERIFY(competition::measurePost(QStringLiteral("https://blog.naver.com/p"), QStringLiteral("x"),
                                     blog.settings));
    QCOMPARE(blog.targets().at(2), QByteArray("/fb?x=1"));
}

void TestPostFetch::postWithoutMetrics()
{
    FakeBlog blog;
    blog.page("/gamma/303", FakeReply::html("<iframe src='/inner-gamma'></iframe>"));
    blog.page("/inner-gamma", "inner_no_metrics.html");
    // The visitor counter answers with an error page: no entries.
    const std::optional<PostMetrics> m = competition::measurePost(
        QStringLiteral("https://blog.naver.com/gamma/303"), QString::fromUtf8("맛집"), blog.settings);
    QVERIFY(m);
    // A post with nothing to read still gives a result, with the "unreadable" text in the places
    // that failed. The video count is "0" instead, because it is taken from the page and needs no
    // body container.
    QCOMPARE(m->values(), (QStringList{kNo, kNo, kNo, "0", kNo, kNo}));
}

void TestPostFetch::noResult_data()
{
    // The requests column tells where the measurement stopped: 2 means after the post page and the
    // inner page, 3 means that the fallback page or the visitor counter was asked too.
    QTest::addColumn<QString>("inner");       // the inner page ("" : the normal fixture)
    QTest::addColumn<QByteArray>("visitors"); // the visitor reply ("" : the normal fixture)
    QTest::addColumn<bool>("cutInner");
    QTest::addColumn<int>("requests");
    QTest::newRow("no og:url meta, no fallback tried")
        << "<meta property='og:title' content='x'><iframe id='mainFrame' src='/fb'></iframe>" << QByteArray()
        << false << 2;
    // A missing content attribute is not the same as an empty one. Only the empty one leads on to
    // the fallback page.
    QTest::newRow("og:url without content") << "<meta property='og:url'>" << QByteArray() << false << 2;
    QTest::newRow("empty og:url and no mainFrame")
        << "<meta property='og:url' content=''><iframe src='/fb'></iframe>" << QByteArray() << false << 2;
    QTest::newRow("empty og:url, fallback without plugin anchor")
        << "<meta property='og:url' content=''><iframe id='mainFrame' src='/empty'></iframe>" << QByteArray()
        << false << 3;
    QTest::newRow("canonical without a slash")
        << "<meta property='og:url' content='https://blog.naver.com'>" << QByteArray() << false << 2;
    // A bad number in the counter reply loses the whole result, whereas the error page in
    // postWithoutMetrics() costs just the average.
    QTest::newRow("visitor entry not a number") << QString() << fixture("visitors_bad.xml") << false << 3;
    QTest::newRow("inner page transfer cut off") << QString() << QByteArray() << true << 2;
}

void TestPostFetch::noResult()
{
    QFETCH(QString, inner);
    QFETCH(QByteArray, visitors);
    QFETCH(bool, cutInner);
    QFETCH(int, requests);
    FakeBlog blog;
    blog.page("/alpha/101", "post_page.html");
    if (inner.isEmpty())
        blog.page(kInner, "inner_og.html");
    else
        blog.page(kInner, FakeReply::html(inner.toUtf8()));
    // This replaces the full page registered above. A transfer that breaks off must end the
    // measurement and not be read as a short page.
    if (cutInner) {
        FakeReply cut = FakeReply::html(fixture("inner_og.html"));
        cut.cutAfter = 50;
        blog.page(kInner, cut);
    }
    // The anchor has the expected class but no address in it, so there is no blog id and the
    // counter is not asked.
    blog.page("/empty", FakeReply::html("<a class='naver-splugin'>no address</a>"));
    blog.page("/NVisitorgp4Ajax.nhn?blogId=alpha", visitors.isEmpty()
                                                       ? FakeReply::html(fixture("visitors_alpha.xml"))
                                                       : FakeReply::html(visitors));
    QVERIFY(!competition::measurePost(QStringLiteral("https://blog.naver.com/alpha/101"), QStringLiteral("x"),
                                      blog.settings));
    QCOMPARE(blog.server.requestCount(), requests);
}

void TestPostFetch::srcMustStayOnTheBlogHost_data()
{
    QTest::addColumn<QString>("postUrl");
    QTest::addColumn<QString>("src");
    QTest::addColumn<int>("requests");
    QTest::newRow("user-info trick") << "https://blog.naver.com/p"
                                     << "@cafe.naver.com/x" << 1;
    QTest::newRow("longer host name") << "https://blog.naver.com/p"
                                      << ".cafe.naver.com/x" << 1;
    // A full blog address is refused here, although mainFrameSrcWithBlogAddress() shows that the
    // mainFrame of the inner page may hold one.
    QTest::newRow("whole address behind the blog address") << "https://blog.naver.com/p"
                                                           << "https://blog.naver.com/x" << 1;
    QTest::newRow("port") << "https://blog.naver.com/p"
                          << ":8443/x" << 1;
    QTest::newRow("no src attribute") << "https://blog.naver.com/p" << QString() << 1;
    QTest::newRow("a local file as the post address") << "file:///etc/hostname"
                                                      << "/x" << 0;
}

void TestPostFetch::srcMustStayOnTheBlogHost()
{
    QFETCH(QString, postUrl);
    QFETCH(QString, src);
    QFETCH(int, requests);
    FakeBlog blog;
    // The test is for a null string, not an empty one: null stands for a frame without a src
    // attribute, while an empty text would write src="".
    const QByteArray frame =
        src.isNull() ? QByteArray("<iframe></iframe>") : "<iframe src=\"" + src.toUtf8() + "\"></iframe>";
    blog.page("/p", FakeReply::html(frame));
    QVERIFY(!competition::measurePost(postUrl, QStringLiteral("x"), blog.settings));
    QCOMPARE(blog.server.requestCount(), requests);
}

void TestPostFetch::linkRules_data()
{
    // The web column is for isWebLink and the blog column for isBlogServiceLink. A blog link is a
    // web link in each of these rows, but not the other way round.
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("web");
    QTest::addColumn<bool>("blog");
    QTest::newRow("blog post") << "https://blog.naver.com/tessa/223" << true << true;
    QTest::newRow("mobile blog post") << "https://m.blog.naver.com/tessa/223?q=맛집" << true << true;
    QTest::newRow("http") << "http://blog.naver.com/tessa/1" << true << true;
    QTest::newRow("scheme and host in capitals") << "HTTPS://BLOG.NAVER.COM/tessa/1" << true << true;
    // The port takes no part in this check, unlike in srcMustStayOnTheBlogHost().
    QTest::newRow("another port on the blog host") << "https://blog.naver.com:8443/x" << true << true;
    QTest::newRow("blog host in the query") << "http://127.0.0.1:8080/?u=blog.naver.com" << true << false;
    // Everything before the "@" is user info, so the host of this address is 127.0.0.1.
    QTest::newRow("blog host as user info") << "https://blog.naver.com@127.0.0.1/x" << true << false;
    QTest::newRow("blog host as the start of a longer one")
        << "https://blog.naver.com.example.com/x" << true << false;
    // The host has to be the blog host or its mobile form; ending in the blog host is not enough.
    QTest::newRow("blog host after a dot") << "https://evil.blog.naver.com/x" << true << false;
    // The C++ escape gives a single backslash. URL readers disagree on where the host ends in such
    // a text, and it counts as no web link at all.
    QTest::newRow("backslash before @") << "https://blog.naver.com\\@127.0.0.1/x" << false << false;
    QTest::newRow("encoded dot in the host") << "https://blog.naver.com%2Eexample.com/" << false << false;
    QTest::newRow("blog host in a fragment") << "https://127.0.0.1/#blog.naver.com" << true << false;
    QTest::newRow("local file") << "file:///home/blog.naver.com/x" << false << false;
    QTest::newRow("share") << "smb://blog.naver.com/share" << false << false;
    QTest::newRow("script") << "javascript:alert(1)//blog.naver.com" << false << false;
    QTest::newRow("another program's scheme") << "tessaro-helper://blog.naver.com/x" << false << false;
    QTest::newRow("no scheme") << "blog.naver.com/tessa/1" << false << false;
    // The third slash starts the path, which leaves the host empty.
    QTest::newRow("no host") << "https:///blog.naver.com/x" << false << false;
    QTest::newRow("blank in front") << " https://blog.naver.com/x" << false << false;
    QTest::newRow("empty") << "" << false << false;
}

void TestPostFetch::linkRules()
{
    QFETCH(QString, address);
    QFETCH(bool, web);
    QFETCH(bool, blog);
    QCOMPARE(net::isWebLink(address), web);
    QCOMPARE(net::isBlogServiceLink(address, net::Settings()), blog);
}

void TestPostFetch::postAddressMustBeOnTheBlogService_data()
{
    // No row gives a result, so the count alone tells the cases apart: 0 means refused before
    // anything was sent, 1 means the address was accepted and the page behind it was of no use.
    QTest::addColumn<QString>("postUrl");
    QTest::addColumn<int>("requests");
    // Every host here is routed to the fake, so a request that goes out is counted.
    QTest::newRow("search host with the blog host in the query")
        << "https://search.naver.com/?u=blog.naver.com" << 0;
    QTest::newRow("blog host as user info") << "https://blog.naver.com@cafe.naver.com/p" << 0;
    QTest::newRow("blog host as a path") << "https://cafe.naver.com/blog.naver.com/p" << 0;
    QTest::newRow("blog host") << "https://blog.naver.com/p" << 1;
    QTest::newRow("mobile host") << "https://m.blog.naver.com/p" << 1;
}

void TestPostFetch::postAddressMustBeOnTheBlogService()
{
    QFETCH(QString, postUrl);
    QFETCH(int, requests);
    FakeBlog blog;
    blog.page("/p", FakeReply::html("<p>no frame</p>"));
    QVERIFY(!competition::measurePost(postUrl, QStringLiteral("x"), blog.settings));
    QCOMPARE(blog.server.requestCount(), requests);
}

// The .moc include below is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestPostFetch)
#include "tst_postfetch.moc"
