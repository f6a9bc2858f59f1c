#pragma once

#include "net/HttpClient.h"

#include <QByteArray>
#include <QString>

namespace competition {

// The charset parameter of a Content-Type value ("text/html; charset=EUC-KR" gives "EUC-KR"),
// without quotes; empty when there is none.
QByteArray charsetOf(const QByteArray &contentType);

// The reply body decoded with the character set its Content-Type declares. A body without a
// declared or known character set is read whole as UTF-8: NUL bytes are kept, one leading
// byte-order mark is dropped and bad bytes become U+FFFD.
QString decodeReplyText(const net::HttpReply &reply);

} // namespace competition
