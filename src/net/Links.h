#pragma once

#include "net/Settings.h"

#include <QString>

namespace net {

// Whether address is an absolute http or https link, judged on the parsed address: the scheme in
// any letter case, never a substring of the text. A text that does not parse strictly as a URL
// is no link.
bool isWebLink(const QString &address);

// Whether address is a web link (isWebLink) whose host, as parsed, is the blog service host or
// its mobile host. Links taken from pages go only there: "https://other.host/?u=blog.naver.com",
// "https://blog.naver.com@other.host/" and "https://blog.naver.com.other.host/" do not.
bool isBlogServiceLink(const QString &address, const Settings &settings);

} // namespace net
