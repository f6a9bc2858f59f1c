#include "net/Links.h"

#include <QUrl>

namespace net {

namespace {

// Strict parsing refuses what lenient parsers read in different ways (a backslash or a
// percent-encoded dot in the host), so the host judged here is the host a request reaches.
bool parseWebLink(const QString &address, QUrl *url)
{
    *url = QUrl(address, QUrl::StrictMode);
    const QString scheme = url->scheme(); // QUrl keeps schemes in lower case
    return url->isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http")) &&
           !url->host().isEmpty();
}

} // namespace

bool isWebLink(const QString &address)
{
    QUrl url;
    return parseWebLink(address, &url);
}

bool isBlogServiceLink(const QString &address, const Settings &settings)
{
    QUrl url;
    if (!parseWebLink(address, &url))
        return false;
    const QString host = url.host();
    return host == settings.blogHost || host == settings.blogMobileHost;
}

} // namespace net
