#include "competition/ReplyText.h"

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
    return QString::fromUtf8(reply.body);
}

} // namespace competition
