#pragma once

#include "collection/KeywordFile.h"
#include "xlsx/Sheet.h"

namespace fuzz {

// What the program does with a sheet it has read: the keyword table's readings of column A and
// the text of each keyword.
inline void useSheet(const xlsx::Sheet &sheet)
{
    for (const QVariant &value : collection::columnAValues(sheet))
        (void)collection::keywordText(value);
    // columnARows walks every row up to the last one: bounded by the format's row limit, but
    // slow enough at a million rows to hold the fuzzer back, so only for short sheets here.
    if (sheet.lastRow() <= 10000)
        (void)collection::anyValue(collection::columnARows(sheet));
    (void)sheet.name();
    (void)sheet.lastColumn();
    (void)sheet.cellCount();
}

} // namespace fuzz
