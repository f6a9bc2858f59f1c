#pragma once

#include "net/HttpClient.h"

#include <QByteArray>
#include <QString>

namespace competition {

// The charset parameter of a Content-Type value ("text/html; charset=EUC-KR" gives "EUC-KR"),
// without quotes; empty when there is none.
QByteArray charsetOf(const QByteArray &contentType);

// The reply body decoded with the character set its Content-Type declares. A body without a
// declared or known character set is read as UTF-8 (bad bytes become U+FFFD).
QString decodeReplyText(const net::HttpReply &reply);

} // namespace competition
