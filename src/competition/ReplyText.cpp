#include "competition/ReplyText.h"

#include "text/Utf8.h"

#include <QTextCodec>

namespace competition {

QByteArray charsetOf(const QByteArray &contentType)
{
    const QList<QByteArray> parts = contentType.split(';');
    for (int i = 1; i < parts.size(); ++i) {
        const QByteArray part = parts.at(i).trimmed();
        const int eq = part.indexOf('=');
        if (eq < 0 || part.left(eq).trimmed().toLower() != "charset")
            continue;
        QByteArray value = part.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

QString decodeReplyText(const net::HttpReply &reply)
{
    const QByteArray charset = charsetOf(reply.header("Content-Type"));
    if (!charset.isEmpty()) {
        if (QTextCodec *codec = QTextCodec::codecForName(charset))
            return codec->toUnicode(reply.body);
    }
    // The whole body: QString::fromUtf8(QByteArray) would stop at the first NUL, and a page with
    // a NUL inside a script would lose everything after it.
    return text::decodeUtf8Lossy(text::stripUtf8Bom(reply.body));
}

} // namespace competition
