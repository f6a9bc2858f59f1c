// Local stand-ins for every outside service, for walking through the real program by hand:
//   fake_naver [--keywords=N]
// Serves HTTPS on 127.0.0.1 with the test CA (the real host names reach it through
// connect-to) and prints the tessaro_testapp arguments that point the program at it.
// It runs until killed.
#include "support/FakeHttpServer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QUrlQuery>

#include <cstdio>

using testsupport::FakeHttpServer;
using testsupport::FakeReply;
using testsupport::FakeRequest;

namespace {

// A stable pseudo count for a keyword, so repeated runs show the same numbers.
int pseudoCount(const QByteArray &keyword, int salt, int range)
{
    const QByteArray digest =
        QCryptographicHash::hash(keyword + QByteArray::number(salt), QCryptographicHash::Sha1);
    const quint32 v = (quint8(digest[0]) << 16) | (quint8(digest[1]) << 8) | quint8(digest[2]);
    return int(v % quint32(range));
}

QByteArray queryValue(const FakeRequest &request, const QString &key)
{
    const QUrlQuery query(QString::fromUtf8(request.query).replace(QLatin1Char('+'), QLatin1Char(' ')));
    return query.queryItemValue(key, QUrl::FullyDecoded).toUtf8();
}

QByteArray countText(int n)
{
    return n < 10 ? QByteArray("\"< 10\"") : QByteArray::number(n);
}

FakeReply keywordTool(const FakeRequest &request)
{
    const QByteArray hint = queryValue(request, QStringLiteral("hintKeywords"));
    QByteArray rows;
    const QList<QByteArray> related{hint, hint + " 추천", hint + " 후기"};
    for (const QByteArray &keyword : related) {
        if (!rows.isEmpty())
            rows += ",";
        rows += "{\"relKeyword\":\"" + keyword +
                "\",\"monthlyPcQcCnt\":" + countText(pseudoCount(keyword, 1, 20000)) +
                ",\"monthlyMobileQcCnt\":" + countText(pseudoCount(keyword, 2, 90000)) + "}";
    }
    return FakeReply::json("{\"keywordList\":[" + rows + "]}");
}

FakeReply blogSearch(const FakeRequest &request)
{
    const QByteArray keyword = queryValue(request, QStringLiteral("query"));
    const QByteArray total = QByteArray::number(pseudoCount(keyword, 3, 500000));
    return FakeReply::text("<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss version=\"2.0\"><channel>"
                           "<title>Naver Open API - blog</title><total>" +
                               total + "</total><start>1</start><display>10</display></channel></rss>",
                           "text/xml; charset=utf-8");
}

// Autocomplete: three suggestions per text, as JSONP.
FakeReply autocomplete(const FakeRequest &request)
{
    const QByteArray q = queryValue(request, QStringLiteral("q"));
    QByteArray entries;
    for (const QByteArray &s : {q + " 맛집", q + " 추천", q + " 후기"}) {
        if (!entries.isEmpty())
            entries += ",";
        entries += "[\"" + s + "\",\"0\"]";
    }
    return FakeReply::text("_jsonp_5({\"query\":[\"" + q + "\"],\"items\":[[" + entries + "]]})",
                           "text/javascript; charset=utf-8");
}

// The keyword site's page: a field, a button and the result box the browser pass reads.
FakeReply keywordSite()
{
    return FakeReply::html(R"html(<!doctype html><html><head><meta charset="utf-8"></head><body>
<input id="key"><button id="getResult" onclick="go()">go</button><div id="aside2"></div>
<script>function go(){var v=document.getElementById('key').value,b=document.getElementById('aside2');
b.innerHTML='';[v+' site1',v+' site2'].forEach(function(w){var d=document.createElement('div');
d.id='ak';d.textContent=w;b.appendChild(d);});}</script></body></html>)html");
}

// The blog tab: ten result blocks, seven of them posts on the blog service.
FakeReply searchPage(const FakeRequest &request)
{
    const QByteArray keyword = queryValue(request, QStringLiteral("query"));
    const QList<QByteArray> links{"https://cafe.naver.com/club/1",     "https://blog.naver.com/walker1/11",
                                  "https://blog.naver.com/walker2/12", "https://post.naver.com/viewer/3",
                                  "https://blog.naver.com/walker3/13", "https://blog.naver.com/walker4/14",
                                  "https://someone.tistory.com/5",     "https://blog.naver.com/walker5/15",
                                  "https://blog.naver.com/walker6/16", "https://adcr.naver.com/adcr?x=1"};
    QByteArray page = "<html><head><meta charset='utf-8'></head><body><div><div><div><div><div>"
                      "<div class='sds-comps-vertical-layout sds-comps-full-layout Zq7IYs74tsqHy66YkUcL'>";
    for (const QByteArray &link : links)
        page += "<div><div><a href='" + link + "'>profile</a></div><div><a class='title_link' href='" + link +
                "'>" + keyword + "</a></div></div>";
    page += "</div></div></div></div></div></div>";
    // The same posts again in the layout the posting helper reads.
    page += "<div id='fdr-1'><div><div><div>";
    for (const QByteArray &link : links)
        page += "<div><a href='" + link +
                "'><span class='sds-comps-text sds-comps-text-ellipsis "
                "sds-comps-text-ellipsis-1 sds-comps-text-type-headline1 sds-comps-text-weight-sm'>" +
                keyword + " 이야기</span></a></div>";
    return FakeReply::html(page + "</div></div></div></div></body></html>");
}

// Blog posts: the outer page, the inner page with the post, and the visitor counter.
FakeReply blogPage(const FakeRequest &request)
{
    if (request.path == "/PostView.naver") {
        const QByteArray id = queryValue(request, QStringLiteral("blogId"));
        const int n = pseudoCount(id, 4, 9) + 1;
        QByteArray body;
        for (int i = 0; i < n * 3; ++i)
            body += "<p>오늘 다녀온 맛집 이야기 " + QByteArray::number(i) + "</p>";
        for (int i = 0; i < n; ++i)
            body += "<img class='se-image-resource' src='/i.jpg'>";
        return FakeReply::html("<html><head><meta property='og:url' content='https://blog.naver.com/" + id +
                               "/1'></head><body><p class='se_date'>" +
                               (n % 3 == 0 ? QByteArray::number(n) + "시간 전"
                                           : "2024. " + QByteArray::number(n) + ". 1" +
                                                 QByteArray::number(n) + ". 10:0" + QByteArray::number(n)) +
                               "</p><div class='se-main-container'>" + body + "</div></body></html>");
    }
    if (request.path == "/NVisitorgp4Ajax.nhn") {
        const QByteArray id = queryValue(request, QStringLiteral("blogId"));
        QByteArray xml = "<visitorcnts>";
        for (int day = 0; day < 5; ++day)
            xml += "<visitorcnt id='d" + QByteArray::number(day) + "' cnt='" +
                   QByteArray::number(pseudoCount(id, 10 + day, 3000)) + "'/>";
        return FakeReply::text(xml + "</visitorcnts>", "text/xml; charset=utf-8");
    }
    if (request.path == "/PostList.naver")
        return FakeReply::html(
            "<html><body><h4 class='category_title pcol2'>전체보기 " +
            QByteArray::number(pseudoCount(queryValue(request, QStringLiteral("blogId")), 5, 2000)) +
            "개의 글</h4></body></html>");
    if (request.path == "/profile/history.naver")
        return FakeReply::html("<html><body><div id='post-area'><table><tr><td>블로그 생성 <!-- 최초생성 --> "
                               "2015.3.14.</td><td>2016.1.1.</td></tr></table></div></body></html>");
    const QByteArray id = request.path.mid(1).split('/').value(0);
    return FakeReply::html("<iframe id='mainFrame' src='/PostView.naver?blogId=" + id +
                           "&amp;logNo=1'></iframe>");
}

// A post on the blog service's mobile host.
FakeReply mobilePost(const FakeRequest &request)
{
    const QByteArray id = request.path.mid(1).split('/').value(0);
    // "frameset…" blogs serve 3 MB of nested unknown tags and then a frameset, which replaces the
    // body with everything nested in it (freeing that once overflowed the parser's stack).
    if (id.startsWith("frameset"))
        return FakeReply::html(QByteArray("<x>").repeated(1000000) + "<frameset>");
    const int n = pseudoCount(id, 6, 5) + 1;
    QByteArray body;
    // "deep…" blogs write like old editors: paragraphs whose fonts are never closed, which nest
    // the page far past the parser's depth bound.
    if (id.startsWith("deep")) {
        for (int i = 0; i < 700; ++i)
            body += "<P><FONT face=굴림 size=2>캠핑 의자와 텐트 이야기 " + QByteArray::number(i) + "</P>\n";
    }
    // "tangle<N>" blogs put, after their first paragraph, markup that tangles tables, selects and
    // cells with MathML or SVG content (N from 1; such pages once crashed the parser).
    static const QList<QByteArray> tangles{
        "<table><math><select><mi><select><table>",
        "<table><math><td><mi><select></table>",
        "<table><math><mi><![CDATA[x]]>text",
        "<table><svg><select><title><select></select></title></select></svg></table>",
        QByteArray("<table><td><math><mi>").repeated(130) + "<select><table>x",
        QByteArray("<select><template><table><td>").repeated(130) +
            "<x-a><b>x</p><svg><title>t</title></svg-b><script>a<i>b</script>c",
        // A megabyte of elements that each decide the insertion mode, held at the open-element bound.
        QByteArray("<template><ul>").repeated(75000),
        QByteArray("<table><td>").repeated(95000),
        // Attributes written twice without a value, before the one the reader looks for.
        "<img src src class='se-image-resource'><img alt alt src='/j.jpg' class class='se-image-resource'>",
    };
    const int tangle = id.startsWith("tangle") ? id.mid(6).toInt() : 0;
    for (int i = 0; i < n; ++i) {
        body +=
            "<p>주말에 캠핑 장비를 챙겨서 계곡 근처 캠핑장에 다녀왔습니다. 텐트와 의자, 테이블을 설치하고 "
            "저녁에는 바베큐를 먹었습니다.</p><img class='se-image-resource' src='/i.jpg'>";
        if (i == 0 && tangle >= 1 && tangle <= tangles.size())
            body += tangles.at(tangle - 1);
    }
    return FakeReply::html(
        "<html><head><meta charset='utf-8'><meta property='og:url' content='https://m.blog.naver.com/" + id +
        "/1'><meta class='_og_tag _author' content='네이버 블로그 | " + id +
        "의 캠핑일기'></head><body><div class='se-title-text'>" + id +
        " 캠핑 후기</div><p class='se_date'>2024. 5. 1" + QByteArray::number(n) +
        ". 10:20</p><a class='btn naver-splugin' data-canonical-url='https://blog.naver.com/" + id +
        "/1'>share</a><div class='se-main-container'>" + body +
        "<div class='se-quotation'>즐거운 캠핑</div></div></body></html>");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    FakeHttpServer server(FakeHttpServer::Tls::Trusted);
    server.setHandler([](const FakeRequest &request) -> FakeReply {
        if (request.path == "/keywordstool")
            return keywordTool(request);
        if (request.path == "/v1/search/blog.xml")
            return blogSearch(request);
        if (request.path == "/nx/ac")
            return autocomplete(request);
        if (request.path == "/")
            return keywordSite();
        if (request.header("Host") == "search.naver.com" && request.path == "/search.naver")
            return searchPage(request);
        if (request.header("Host") == "m.blog.naver.com")
            return mobilePost(request);
        if (request.header("Host") == "blog.naver.com")
            return blogPage(request);
        return FakeReply::withStatus(404, "not here");
    });

    // The browser does not take libcurl's routing, so the keyword site is served on plain HTTP.
    FakeHttpServer site;
    site.setHandler([](const FakeRequest &) { return keywordSite(); });

    const net::Settings settings = testsupport::fakeSettings(server);
    std::printf("fake services on 127.0.0.1:%u\ntessaro_testapp arguments:\n", unsigned(server.port()));
    std::printf(" --ca-file=%s", qPrintable(settings.caFile));
    for (const QString &route : settings.connectTo)
        std::printf(" --connect-to=%s", qPrintable(route));
    std::printf(" --keyword-site-url=%s/\n", site.baseUrl().constData());
    std::fflush(stdout);
    return app.exec();
}
