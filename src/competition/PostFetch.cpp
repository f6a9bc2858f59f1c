/*
 * Reads the metrics of one blog post over several requests. metricsPageRule() follows the post
 * page to its inner frame and, if needed, to a fallback page, and yields both the page to measure
 * and the canonical address. measurePost() applies the post rules to that page, takes the blog id
 * from the canonical address and fetches the visitor counter with it. Each step depends on the one
 * before, and a missing piece gives up the whole post. Addresses built from page content pass
 * through onBlogService(), which keeps them on the blog host.
 */
#include "competition/PostFetch.h"

#include "competition/PostRules.h"
#include "competition/ReplyText.h"
#include "net/Links.h"

namespace competition {

QByteArray blogServiceAddress(const net::Settings &settings)
{
    // Has no trailing slash, so whatever is appended must itself end the host name, which is what
    // onBlogService() checks.
    return "https://" + settings.blogHost.toUtf8();
}

QByteArray visitorCounterAddress(const QString &blogId, const net::Settings &settings)
{
    return blogServiceAddress(settings) + "/NVisitorgp4Ajax.nhn?blogId=" + blogId.toUtf8();
}

std::optional<QByteArray> onBlogService(const QString &path, const net::Settings &settings)
{
    if (!path.isEmpty() && path.at(0) != QLatin1Char('/') && path.at(0) != QLatin1Char('?') &&
        path.at(0) != QLatin1Char('#'))
        return std::nullopt;
    return blogServiceAddress(settings) + path.toUtf8();
}

net::HeaderList fallbackHeaders(const net::Settings &settings)
{
    return {
        {"authority", settings.blogHost.toUtf8()},
        {"accept",
         "text/html,application/xhtml+xml,application/xml;q=0.9,image/avif,image/webp,image/apng,*/*;"
         "q=0.8,application/signed-exchange;v=b3;q=0.7"},
        {"accept-language", "ko,en-US;q=0.9,en;q=0.8,ru;q=0.7,zh-CN;q=0.6,zh;q=0.5"},
        {"cache-control", "no-cache"},
        {"pragma", "no-cache"},
        {"sec-ch-ua", "\"Not A(Brand\";v=\"99\", \"Google Chrome\";v=\"121\", \"Chromium\";v=\"121\""},
        {"sec-ch-ua-mobile", "?0"},
        {"sec-ch-ua-platform", "\"Windows\""},
        {"sec-fetch-dest", "document"},
        {"sec-fetch-mode", "navigate"},
        {"sec-fetch-site", "same-origin"},
        {"sec-fetch-user", "?1"},
        {"upgrade-insecure-requests", "1"},
        {"user-agent", "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                       "Chrome/121.0.0.0 Safari/537.36"},
    };
}

QString fetchPageText(const QByteArray &url, const net::Settings &settings, const net::HeaderList &headers)
{
    net::HttpRequest request;
    request.url = url;
    request.headers = headers;
    request.redirects = net::RedirectPolicy::Follow;
    // An error page with a readable body is returned like any other, so callers notice it only by
    // the elements they fail to find.
    return decodeReplyText(net::HttpClient(settings).send(request));
}

std::optional<MetricsPage> metricsPageRule(const QString &url, const net::Settings &settings)
{
    // The address comes from the search page: it is fetched only on the blog service.
    if (!net::isBlogServiceLink(url, settings))
        return std::nullopt;
    // First of at most four requests for a post, redirects aside: post page, inner page, possibly
    // the fallback page, then the visitor counter.
    const html::HtmlDocument postPage(fetchPageText(url.toUtf8(), settings));
    const html::Element frame = postPage.find(QStringLiteral("iframe"));
    if (!frame || !frame.hasAttribute(QStringLiteral("src")))
        return std::nullopt;
    const std::optional<QByteArray> innerUrl =
        onBlogService(frame.attribute(QStringLiteral("src")), settings);
    if (!innerUrl)
        return std::nullopt;
    html::HtmlDocument innerPage(fetchPageText(*innerUrl, settings));

    const html::Element og = innerPage.selectOne(QStringLiteral("meta[property=\"og:url\"]"));
    // A missing og:url ends the search, while one that is present but empty leads on to the
    // mainFrame fallback below.
    if (!og || !og.hasAttribute(QStringLiteral("content")))
        return std::nullopt;
    const QString canonical = og.attribute(QStringLiteral("content"));
    if (!canonical.isEmpty())
        return MetricsPage{canonical, innerPage};

    const html::Element mainFrame = innerPage.selectOne(QStringLiteral("iframe#mainFrame"));
    if (!mainFrame || !mainFrame.hasAttribute(QStringLiteral("src")))
        return std::nullopt;
    const QString src = mainFrame.attribute(QStringLiteral("src"));
    const QString address = QString::fromUtf8(blogServiceAddress(settings));
    const std::optional<QByteArray> fallbackUrl =
        onBlogService(src.startsWith(address) ? src.mid(address.size()) : src, settings);
    if (!fallbackUrl)
        return std::nullopt;
    html::HtmlDocument fallbackPage(fetchPageText(*fallbackUrl, settings, fallbackHeaders(settings)));
    const html::Element plugin = fallbackPage.find(QStringLiteral("a"), QStringLiteral("naver-splugin"));
    if (!plugin || !plugin.hasAttribute(QStringLiteral("data-canonical-url")))
        return std::nullopt;
    const QString fallbackCanonical = plugin.attribute(QStringLiteral("data-canonical-url"));
    if (fallbackCanonical.isEmpty())
        return std::nullopt;
    // The fallback page replaces the inner page entirely: the metrics are read from the page that
    // supplied the canonical address.
    return MetricsPage{fallbackCanonical, fallbackPage};
}

std::optional<PostMetrics> measurePost(const QString &url, const QString &keyword,
                                       const net::Settings &settings)
{
    // Covers transfer errors, refused documents and anything the rules throw, so one bad post
    // becomes a placeholder row in analyse() instead of ending the run.
    try {
        const std::optional<MetricsPage> metrics = metricsPageRule(url, settings);
        if (!metrics)
            return std::nullopt;
        const html::HtmlDocument &page = metrics->page;
        PostMetrics m;
        // Parsed once and shared by the rules below, so date, letters, keyword, images and videos
        // all describe the same body.
        const PostPage post = readPostPage(page);
        m.postupdated = postDateRule(post);
        m.letterCnt = letterCountRule(post.body);
        m.kwdCnt = keywordCountRule(post.body, keyword);
        m.imageCnt = imageCountRule(post.body);
        m.movieCnt = videoCountRule(post);

        // Taken from the canonical address, not from url, which may be written in another form
        // such as the mobile host.
        const std::optional<QString> blogId = blogIdRule(metrics->canonicalUrl);
        if (!blogId)
            return std::nullopt;
        // The blog id goes into the address as it is.
        const html::HtmlDocument counter(fetchPageText(visitorCounterAddress(*blogId, settings), settings));
        const std::optional<QString> visitors = visitorAverageRule(counter);
        // No partial result is returned: without a visitor average, the five metrics already read
        // are discarded as well.
        if (!visitors)
            return std::nullopt;
        m.visitorsAvg = *visitors;
        return m;
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace competition
