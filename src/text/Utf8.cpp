#include "text/Utf8.h"

namespace text {

namespace {

// Length of the well-formed UTF-8 sequence at p (1..4), or 0 when the bytes at
// p do not start one (stray continuation bytes, truncated sequences, overlong
// forms, encoded surrogates, values above U+10FFFF).
int sequenceLength(const unsigned char *p, const unsigned char *end)
{
    const unsigned char b = *p;
    if (b < 0x80)
        return 1;
    int extra = 0;
    unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        extra = 1;
    } else if (b == 0xE0) {
        extra = 2;
        lo = 0xA0; // no overlong three-byte forms
    } else if (b >= 0xE1 && b <= 0xEC) {
        extra = 2;
    } else if (b == 0xED) {
        extra = 2;
        hi = 0x9F; // no surrogates
    } else if (b >= 0xEE && b <= 0xEF) {
        extra = 2;
    } else if (b == 0xF0) {
        extra = 3;
        lo = 0x90; // no overlong four-byte forms
    } else if (b >= 0xF1 && b <= 0xF3) {
        extra = 3;
    } else if (b == 0xF4) {
        extra = 3;
        hi = 0x8F; // nothing above U+10FFFF
    } else {
        return 0; // 80..C1 and F5..FF never start a sequence
    }
    if (end - p <= extra)
        return 0;
    if (p[1] < lo || p[1] > hi)
        return 0;
    for (int i = 2; i <= extra; ++i) {
        if (p[i] < 0x80 || p[i] > 0xBF)
            return 0;
    }
    return extra + 1;
}

// Decodes; a byte that starts no well-formed sequence becomes U+FFFD when
// lossy, else the decode stops and reports failure.
bool decode(const char *data, qsizetype size, bool lossy, QString &out)
{
    // Decoded here rather than by QString::fromUtf8, which stops at the first
    // NUL byte of a QByteArray and drops a leading byte-order mark.
    // No text decodes to more UTF-16 units than it has bytes: the units are
    // written straight into a buffer of that size, which is cut to length after.
    out.resize(int(size));
    QChar *const begin = out.data();
    QChar *w = begin;
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    const auto *end = p + size;
    while (p < end) {
        if (*p < 0x80) {
            *w++ = QChar(char16_t(*p++));
            continue;
        }
        const int len = sequenceLength(p, end);
        if (len == 0) {
            if (!lossy) {
                out.clear();
                return false;
            }
            *w++ = QChar(0xFFFD);
            ++p;
            continue;
        }
        char32_t c = *p;
        if (len == 4)
            c &= 0x07;
        else if (len == 3)
            c &= 0x0F;
        else
            c &= 0x1F;
        for (int i = 1; i < len; ++i)
            c = (c << 6) | (p[i] & 0x3F);
        p += len;
        if (c >= 0x10000) {
            *w++ = QChar::highSurrogate(c);
            *w++ = QChar::lowSurrogate(c);
        } else {
            *w++ = QChar(char16_t(c));
        }
    }
    out.truncate(int(w - begin));
    return true;
}

} // namespace

bool isValidUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const auto *end = p + bytes.size();
    while (p < end) {
        const int len = sequenceLength(p, end);
        if (len == 0)
            return false;
        p += len;
    }
    return true;
}

std::optional<QString> decodeUtf8Strict(const QByteArray &bytes)
{
    QString out;
    if (!decode(bytes.constData(), bytes.size(), false, out))
        return std::nullopt;
    return out;
}

QString decodeUtf8Lossy(const char *data, qsizetype size)
{
    QString out;
    decode(data, size, true, out);
    return out;
}

QString decodeUtf8Lossy(const QByteArray &bytes)
{
    return decodeUtf8Lossy(bytes.constData(), bytes.size());
}

QByteArray stripUtf8Bom(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return bytes.mid(3);
    return bytes;
}

std::optional<QString> firstLineUtf8(const QByteArray &bytes)
{
    const int start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    int end = start;
    while (end < bytes.size() && bytes.at(end) != '\n' && bytes.at(end) != '\r')
        ++end;
    return decodeUtf8Strict(bytes.mid(start, end - start));
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    const int n = text.size();
    int start = 0;
    int i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            lines.append(text.mid(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            ++i;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

} // namespace text
