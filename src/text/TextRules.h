#pragma once

#include <QString>

namespace text {

// The code points Unicode gives the White_Space property, and no others:
// U+0009..U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028,
// U+2029, U+202F, U+205F and U+3000. The zero-width space U+200B, the
// zero-width no-break space U+FEFF and U+180E are not white space.
bool isUnicodeWhiteSpace(char32_t codePoint);

// The text without white space (isUnicodeWhiteSpace) at either end; the
// inside is left as it is.
QString trimWhiteSpace(const QString &text);

// Length of a text in Unicode code points: a character outside the Basic
// Multilingual Plane (most emoji) counts once. An unpaired surrogate counts once.
int codePointLength(const QString &text);

// Number of non-overlapping occurrences of needle in haystack, searched from
// the left and resuming after the end of each match, compared exactly
// (case-sensitive, no normalisation): "aa" in "aaaa" is 2. An empty needle
// occurs 0 times.
int countOccurrences(const QString &haystack, const QString &needle);

} // namespace text
