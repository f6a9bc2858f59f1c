// The shared text and number helpers, each checked against a second, independent reading of the
// same input: strict and lossy UTF-8 against Qt's codec and the round trip back to bytes, line
// splitting, white-space trimming, code-point lengths, occurrence counts, whole-number readings,
// floor division and saturating sums against 128-bit arithmetic, fixed and shortest decimal
// formatting against the C library, both percent encodings decoded back, and digit grouping.

#include "FuzzSupport.h"

#include "shell/Comma.h"
#include "text/Numbers.h"
#include "text/PercentEncoding.h"
#include "text/TextRules.h"
#include "text/Utf8.h"

#include <QVector>

#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

using fuzz::check;

// Reads bytes from the input as numbers and texts; past the end, zeros.
class Reader
{
public:
    Reader(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}
    // Takes the next sizeof(T) bytes in host byte order, so T must be trivially copyable. Bytes
    // missing at the end stay zero and the call never fails: with 01 02 03 left, a 64-bit take on
    // a little-endian machine gives 0x030201. Each call moves m_pos on, so the order of calls
    // decides which bytes make up which value.
    template <typename T> T take()
    {
        T value{};
        unsigned char raw[sizeof(T)] = {};
        for (size_t i = 0; i < sizeof(T) && m_pos < m_size; ++i)
            raw[i] = m_data[m_pos++];
        std::memcpy(&value, raw, sizeof(T));
        return value;
    }

private:
    // Borrowed from the caller, so a Reader must not outlive the input buffer.
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

void checkUtf8(const QByteArray &bytes)
{
    const std::optional<QString> strict = text::decodeUtf8Strict(bytes);
    check(strict.has_value() == text::isValidUtf8(bytes), "decodeUtf8Strict and isValidUtf8 disagree");
    const QString lossy = text::decodeUtf8Lossy(bytes);
    check(lossy == text::decodeUtf8Lossy(bytes.constData(), bytes.size()), "the two lossy decoders disagree");
    if (strict) {
        check(lossy == *strict, "lossy decoding changed valid UTF-8");
        check(strict->toUtf8() == bytes, "valid UTF-8 does not survive the round trip");
        // QString::fromUtf8 drops a leading byte-order mark, while the round trip above demands
        // that strict decoding keeps it, so the two can be compared only when there is no mark.
        if (!bytes.startsWith("\xEF\xBB\xBF"))
            check(*strict == QString::fromUtf8(bytes.constData(), bytes.size()),
                  "strict decoding differs from Qt's");
    } else {
        // Checked in this direction only: valid input may itself contain U+FFFD.
        check(lossy.contains(QChar(0xFFFD)), "invalid UTF-8 decoded without a replacement character");
    }
    const QByteArray stripped = text::stripUtf8Bom(bytes);
    // At most one mark goes; a second one directly after it stays in the text.
    check(stripped == (bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes), "stripUtf8Bom");
}

void checkLines(const QString &text)
{
    const QStringList lines = text::splitLines(text);
    for (const QString &line : lines)
        check(!line.contains(QLatin1Char('\n')) && !line.contains(QLatin1Char('\r')),
              "a line holds a line end");
    QString normal = text;
    // The pairs must be replaced first, otherwise "\r\n" would turn into two line feeds and count
    // as two line ends.
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // A final line end closes the last line and does not open an empty one: "a\n\n" becomes "a\n",
    // which is the two lines "a" and "".
    if (normal.endsWith(QLatin1Char('\n')))
        normal.chop(1);
    check(lines.join(QLatin1Char('\n')) == normal, "the lines do not make up the text");
    // The join cannot tell no lines from one empty line, as both give "". This check does: "" has
    // no lines, "\n" has one.
    check(lines.isEmpty() == text.isEmpty(), "an empty text has lines or a text has none");
}

// Code points of a UTF-16 text, an unpaired surrogate counting once.
int codePoints(const QString &text)
{
    int n = 0;
    for (int i = 0; i < text.size(); ++i) {
        // A complete pair advances the index twice but counts once, so high, low, high gives 2.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ++n;
    }
    return n;
}

void checkTextRules(const QString &text, const QString &needle)
{
    const QString trimmed = text::trimWhiteSpace(text);
    check(text::trimWhiteSpace(trimmed) == trimmed, "trimming twice trims more");
    check(text.contains(trimmed), "the trimmed text is not part of the text");
    if (!trimmed.isEmpty()) {
        // Read as UCS-4 so that each end is a whole code point and not half of a surrogate pair.
        const QVector<uint> ends = trimmed.toUcs4();
        check(!text::isUnicodeWhiteSpace(ends.first()) && !text::isUnicodeWhiteSpace(ends.last()),
              "white space left at an end");
    }
    check(text::codePointLength(text) == codePoints(text), "codePointLength");

    int expected = 0;
    // An empty needle is expected to count zero, and the loop could not handle it, since it would
    // find the same place forever. Occurrences do not overlap: "aa" in "aaa" is found at 0, the
    // search resumes at 2, and the count is 1.
    if (!needle.isEmpty()) {
        for (int at = text.indexOf(needle); at >= 0; at = text.indexOf(needle, at + needle.size()))
            ++expected;
    }
    check(text::countOccurrences(text, needle) == expected, "countOccurrences");
}

void checkWholeNumber(const QString &text)
{
    const std::optional<std::int64_t> value = text::readWholeNumber(text);
    const std::optional<QString> canonical = text::readWholeNumberText(text);
    check(value.has_value() == canonical.has_value(), "the two whole-number readings disagree");
    if (!canonical)
        return;
    const bool negative = canonical->startsWith(QLatin1Char('-'));
    const QString digits = negative ? canonical->mid(1) : *canonical;
    check(!digits.isEmpty() && (digits == QLatin1String("0") || !digits.startsWith(QLatin1Char('0'))),
          "canonical digits with a leading zero");
    check(!(negative && digits == QLatin1String("0")), "canonical text \"-0\"");
    for (const QChar c : digits)
        check(c >= QLatin1Char('0') && c <= QLatin1Char('9'), "canonical text holds a non-ASCII digit");
    // With no leading zeros, the digit count decides the range. Up to 18 digits always fit in 64
    // bits and 20 or more never do. The largest value, 9223372036854775807, has 19 digits, so that
    // length can go either way and is not compared.
    if (digits.size() <= 18)
        check(*value == canonical->toLongLong(), "whole-number value differs from its text");
    else if (digits.size() > 19)
        check(*value == (negative ? std::numeric_limits<std::int64_t>::min()
                                  : std::numeric_limits<std::int64_t>::max()),
              "a long whole number does not saturate");
}

std::int64_t clamp128(__int128 v)
{
    if (v > std::numeric_limits<std::int64_t>::max())
        return std::numeric_limits<std::int64_t>::max();
    if (v < std::numeric_limits<std::int64_t>::min())
        return std::numeric_limits<std::int64_t>::min();
    return std::int64_t(v);
}

void checkArithmetic(std::int64_t a, std::int64_t b)
{
    // The sum is formed in 128 bits, where two 64-bit values cannot overflow, and only then
    // clamped.
    check(text::saturatingAdd(a, b) == clamp128(__int128(a) + b), "saturatingAdd");
    if (b == 0) {
        bool threw = false;
        try {
            (void)text::floorDiv(a, b);
        } catch (const std::domain_error &) {
            threw = true;
        }
        check(threw, "floorDiv by zero did not throw");
        // Leaves before the reference division below, which would be undefined for a zero divisor.
        return;
    }
    // C++ division truncates toward zero, so an inexact quotient of operands with different signs
    // is one too high: -7 / 2 gives -3, corrected to -4. The smallest value divided by -1 is 2^63,
    // which the clamp turns into the largest 64-bit value.
    __int128 q = __int128(a) / b;
    if (__int128(a) % b != 0 && ((a < 0) != (b < 0)))
        --q;
    check(text::floorDiv(a, b) == clamp128(q), "floorDiv");
    check(text::readWholeNumber(QString::number(qlonglong(a))) == a, "a number does not read back");
}

void checkDecimals(double x, int places)
{
    const QString fixed = text::formatFixed(x, places);
    // Large enough for any double at the 17 places the callers go up to: a sign, 309 integer
    // digits, the point, 17 decimals and the terminator make 329 bytes.
    char expected[512];
    std::snprintf(expected, sizeof expected, "%.*f", places, x);
    // Handled apart because printf may write a sign before "nan", whereas formatFixed must give
    // plain "nan".
    if (!std::isfinite(x)) {
        check(fixed == (std::isnan(x) ? QStringLiteral("nan")
                        : x > 0       ? QStringLiteral("inf")
                                      : QStringLiteral("-inf")),
              "formatFixed of NaN or infinity");
        return;
    }
    check(fixed == QLatin1String(expected), "formatFixed differs from printf");
    const double rounded = text::roundToPlaces(x, places);
    // The reference is the double nearest to the printed decimal, so rounding happens on the exact
    // stored value: 2.675 is stored slightly below its decimal, prints as 2.67 at two places, and
    // must give 2.67.
    check(rounded == std::strtod(expected, nullptr),
          "roundToPlaces is not the double of the rounded decimal");

    const QString shortest = text::formatShortest(x);
    check(shortest.contains(QLatin1Char('.')) && !shortest.contains(QLatin1Char('e')), "formatShortest form");
    const double back = std::strtod(shortest.toLatin1().constData(), nullptr);
    // Zero and negative zero compare equal, so the sign is compared separately.
    check(back == x && std::signbit(back) == std::signbit(x), "formatShortest does not read back");
}

// %XX decoding; "+" as a blank when plusIsBlank. Nothing when a character is not allowed.
std::optional<QByteArray> percentDecode(const QByteArray &encoded, const char *kept, bool plusIsBlank)
{
    QByteArray out;
    for (int i = 0; i < encoded.size(); ++i) {
        const char c = encoded.at(i);
        if (c == '%') {
            // Two characters must follow the percent sign; an escape cut off by the end of the
            // text is refused.
            if (i + 2 >= encoded.size())
                return std::nullopt;
            const QByteArray hex = encoded.mid(i + 1, 2);
            // Accepts upper-case hex digits only: "%C3" decodes, "%c3" is refused.
            if (hex.toUpper() != hex)
                return std::nullopt;
            bool ok = false;
            const int byte = hex.toInt(&ok, 16);
            if (!ok)
                return std::nullopt;
            out.append(char(byte));
            i += 2;
        } else if (plusIsBlank && c == '+') {
            out.append(' ');
        } else if (std::isalnum(static_cast<unsigned char>(c)) || std::strchr(kept, c)) {
            out.append(c);
        } else {
            return std::nullopt;
        }
    }
    return out;
}

void checkEncodings(const QString &text)
{
    // An empty optional never equals a byte array, so an encoder that leaves a disallowed
    // character bare fails just like one that decodes to other bytes. In the form encoding a blank
    // may be "+" and a slash must be escaped; in the path encoding a slash may stay and a bare "+"
    // is refused.
    check(percentDecode(text::formEncode(text), "-._~", true) == text.toUtf8(), "formEncode");
    check(percentDecode(text::pathEncode(text), "-._~/", false) == text.toUtf8(), "pathEncode");
    (void)text::formEncodeQuery({{text, text}, {QString(), text}});
}

void checkComma(const QString &text, qlonglong number)
{
    try {
        // Commas are removed from both sides because the input text may already contain some.
        check(shell::comma(text).remove(QLatin1Char(',')) == QString(text).remove(QLatin1Char(',')),
              "comma changed more than the separators");
    } catch (const shell::CommaError &) {
        // The documented refusal of a text that is or reduces to the empty text ("", "-", ".5").
    }
    check(shell::comma(number).remove(QLatin1Char(',')) == QString::number(number), "comma of a number");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    checkUtf8(bytes);

    const QString text = text::decodeUtf8Lossy(bytes);
    // The same bytes as UTF-16 units, where unpaired surrogates can occur.
    const QString units(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2);
    Reader reader(data, size);
    // A prefix of zero to three UTF-16 units, so a needle that is not empty occurs at least once
    // in the decoded text.
    const QString needle = text.left(reader.take<uint8_t>() % 4);

    for (const QString &t : {text, units}) {
        checkLines(t);
        checkTextRules(t, needle);
        checkWholeNumber(t);
        checkEncodings(t);
    }
    // Line by line, a number standing among other lines gets read on its own as well.
    for (const QString &line : text::splitLines(text))
        checkWholeNumber(line);

    const auto a = reader.take<std::int64_t>();
    const auto b = reader.take<std::int64_t>();
    checkArithmetic(a, b);
    // The mask leaves a divisor from 0 to 255, which makes division by zero and small divisors far
    // more frequent than a full 64-bit value would.
    checkArithmetic(a, b & 0xff);
    const auto x = reader.take<double>();
    // The value is taken in its own statement before the places byte, which fixes the order in
    // which the two consume input. The remainder keeps the places between 0 and 17.
    checkDecimals(x, reader.take<uint8_t>() % 18);
    checkDecimals(double(a) / 1000.0, int(b & 0xff) % 18);
    checkComma(text.left(64), qlonglong(a));
    return 0;
}
