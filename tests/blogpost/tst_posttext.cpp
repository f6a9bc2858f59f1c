/*
 * Covers reading a blog post: picking its body text out of the HTML, turning its address into the
 * mobile one, and counting its nouns. The text functions are called directly on small pages from
 * data tables. The checkNouns tests register pages with a PortalFake, pass in its settings, and
 * compare the noun list or the raised error, often together with the requests the fake servers
 * saw. They share one analyser built in initTestCase, which Qt Test runs first. Old-domain and
 * foreign hosts get plain servers of their own, reached through extra connectTo entries.
 */
#include "blogpost/NounAnalyser.h"
#include "blogpost/PostText.h"
#include "html/HtmlDocument.h"
#include "support/DeepPosts.h"

#include "PortalFake.h"

#include <QtTest>

#include <memory>
#include <optional>

using blogpost::MarkerTest;
using blogpost::NounFrequencyList;
using blogposttest::FakeReply;
using blogposttest::htmlPage;
using blogposttest::PortalFake;

// addColumn and QFETCH move values through Qt's meta-type system, so these two types must be
// declared before a data table can hold them.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(MarkerTest)

class TestPostText : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these slots by name: a slot ending in _data fills the table for the slot of
    // the same name without the suffix, which then runs once per row. Rename the two together.
    void initTestCase();
    void bodyTextOfFirstDiv_data();
    void bodyTextOfFirstDiv();
    void markerChoice_data();
    void markerChoice();
    void mobileAddress_data();
    void mobileAddress();
    void nounsReadAtMobileHost();
    void nounsOfPageWithoutKnownCharset_data();
    void nounsOfPageWithoutKnownCharset();
    void wholePageWithoutContainer();
    void errorStatusPageIsRead();
    void oldDomainFollowsFrame();
    void offServiceLinkNotRead_data();
    void offServiceLinkNotRead();
    void oldDomainRefused_data();
    void oldDomainRefused();
    void failedTransferRaises();
    void refusedPageRaises();
    void deepPostsAreRead_data();
    void deepPostsAreRead();

private:
    // Null until initTestCase has run; the checkNouns tests dereference it without a check.
    std::unique_ptr<blogpost::NounAnalyser> m_mecab;
};

void TestPostText::initTestCase()
{
    // TESSARO_BINARY_DIR has to expand to a string literal, because it is joined to the path at
    // compile time.
    m_mecab = std::make_unique<blogpost::NounAnalyser>(
        QStringLiteral(TESSARO_BINARY_DIR "/tests/mecab-fixture-dic"));
}

void TestPostText::bodyTextOfFirstDiv_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("attr");
    // The optional keeps two results apart: no value means no matching div was found, an empty
    // string means one was found without text.
    QTest::addColumn<std::optional<QString>>("text");
    // Both divs carry the class, so the answer must be A, and the extra class x must not hide it.
    QTest::newRow("first in document order, class among others")
        << R"(<div class="x inner">A</div><div class="inner">B</div>)"
        << "inner" << std::optional<QString>("A");
    // The no-break space and the blank after it vanish, while the line break and blank before c
    // leave a single blank: "ab c". The script source adds nothing.
    QTest::newRow("text cleaned, scripts left out")
        << "<div class=\"inner\">a&nbsp; b\n c<script>var x = 1;</script></div>"
        << "inner" << std::optional<QString>("ab c");
    QTest::newRow("only a span") << R"(<span class="inner">A</span>)"
                                 << "inner" << std::optional<QString>();
    // Classes are compared as whole words: inner-box contains inner but is a different class.
    QTest::newRow("class name as part of another") << R"(<div class="inner-box">A</div>)"
                                                   << "inner" << std::optional<QString>();
    QTest::newRow("empty container is a text") << R"(<div class="inner"></div>)"
                                               << "inner" << std::optional<QString>(QString());
}

