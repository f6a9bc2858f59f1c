/*
 * Percent-encodes the UTF-8 bytes of a text for use in URLs. The single-text functions share one
 * byte loop and differ in how it writes a blank and whether it keeps a slash; the query builder
 * joins encoded keys and values.
 */
#include "text/PercentEncoding.h"

namespace text {

namespace {

bool isUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

enum class Blank { Plus, Percent };

QByteArray encode(const QString &text, Blank blank, bool keepSlash)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = text.toUtf8();
    QByteArray out;
    // Worst case: each byte becomes three characters.
    out.reserve(bytes.size() * 3);
    for (char ch : bytes) {
        // Plain char may be signed; a byte above 0x7F would then give a negative index into hex.
        const auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c) || (keepSlash && c == '/')) {
            out.append(char(c));
        } else if (c == ' ' && blank == Blank::Plus) {
            out.append('+');
        } else {
            out.append('%');
            out.append(hex[c >> 4]);
            out.append(hex[c & 0x0F]);
        }
    }
    return out;
}

} // namespace

QByteArray formEncode(const QString &text)
{
    return encode(text, Blank::Plus, false);
}

QByteArray formEncodeQuery(const QList<QPair<QString, QString>> &pairs)
{
    QByteArray out;
    for (int i = 0; i < pairs.size(); ++i) {
        if (i > 0)
            out.append('&');
        // Separators are added after encoding, so an "&" inside a value stays %26.
        out.append(formEncode(pairs.at(i).first));
        out.append('=');
        out.append(formEncode(pairs.at(i).second));
    }
    return out;
}

QByteArray pathEncode(const QString &text)
{
    return encode(text, Blank::Percent, true);
}

} // namespace text
