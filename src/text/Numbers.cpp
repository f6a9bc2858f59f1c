/*
 * Reads whole numbers from text, does int64 arithmetic with saturation, and turns doubles into
 * decimal text. Both readers share one parser that yields a sign and bare ASCII digits; one hands
 * these back as text of any length, the other folds them into an int64. The double functions turn
 * aside NaN and infinities, then build their text in toCharsFixed, and rounding reads that text
 * back into a double. No state is kept between calls.
 */
#include "text/Numbers.h"

#include "text/TextRules.h"

#include <QChar>
#include <QVector>

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace text {

namespace {

// The decimal value of a code point of general category Nd, or -1.
int decimalDigitValue(char32_t c)
{
    if (c >= '0' && c <= '9')
        return int(c - '0');
    // Other ASCII is settled here, without the Unicode category lookup.
    if (c < 0x80)
        return -1;
    if (QChar::category(uint(c)) != QChar::Number_DecimalDigit)
        return -1;
    return QChar::digitValue(uint(c));
}

// Parses the grammar of readWholeNumber into a sign and ASCII digits
// (leading zeros removed, "0" for zero).
bool parseWholeNumber(const QString &input, bool &negative, std::string &digits)
{
    const QString t = trimWhiteSpace(input);
    // Working on code points lets a digit outside the Basic Multilingual Plane, stored as a
    // surrogate pair, count as one.
    const QVector<uint> cps = t.toUcs4();
    int i = 0;
    const int n = cps.size();
    negative = false;
    if (i < n && (cps[i] == '+' || cps[i] == '-')) {
        negative = cps[i] == '-';
        ++i;
    }
    digits.clear();
    bool previousWasDigit = false;
    bool any = false;
    for (; i < n; ++i) {
        const char32_t c = cps[i];
        const int v = decimalDigitValue(c);
        if (v >= 0) {
            // Leading zeros are dropped but still set `any`, so "007" leaves "7" and "000" leaves
            // an empty string, which becomes "0" below.
            if (!(digits.empty() && v == 0))
                digits.push_back(char('0' + v));
            previousWasDigit = true;
            any = true;
            continue;
        }
        if (c == '_' && previousWasDigit && i + 1 < n && decimalDigitValue(cps[i + 1]) >= 0) {
            previousWasDigit = false;
            continue;
        }
        return false;
    }
    if (!any)
        return false;
    if (digits.empty()) {
        digits = "0";
        negative = false;
    }
    return true;
}

} // namespace

std::optional<QString> readWholeNumberText(const QString &text)
{
    bool negative = false;
    std::string digits;
    if (!parseWholeNumber(text, negative, digits))
        return std::nullopt;
    return QString::fromLatin1(((negative ? "-" : "") + digits).c_str());
}

std::optional<std::int64_t> readWholeNumber(const QString &text)
{
    bool negative = false;
    std::string digits;
    if (!parseWholeNumber(text, negative, digits))
        return std::nullopt;
    // Accumulate toward the sign so that INT64_MIN itself reads exactly.
    constexpr std::int64_t maxV = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t minV = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    for (char d : digits) {
        const int v = d - '0';
        if (negative) {
            // The limit is tested before multiplying, since signed overflow is undefined. After
            // the digits 922337203685477580 a last digit 8 still passes and gives INT64_MIN; a 9
            // moves the bound to -922337203685477579 and saturates.
            if (value < (minV + v) / 10)
                return minV;
            value = value * 10 - v;
        } else {
            if (value > (maxV - v) / 10)
                return maxV;
            value = value * 10 + v;
        }
    }
    return value;
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    if (b == 0)
        throw std::domain_error("division by zero");
    // This quotient, 2^63, does not fit an int64, and the plain division would be undefined.
    if (b == -1 && a == std::numeric_limits<std::int64_t>::min())
        return std::numeric_limits<std::int64_t>::max();
    std::int64_t q = a / b;
    // C++ division truncates toward zero, so an inexact quotient of operands with unlike signs is
    // one too high: -7 / 2 gives -3 with remainder -1, hence -4. With like signs, -7 / -2 stays 3.
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b)
{
    std::int64_t r = 0;
    // Overflow needs two operands of the same sign, so the sign of a tells which end was passed.
    if (__builtin_add_overflow(a, b, &r))
        return a < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    return r;
}

namespace {

QString nonFinite(double x)
{
    // NaN is tested first: it compares false with 0 and would come out as "inf".
    if (std::isnan(x))
        return QStringLiteral("nan");
    return x < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
}

// A negative places asks for the shortest digits that read back as x.
std::string toCharsFixed(double x, int places)
{
    // Fixed notation of a double needs at most 309 integer digits, a sign,
    // a point and the decimals.
    std::string buf(400, '\0');
    const auto r =
        places < 0 ? std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed)
                   : std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed, places);
    if (r.ec != std::errc())
        throw std::runtime_error("number formatting failed");
    // std::to_chars writes no terminator; the end it returns marks where the padding starts.
    buf.resize(std::size_t(r.ptr - buf.data()));
    return buf;
}

void checkPlaces(int places)
{
    if (places < 0 || places > 17)
        throw std::invalid_argument("decimal places out of range");
}

} // namespace

QString formatFixed(double x, int places)
{
    checkPlaces(places);
    if (!std::isfinite(x))
        return nonFinite(x);
    // std::to_chars with a precision writes the exact binary value rounded to
    // that many decimals, ties to even, independent of the locale.
    return QString::fromLatin1(toCharsFixed(x, places).c_str());
}

double roundToPlaces(double x, int places)
{
    checkPlaces(places);
    if (!std::isfinite(x))
        return x;
    // Rounding goes through the decimal text, so the result agrees with formatFixed. A small
    // negative keeps its sign: -0.001 at 2 places is "-0.00" and reads back as negative zero.
    const std::string s = toCharsFixed(x, places);
    double result = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), result);
    if (r.ec != std::errc())
        throw std::runtime_error("number reading failed");
    return result;
}

QString formatShortest(double x)
{
    if (!std::isfinite(x))
        return nonFinite(x);
    std::string s = toCharsFixed(x, -1);
    // A whole value is written without a point: 2 gives "2" and becomes "2.0".
    if (s.find('.') == std::string::npos)
        s += ".0";
    return QString::fromLatin1(s.c_str());
}

} // namespace text
