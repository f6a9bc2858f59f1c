#pragma once

#include "xlsx/Sheet.h"
#include "xlsx/XlsxError.h"

#include <QString>
#include <QtGlobal>

namespace xlsx {

// Bounds on what one read may unpack, parse and hold, so that a hostile file (a zip bomb, a sheet
// of millions of cells, one enormous text) ends in XlsxError::TooLarge instead of exhausting
// memory or time. They are generous for real workbooks: a sheet of every one of the format's
// 1,048,576 rows with four columns of keywords, numbers or formulas (or a result workbook's six
// columns on 699,050 rows) stays within all of them, in about 800 MB of memory.
struct ReadLimits
{
    // The active sheet's part, unpacked. It is read as a stream and never held whole, so this
    // bounds the time a read takes, not its memory.
    qint64 maxSheetBytes = qint64(512) * 1024 * 1024;
    // Any other part (relationships, workbook, shared strings, styles), unpacked.
    qint64 maxPartBytes = qint64(64) * 1024 * 1024;
    // Those other parts together, unpacked.
    qint64 maxTotalBytes = qint64(128) * 1024 * 1024;
    // One piece of XML that the parser holds whole: a text, a tag with its attributes, a run of
    // blanks between tags.
    qint64 maxTokenBytes = qint64(16) * 1024 * 1024;
    // Cells of the sheet (1,048,576 rows of four columns).
    int maxCells = 4 * 1048576;
    // Characters that the cells hold of their own: texts written in the sheet, formulas (a shared
    // formula once for every cell that takes it) and the text forms of numbers. Shared strings
    // are held once however many cells use them and are bounded by maxPartBytes.
    qint64 maxTextChars = qint64(128) * 1024 * 1024;
    // Entries of the zip directory.
    int maxEntries = 100000;
};

// Reads the active sheet of an XLSX workbook (the sheet selected when it was last saved) into
// a Sheet: every cell with its kind, value, formula and alignment, the column widths, the sheet's
// name. The file is opened for reading only and never changed.
//
// Formulas: every cell of a shared formula (a fill-down saved once) gets its own formula text,
// the group's formula with its relative references moved to the cell (see shiftFormula).
// Dates: a number in a date or time format (built-in or the workbook's own) is a Date cell
// showing its date text (see dateText); workbooks counting days from 1904 are read as such.
//
// Throws XlsxError for anything that is not a readable workbook: a file that cannot be opened,
// a broken or truncated zip, a missing part, malformed XML (documents with a DOCTYPE are refused,
// so no entity is ever declared or expanded), a row or cell outside the sheet; and with the kind
// TooLarge for a workbook over the limits.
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

// Whether a number format code shows numbers as dates or times of day: a d, m, y, h or s outside
// quoted text, escapes and brackets, in its first section. Elapsed-time formats ("[h]:mm") count
// hours and are not dates.
bool isDateFormat(const QString &formatCode);
// Whether a built-in number format (one the workbook uses by id without defining it) is a date
// or time format.
bool isDateFormatId(int id);

} // namespace xlsx