void TestPostText::bodyTextOfFirstDiv()
{
    QFETCH(QString, body);
    QFETCH(QString, attr);
    QFETCH(std::optional<QString>, text);
    // The third argument says p, yet the rows expect the text of a div and nothing from a span, so
    // they also pin that this argument does not choose the element searched.
    QCOMPARE(blogpost::blogTypeCheker(QString::fromUtf8(htmlPage(body)), "unused", "p", attr), text);
}

void TestPostText::markerChoice_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<MarkerTest>("test");
    QTest::addColumn<std::optional<QString>>("text");
    const auto quoted = MarkerTest::QuotedClassName;
    const auto bare = MarkerTest::BareClassName;
    // The order of the marker list beats the order in the page: the second div's marker ranks
    // higher, so 맛집 is expected although 강남 comes first.
    QTest::newRow("marker 1 wins though its div stands later")
        << R"(<div class="se-main-container">강남</div><div class="tt_article_useless_p_margin">맛집</div>)"
        << quoted << std::optional<QString>("맛집");
    // In quoted mode the name must stand alone between double quotes. Here a blank and "wide"
    // follow it, so this marker is passed over and entry-content supplies the text.
    QTest::newRow("quoted: class only beside another class fails the test, later marker used")
        << R"(<div class="se-main-container wide">강남</div><div class="entry-content">맛집</div>)" << quoted
        << std::optional<QString>("맛집");
    QTest::newRow("quoted: class only beside another class, nothing else")
        << R"(<div class="se-main-container wide">강남</div>)" << quoted << std::optional<QString>();
    QTest::newRow("quoted: single quotes fail the test")
        << R"(<div class='se-main-container'>강남</div>)" << quoted << std::optional<QString>();
    // The source does contain "inner" in double quotes, but a span is no container, so there is
    // still no text.
    QTest::newRow("quoted: inner only on a span")
        << R"(<span class="inner">강남</span>)" << quoted << std::optional<QString>();
    // A container that is found settles the choice even when it is empty; the inner div behind it
    // must not be used instead.
    QTest::newRow("quoted: empty container, no fallback")
        << R"(<div class="se-main-container"></div><div class="inner">맛집</div>)" << quoted
        << std::optional<QString>(QString());
    // The two marker lists differ: post_ct counts in the bare rows below but not in the list used
    // with quoted names.
    QTest::newRow("quoted: post_ct is no marker here")
        << R"(<div class="post_ct">맛집</div>)" << quoted << std::optional<QString>();
    // A bare name can also turn up in script source. Such a hit has no div behind it and must not
    // end the search, so post_ct still gives 맛집.
    QTest::newRow("bare: inner in a script only, post_ct used")
        << R"(<script>var inner = 1;</script><div class="post_ct">맛집</div>)" << bare
        << std::optional<QString>("맛집");
    // The bare test accepts the class beside "wide", which the quoted test refuses, and list order
    // again beats page order.
    QTest::newRow("bare: se-main-container before post_ct")
        << R"(<div class="post_ct">맛집</div><div class="se-main-container wide">강남</div>)" << bare
        << std::optional<QString>("강남");
    QTest::newRow("bare: nothing") << R"(<p>강남</p>)" << bare << std::optional<QString>();
}

void TestPostText::markerChoice()
{
    QFETCH(QString, body);
    QFETCH(MarkerTest, test);
    QFETCH(std::optional<QString>, text);
    const QString pageText = QString::fromUtf8(htmlPage(body));
    // The row's test mode also selects the marker list, so a row cannot combine one list with the
    // other mode.
    const auto &markers = test == MarkerTest::QuotedClassName ? blogpost::checkNounsTypeList()
                                                              : blogpost::postAnalysisTypeList();
    // The page goes in twice, as source text and as parsed document: the single-quote row depends
    // on the quoting, which is a matter of the source text.
    QCOMPARE(blogpost::chooseBodyText(pageText, html::HtmlDocument(pageText), "u", markers, test), text);
}

