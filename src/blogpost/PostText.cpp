/*
 * Turns the address of a blog post into its body text and, for noun collection, into a noun
 * frequency list. checkNouns resolves the link to a mobile address, fetches that page and keeps it
 * both as raw text and as a parsed tree. chooseBodyText rules markers out by the raw text and
 * extracts the body from the tree, so it needs no request of its own.
 */
#include "blogpost/PostText.h"

#include "blogpost/NounAnalyser.h"
#include "competition/ReplyText.h"
#include "html/HtmlDocument.h"
#include "net/Links.h"

#include <QUrl>

namespace blogpost {

namespace {

QString fetchText(const net::HttpClient &client, const QString &url)
{
    net::HttpRequest request;
    request.url = url.toUtf8();
    request.redirects = net::RedirectPolicy::Follow;
    return competition::decodeReplyText(client.send(request));
}

// A fetched page the HTML layer refuses cannot lead to the post.
html::HtmlDocument parsePage(const QString &text)
{
    try {
        return html::HtmlDocument(text);
    } catch (const html::DocumentRefused &error) {
        throw PostReadError(error.what());
    }
}

} // namespace

// The order is a priority: on a page with both a se-main-container and an inner div, the former
// supplies the body.
const QList<Marker> &checkNounsTypeList()
{
    static const QList<Marker> markers = {
        {QStringLiteral("div"), QStringLiteral("tt_article_useless_p_margin")},
        {QStringLiteral("div"), QStringLiteral("se-main-container")},
        {QStringLiteral("div"), QStringLiteral("article-view")},
        {QStringLiteral("div"), QStringLiteral("entry-content")},
        {QStringLiteral("div"), QStringLiteral("inner")},
    };
    return markers;
}

const QList<Marker> &postAnalysisTypeList()
{
    static const QList<Marker> markers =
        checkNounsTypeList() + QList<Marker>{{QStringLiteral("div"), QStringLiteral("post_ct")}};
    return markers;
}

std::optional<QString> blogTypeCheker(const html::HtmlDocument &page, const QString &url, const QString &tag,
                                      const QString &attr)
{
    Q_UNUSED(url)
    Q_UNUSED(tag)
    const html::Element container = page.find(QStringLiteral("div"), attr);
    // A missing container gives nullopt, so chooseBodyText goes on to the next marker; an empty
    // one gives an empty string, which ends the search.
    if (!container)
        return std::nullopt;
    return cleanBodyText(container.text());
}

std::optional<QString> blogTypeCheker(const QString &pageText, const QString &url, const QString &tag,
                                      const QString &attr)
{
    return blogTypeCheker(parsePage(pageText), url, tag, attr);
}

std::optional<QString> chooseBodyText(const QString &pageText, const html::HtmlDocument &page,
                                      const QString &url, const QList<Marker> &markers, MarkerTest test)
{
    for (const Marker &marker : markers) {
        // With quotes, class="inner" passes but class="inner wide" does not, because the closing
        // quote must directly follow the name; the bare test accepts both.
        const QString needle = test == MarkerTest::QuotedClassName
                                   ? QLatin1Char('"') + marker.className + QLatin1Char('"')
                                   : marker.className;
        if (!pageText.contains(needle))
            continue;
        // The name may occur only in a script or a link, so a marker that passed can still have no
        // div.
        if (auto body = blogTypeCheker(page, url, marker.tag, marker.className))
            return body;
    }
    return std::nullopt;
}

QString mobilePostAddress(const QString &url, const net::HttpClient &client)
{
    const net::Settings &settings = client.settings();
    QString address = url;
    // An empty suffix is contained in any address, so it has to be ruled out first. The host is
    // compared with "/" added: me.old.example matches the suffix ".old.example/". A suffix of just
    // "/" would match every host, hence the length check.
    if (!settings.blogOldDomainSuffix.isEmpty() && address.contains(settings.blogOldDomainSuffix)) {
        // An old personal domain is read only on its own host, never through another one that
        // merely holds the domain in its path or query.
        if (settings.blogOldDomainSuffix.size() <= 1 || !net::isWebLink(address) ||
            !(QUrl(address, QUrl::StrictMode).host().toLower() + QLatin1Char('/'))
                 .endsWith(settings.blogOldDomainSuffix.toLower()))
            throw PostReadError("the post address is not on an old personal domain");
        const html::HtmlDocument page = parsePage(fetchText(client, address));
        const html::Element frame = page.find(QStringLiteral("iframe"));
        if (!frame || !frame.hasAttribute(QStringLiteral("src")))
            throw PostReadError("the old-domain page has no frame address");
        address = frame.attribute(QStringLiteral("src"));
        // The frame address comes from an outside page: follow it only onto the blog service.
        if (!net::isBlogServiceLink(address, settings))
            throw PostReadError("the old-domain page frames a page off the blog service");
    }
    // The "://" ties the match to the start of a host, so an address already at
    // "://m.blog.example" does not get a second "m.".
    address.replace(QStringLiteral("://") + settings.blogHost,
                    QStringLiteral("://") + settings.blogMobileHost);
    return address;
}

NounFrequencyList checkNouns(const QString &url, const NounAnalyser &analyser, const net::Settings &settings)
{
    const net::HttpClient client(settings);
    const QString address = mobilePostAddress(url, client);
    // Found links come from an outside page: read posts only on the blog service.
    if (!net::isBlogServiceLink(address, settings))
        throw PostReadError("the post address is off the blog service");
    const QString pageText = fetchText(client, address);
    const html::HtmlDocument page = parsePage(pageText);
    const auto body =
        chooseBodyText(pageText, page, address, checkNounsTypeList(), MarkerTest::QuotedClassName);
    // Only a missing body falls back to the page source, markup included; an empty body is
    // analysed as it is.
    return nounFrequencyList(analyser, body ? *body : pageText);
}

} // namespace blogpost
