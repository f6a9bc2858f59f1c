#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace text {

// Reading a text as a decimal whole number:
//   white space (isUnicodeWhiteSpace) at both ends is ignored;
//   then an optional "+" or "-";
//   then one or more decimal digits: any Unicode decimal digit (general
//   category Nd, such as the full-width digits U+FF10..U+FF19) counts with its
//   value; a single "_" between two digits is ignored;
//   nothing else. Any number of digits is accepted.
// "15", " 15 ", "+15", "-0", "1_000", "１５" read; "", "+", "1.5", "15개",
// "1__0", "_1", "1_", "- 1", "²" and "0x10" do not.

// The value of the text, saturated to the int64 range when it has more digits
// than fit (a 40-digit number reads as INT64_MAX); nothing when it does not read.
std::optional<std::int64_t> readWholeNumber(const QString &text);

// The exact value as canonical ASCII decimal text ("-12", "0", never "-0", no
// leading zeros, any length); nothing when the text does not read.
std::optional<QString> readWholeNumberText(const QString &text);

// Division rounded down (toward minus infinity): floorDiv(-7, 2) == -4.
// Throws std::domain_error when the divisor is 0; INT64_MIN / -1 saturates to INT64_MAX.
std::int64_t floorDiv(std::int64_t numerator, std::int64_t denominator);

// a + b, saturated to the int64 range.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b);

// x rounded to `places` decimal places, to the nearest value, ties to the even
// last digit, judged on the exact binary value of x (as printf "%.3f" does):
// roundToPlaces(1.0 / 16, 3) == 0.062, roundToPlaces(0.125, 2) == 0.12. The
// result is the double nearest to that decimal. NaN and infinities come back as they are.
// places must lie in 0..17.
double roundToPlaces(double x, int places);

// x written with exactly `places` decimals, rounded as roundToPlaces, with "."
// as decimal point whatever the locale: formatFixed(1.0 / 16, 3) == "0.062".
// NaN and infinities give "nan", "inf" and "-inf".
QString formatFixed(double x, int places);

// The shortest decimal text that reads back as the same double, never with an
// exponent and always with at least one digit after the point: 0.0, 1.67, 2.0,
// 123456.7, 1000000.0, 0.0001. "." whatever the locale. NaN and infinities give
// "nan", "inf" and "-inf"; negative zero gives "-0.0".
QString formatShortest(double x);

} // namespace text
