#pragma once

#include "xlsx/Sheet.h"

#include <QString>
#include <QStringList>

namespace collection {

// The fourteen initial consonants ㄱ ㄴ ㄷ ㄹ ㅁ ㅂ ㅅ ㅇ ㅈ ㅊ ㅋ ㅌ ㅍ ㅎ (Hangul compatibility letters).
QStringList ganada();

// For each target in order, the target followed directly by each consonant in order.
QStringList expansions(const QStringList &targets);

// Duplicate removal: exact duplicates first (first occurrence stays), then keywords whose key (every
// U+0020 removed, then trimmed) was seen before; the first written form stays.
QStringList removeDuplicates(const QStringList &keywords);

// The result workbook's sheet: the header row A1..F1, widths A 20, B 10, C 13, D..I 10, keywords in
// column A from row 2, A1:I1 and B..F of every keyword row centred both ways. A keyword that a cell
// cannot hold leaves its cell empty; the next keyword still takes the next row.
xlsx::Sheet resultSheet(const QStringList &keywords);

} // namespace collection