void TestPostText::mobileAddress_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("address");
    QTest::newRow("PC address") << "https://blog.naver.com/id/1"
                                << "https://m.blog.naver.com/id/1";
    // The PC host name is also the tail of the mobile one, so a careless replacement would put a
    // second "m." in front.
    QTest::newRow("mobile address") << "https://m.blog.naver.com/id/1"
                                    << "https://m.blog.naver.com/id/1";
    // Without a scheme in front the host is left alone, so the rewrite must not key on the bare
    // name.
    QTest::newRow("no scheme") << "blog.naver.com/id/1"
                               << "blog.naver.com/id/1";
    // The address nested in the query is rewritten too, and http and https each stay as they were.
    QTest::newRow("every occurrence") << "http://blog.naver.com/a?u=https://blog.naver.com/b"
                                      << "http://m.blog.naver.com/a?u=https://m.blog.naver.com/b";
}

void TestPostText::mobileAddress()
{
    QFETCH(QString, url);
    QFETCH(QString, address);
    // This client has default settings and no fake behind it, so rows here should be addresses
    // that can be rewritten without a request.
    QCOMPARE(blogpost::mobilePostAddress(url, net::HttpClient(net::Settings())), address);
}

void TestPostText::nounsReadAtMobileHost()
{
    PortalFake fake;
    // 친구 stands outside the container and must not be counted.
    fake.route("m.blog.naver.com", "/id/1",
               htmlPage(R"(<div class="se-main-container"><p>강남 맛집</p><p>맛집</p></div><p>친구</p>)"));
    // The container holds 맛집 twice and 강남 once, and the more frequent noun comes first in the
    // list.
    QCOMPARE(blogpost::checkNouns("https://blog.naver.com/id/1", *m_mecab, fake.settings),
             (NounFrequencyList{{"맛집", 2}, {"강남", 1}}));
    QCOMPARE(fake.targetsAt("m.blog.naver.com"), QList<QByteArray>{"/id/1"});
    // This counts requests over the whole fake, so an additional fetch under another host name
    // would show up here too.
    QCOMPARE(fake.server.requestCount(), 1);
    // No headers of our own beside what the transfer needs.
    QVERIFY(!fake.server.lastRequest().hasHeader("referer"));
}

// A reply without a charset we know is read whole: a NUL in a script must not cut off the body.
void TestPostText::nounsOfPageWithoutKnownCharset_data()
{
    QTest::addColumn<QByteArray>("contentType"); // empty: no Content-Type at all
    QTest::newRow("no charset") << QByteArray("text/html");
    QTest::newRow("unknown charset") << QByteArray("text/html; charset=x-none");
    QTest::newRow("no Content-Type") << QByteArray();
}

void TestPostText::nounsOfPageWithoutKnownCharset()
{
    QFETCH(QByteArray, contentType);
    PortalFake fake;
    // The NUL is appended as a single char because a C string literal holding it would be cut off
    // there on conversion to QByteArray.
    const QByteArray page =
        QByteArray("<html><head><script>var s = '") + '\0' + "';</script></head><body>" +
        QStringLiteral(R"(<div class="se-main-container"><p>강남 맛집</p><p>맛집</p></div>)").toUtf8() +
        "</body></html>";
    FakeReply reply = FakeReply::text(page, contentType);
    // Clearing the list leaves the header out altogether; an empty Content-Type value would be a
    // different case.
    if (contentType.isEmpty())
        reply.headers.clear();
    fake.route("m.blog.naver.com", "/id/1", reply);
    // The container stands after the NUL and its Korean text is UTF-8 without a declared charset,
    // so these counts need both the full length and the right decoding.
    QCOMPARE(blogpost::checkNouns("https://blog.naver.com/id/1", *m_mecab, fake.settings),
             (NounFrequencyList{{"맛집", 2}, {"강남", 1}}));
}

void TestPostText::wholePageWithoutContainer()
{
    PortalFake fake;
    // The class "post" leads to no container, so the nouns come from the whole page: 친구 once in
    // the div and once in the paragraph, 사과 once.
    fake.route("m.blog.naver.com", "/id/2",
               htmlPage(R"(<div class="post"><b>친구</b></div><p>사과 친구</p>)"));
    QCOMPARE(blogpost::checkNouns("https://m.blog.naver.com/id/2", *m_mecab, fake.settings),
             (NounFrequencyList{{"친구", 2}, {"사과", 1}}));
}

