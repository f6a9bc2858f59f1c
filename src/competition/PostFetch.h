#pragma once

#include "competition/PostMetrics.h"
#include "html/HtmlDocument.h"
#include "net/HttpClient.h"
#include "net/Settings.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace competition {

// "https://" + the blog service host, nothing behind it.
QByteArray blogServiceAddress(const net::Settings &settings);

// The blog service address followed by a path taken from a page, when the address so formed
// still names the blog service host: the path is empty or begins with "/", "?" or "#". No value
// otherwise (a path such as "@other.host/x" or ".other.host/x" would lead elsewhere).
std::optional<QByteArray> onBlogService(const QString &path, const net::Settings &settings);

// The visitor counter request: the blog service address, "/NVisitorgp4Ajax.nhn?blogId=" and the
// blog id appended as it is (not encoded).
QByteArray visitorCounterAddress(const QString &blogId, const net::Settings &settings);

// The 14 headers of the fallback request, in the order they are sent.
net::HeaderList fallbackHeaders(const net::Settings &settings);

// GET with redirects followed and the reply decoded by its declared character set; throws
// net::HttpError when the transfer fails. The status is not examined.
QString fetchPageText(const QByteArray &url, const net::Settings &settings,
                      const net::HeaderList &headers = {});

// The page every metric of a post is read from, and the post's canonical address.
struct MetricsPage
{
    QString canonicalUrl;
    html::HtmlDocument page;
};

// Post page -> first iframe's src -> inner page -> og:url; when og:url is empty, the mainFrame
// fallback with the fallback headers -> naver-splugin's data-canonical-url. No value, and no
// request, when url is not an http(s) address on the blog host or its mobile host (the parsed
// host, not a substring). No value when a step finds nothing it needs, a built address leaves
// the blog host, or the canonical address is empty. Throws net::HttpError when a transfer fails
// and html::DocumentRefused when a page is larger than html::kMaxDocumentBytes (the only page
// the HTML layer refuses; nesting and tangled markup never refuse one).
std::optional<MetricsPage> metricsPageRule(const QString &url, const net::Settings &settings);

// All six metrics of the post at url (fetched as given), keyword counted in its body. No value
// when the post cannot be read for any reason; never throws.
std::optional<PostMetrics> measurePost(const QString &url, const QString &keyword,
                                       const net::Settings &settings);

} // namespace competition
