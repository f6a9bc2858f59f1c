#include "text/TextRules.h"

namespace text {

bool isUnicodeWhiteSpace(char32_t c)
{
    if (c >= 0x09 && c <= 0x0D)
        return true;
    switch (c) {
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

QString trimWhiteSpace(const QString &text)
{
    // Every white-space code point lies in the Basic Multilingual Plane, so a
    // surrogate never needs to be looked at as part of a pair here.
    int begin = 0;
    int end = text.size();
    while (begin < end && isUnicodeWhiteSpace(text.at(begin).unicode()))
        ++begin;
    while (end > begin && isUnicodeWhiteSpace(text.at(end - 1).unicode()))
        --end;
    if (begin == 0 && end == text.size())
        return text;
    return text.mid(begin, end - begin);
}

int codePointLength(const QString &text)
{
    const int n = text.size();
    int count = 0;
    for (int i = 0; i < n; ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}

int countOccurrences(const QString &haystack, const QString &needle)
{
    if (needle.isEmpty())
        return 0;
    int count = 0;
    int from = 0;
    // Needle and haystack are both whole UTF-16 texts, so a match found on
    // code units never starts or ends inside a surrogate pair of a whole
    // character of the needle; comparing code units is comparing code points.
    while ((from = haystack.indexOf(needle, from, Qt::CaseSensitive)) >= 0) {
        ++count;
        from += needle.size();
    }
    return count;
}

} // namespace text
