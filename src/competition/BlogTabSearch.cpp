/*
 * Builds and sends the blog-tab search request and returns the reply as text. searchBlogTab()
 * joins the address and the headers, both derived from the configured search host, and passes the
 * decoded page to the caller. Nothing is kept between calls, and parsing is left to the caller.
 */
#include "competition/BlogTabSearch.h"

#include "competition/ReplyText.h"
#include "text/PercentEncoding.h"

namespace competition {

QByteArray blogTabSearchUrl(const QString &query, const net::Settings &settings)
{
    // Encoding covers the names and values together, so a "&" or "=" typed in the keyword cannot
    // start a new parameter. A query "a b" ends the address with "query=a+b".
    const QByteArray q = text::formEncodeQuery({{QStringLiteral("ssc"), QStringLiteral("tab.blog.all")},
                                                {QStringLiteral("sm"), QStringLiteral("tab_jum")},
                                                {QStringLiteral("query"), query}});
    return "https://" + settings.searchHost.toUtf8() + "/search.naver?" + q;
}

net::HeaderList blogTabHeaders(const net::Settings &settings)
{
    const QByteArray host = settings.searchHost.toUtf8();
    // The Chrome version appears in sec-ch-ua, in the full version list and in user-agent. Change
    // all three together, or the request describes two different browsers.
    return {
        {"authority", host},
        {"accept",
         "text/html,application/xhtml+xml,application/xml;q=0.9,image/avif,image/webp,image/apng,*/*;"
         "q=0.8,application/signed-exchange;v=b3;q=0.7"},
        {"accept-language", "ko,en-US;q=0.9,en;q=0.8,ru;q=0.7,zh-CN;q=0.6,zh;q=0.5"},
        {"cache-control", "no-cache"},
        {"pragma", "no-cache"},
        {"referer", "https://" + host + "/search.naver?ssc=tab.nx.all&where=nexearch&sm=tab_jum"},
        {"sec-ch-ua", "\"Not A(Brand\";v=\"99\", \"Google Chrome\";v=\"121\", \"Chromium\";v=\"121\""},
        {"sec-ch-ua-arch", "\"x86\""},
        {"sec-ch-ua-bitness", "\"64\""},
        {"sec-ch-ua-full-version-list",
         "\"Not A(Brand\";v=\"99.0.0.0\", \"Google Chrome\";v=\"121.0.6167.161\", "
         "\"Chromium\";v=\"121.0.6167.161\""},
        {"sec-ch-ua-mobile", "?0"},
        {"sec-ch-ua-model", "\"\""},
        {"sec-ch-ua-platform", "\"Windows\""},
        {"sec-ch-ua-platform-version", "\"10.0.0\""},
        {"sec-ch-ua-wow64", "?0"},
        {"sec-fetch-dest", "document"},
        {"sec-fetch-mode", "navigate"},
        {"sec-fetch-site", "same-origin"},
        {"sec-fetch-user", "?1"},
        {"upgrade-insecure-requests", "1"},
        {"user-agent", "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                       "Chrome/121.0.0.0 Safari/537.36"},
    };
}

QString searchBlogTab(const QString &query, const net::Settings &settings)
{
    net::HttpRequest request;
    request.url = blogTabSearchUrl(query, settings);
    request.headers = blogTabHeaders(settings);
    request.redirects = net::RedirectPolicy::Follow;
    // A client is created for each call, so concurrent workers share none. A transfer error passes
    // through to analyse(), which turns it into the network alert.
    const net::HttpReply reply = net::HttpClient(settings).send(request);
    return decodeReplyText(reply);
}

} // namespace competition
