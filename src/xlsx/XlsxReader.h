#pragma once

#include "xlsx/Sheet.h"
#include "xlsx/XlsxError.h"

#include <QString>
#include <QtGlobal>

namespace xlsx {

// Bounds on what one read may unpack and hold, so a hostile file (a zip bomb, a sheet of
// millions of cells) ends in an XlsxError instead of exhausting memory.
struct ReadLimits
{
    qint64 maxPartBytes = qint64(32) * 1024 * 1024;  // any one part, unpacked
    qint64 maxTotalBytes = qint64(96) * 1024 * 1024; // all parts read, unpacked, together
    int maxCells = 2000000;                          // cells of the sheet
    int maxEntries = 100000;                         // entries of the zip directory
};

// Reads the active sheet of an XLSX workbook (the sheet selected when it was last saved) into
// a Sheet: every cell with its kind, value, formula and alignment, the column widths, the sheet's
// name. The file is opened for reading only and never changed.
//
// Throws XlsxError for anything that is not a readable workbook: a file that cannot be opened,
// a broken or truncated zip, a missing part, malformed XML (documents with a DOCTYPE are refused,
// so no entity is ever declared or expanded), a part or a sheet over the limits.
class XlsxReader
{
public:
    static Sheet readActiveSheet(const QString &path, const ReadLimits &limits = {});
};

// "_xHHHH_" escapes of the file format, turned back into their characters ("_x000D_" is CR).
QString decodeEscapes(const QString &text);

// 1-based column number of column letters ("A" -> 1, "XFD" -> 16384); 0 when not valid.
int columnNumber(const QString &letters);
// Column letters of a 1-based column number (1 -> "A").
QString columnLetters(int column);

} // namespace xlsx