void TestPostText::errorStatusPageIsRead()
{
    PortalFake fake;
    FakeReply reply = FakeReply::html(htmlPage(R"(<div class="inner">강남</div>)"));
    // The status alone must not reject a page: this one is served with 500 and its container is
    // still read.
    reply.status = 500;
    fake.route("m.blog.naver.com", "/id/3", reply);
    QCOMPARE(blogpost::checkNouns("https://blog.naver.com/id/3", *m_mecab, fake.settings),
             (NounFrequencyList{{"강남", 1}}));
}

void TestPostText::oldDomainFollowsFrame()
{
    PortalFake fake;
    // The old domain is addressed by plain http, hence a second server without TLS.
    testsupport::FakeHttpServer old(testsupport::FakeHttpServer::Tls::None);
    // The src is written with &amp;, which HTML parsing turns into a plain &; the route registered
    // below uses the decoded form.
    old.setReply(
        "/223",
        FakeReply::html(htmlPage(
            R"(<iframe src="https://blog.naver.com/PostView.naver?blogId=me&amp;logNo=223"></iframe>)")));
    // An entry names a host and port, then the local address and port to connect to instead, so
    // port 80 of the old domain lands on this server.
    fake.settings.connectTo << QStringLiteral("me.blog.me:80:127.0.0.1:%1").arg(old.port());
    fake.route("m.blog.naver.com", "/PostView.naver?blogId=me&logNo=223",
               htmlPage(R"(<div class="se-main-container">사과</div>)"));
    QCOMPARE(blogpost::checkNouns("http://me.blog.me/223", *m_mecab, fake.settings),
             (NounFrequencyList{{"사과", 1}}));
    // One request to the old page and one to the mobile host: the frame's PC address is rewritten
    // before it is fetched.
    QCOMPARE(old.requestCount(), 1);
    QCOMPARE(fake.targetsAt("m.blog.naver.com"), QList<QByteArray>{"/PostView.naver?blogId=me&logNo=223"});
}

void TestPostText::offServiceLinkNotRead_data()
{
    // Each address mentions a blog host somewhere other than in its host part (query, longer host
    // name, user name, path), so a plain substring check would accept it.
    QTest::addColumn<QString>("url");
    QTest::newRow("host only in the query") << "https://evil.test/?u=blog.naver.com";
    QTest::newRow("host as a prefix of another") << "https://blog.naver.com.evil.test/1";
    QTest::newRow("host as user name") << "https://blog.naver.com@evil.test/1";
    QTest::newRow("old domain only in the path") << "http://evil.test/me.blog.me/1";
    QTest::newRow("local file") << "file:///blog.naver.com/1";
}

// A found link is read only on the blog service: no request leaves for anywhere else.
void TestPostText::offServiceLinkNotRead()
{
    QFETCH(QString, url);
    PortalFake fake;
    testsupport::FakeHttpServer evil(testsupport::FakeHttpServer::Tls::None);
    evil.setReply("/1", FakeReply::html(htmlPage(R"(<div class="inner">사과</div>)")));
    // Both ports of the foreign host lead to the local server, so a connection made by mistake
    // ends up here instead of failing at name lookup.
    fake.settings.connectTo << QStringLiteral("evil.test:80:127.0.0.1:%1").arg(evil.port())
                            << QStringLiteral("evil.test:443:127.0.0.1:%1").arg(evil.port());
    // A broken transfer is expected to raise net::HttpError, as in failedTransferRaises, so
    // PostReadError points to the address being refused before any transfer.
    QVERIFY_EXCEPTION_THROWN(blogpost::checkNouns(url, *m_mecab, fake.settings), blogpost::PostReadError);
    QCOMPARE(evil.requestCount(), 0);
    QCOMPARE(fake.server.requestCount(), 0);
}

void TestPostText::oldDomainRefused_data()
{
    // Here the old-domain page itself can be read, but its frame gives no address on the blog
    // service.
    QTest::addColumn<QString>("body");
    QTest::newRow("no frame") << "<p>moved</p>";
    QTest::newRow("frame without src") << "<iframe></iframe>";
    QTest::newRow("frame on another host") << R"(<iframe src="https://blog.naver.com.evil.test/x"></iframe>)";
    QTest::newRow("frame naming the host only in its path")
        << R"(<iframe src="https://evil.test/blog.naver.com/x"></iframe>)";
    QTest::newRow("local file") << R"(<iframe src="file:///etc/passwd"></iframe>)";
    // A relative src is not completed with the old domain's host; it counts as no usable address.
    QTest::newRow("relative frame address") << R"(<iframe src="/PostView.naver?blogId=me"></iframe>)";
}

void TestPostText::oldDomainRefused()
{
    QFETCH(QString, body);
    PortalFake fake;
    testsupport::FakeHttpServer old(testsupport::FakeHttpServer::Tls::None);
    old.setReply("/7", FakeReply::html(htmlPage(body)));
    fake.settings.connectTo << QStringLiteral("me.blog.me:80:127.0.0.1:%1").arg(old.port());
    QVERIFY_EXCEPTION_THROWN(blogpost::checkNouns("http://me.blog.me/7", *m_mecab, fake.settings),
                             blogpost::PostReadError);
    // The old server's count is not checked, since its page has to be fetched before the frame can
    // be judged. What must not happen is a request to the blog service.
    QCOMPARE(fake.server.requestCount(), 0);
}

void TestPostText::failedTransferRaises()
{
    PortalFake fake;
    FakeReply cut = FakeReply::html(htmlPage(R"(<div class="inner">강남 맛집 친구 사과</div>)"));
    // The reply breaks off long before the page is complete. The transfer error has to come
    // through, not a noun list made from the part received.
    cut.cutAfter = 10;
    fake.route("m.blog.naver.com", "/id/9", cut);
    QVERIFY_EXCEPTION_THROWN(blogpost::checkNouns("https://blog.naver.com/id/9", *m_mecab, fake.settings),
                             net::HttpError);
}

// The post's own page beyond the HTML layer's size bound: the post cannot be read.
void TestPostText::refusedPageRaises()
{
    PortalFake fake;
    // The filler alone fills the bound and the tags add 25 bytes (19 before, 6 after), so the page
    // is just too large.
    fake.route("m.blog.naver.com", "/id/9",
               "<div class=\"inner\">" + QByteArray(int(html::kMaxDocumentBytes), 'x') + "</div>");
    // The transfer itself succeeds here, so the error is PostReadError and not the net::HttpError
    // of a cut reply.
    QVERIFY_EXCEPTION_THROWN(blogpost::checkNouns("https://blog.naver.com/id/9", *m_mecab, fake.settings),
                             blogpost::PostReadError);
}

void TestPostText::deepPostsAreRead_data()
{
    // The helper has to supply an int column named row, which the test uses as an index into
    // deepPosts().
    testsupport::addDeepPostRows();
}

// A post nested past the depth limit gives its whole text, in order.
void TestPostText::deepPostsAreRead()
{
    QFETCH(int, row);
    const testsupport::DeepPost post = testsupport::deepPosts().at(row);
    const std::optional<QString> text =
        blogpost::blogTypeCheker(QString::fromUtf8(testsupport::deepPostPage(post)),
                                 "https://blog.naver.com/id/9", "div", "se-main-container");
    // Must come before the dereference below: a failed QVERIFY returns from the test, and reading
    // an empty optional is undefined.
    QVERIFY(text);
    // The expected text passes through the same cleaning, so this compares length and order; the
    // cleaning rules themselves are pinned in bodyTextOfFirstDiv.
    QCOMPARE(*text, blogpost::cleanBodyText(post.text.repeated(post.repetitions)));
}

// Runs on QCoreApplication, so no display is needed. The moc file is included because the Q_OBJECT
// class is defined in this source file.
QTEST_GUILESS_MAIN(TestPostText)
#include "tst_posttext.moc"
