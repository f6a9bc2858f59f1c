#pragma once

#include "net/HttpClient.h"
#include "net/Settings.h"

#include <QByteArray>
#include <QString>

namespace competition {

// "https://" + search host + "/search.naver?ssc=tab.blog.all&sm=tab_jum&query=" + the query
// form-encoded as typed (blanks at either end kept, a blank as "+").
QByteArray blogTabSearchUrl(const QString &query, const net::Settings &settings);

// The 21 request headers of the blog-tab search, in the order they are sent.
net::HeaderList blogTabHeaders(const net::Settings &settings);

// Fetches the portal's blog-tab search page for query and returns its text, whatever the reply's
// status (redirects followed, no cookies, decoded by the declared character set). Throws
// net::HttpError when the transfer fails. Blocks the calling thread; keeps no state.
QString searchBlogTab(const QString &query, const net::Settings &settings);

} // namespace competition
