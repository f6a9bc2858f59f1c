#pragma once

#include "xlsx/Sheet.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <exception>
#include <optional>

class QTableWidget;

namespace collection {

// The keywords of a keyword text: lines split at LF, CR LF or CR, each line trimmed of Unicode
// white space, empty lines dropped; file order, duplicates kept. No header rule is applied.
QStringList textKeywords(const QString &body);

// Reading a keyword text file: strict UTF-8, one byte-order mark at the start skipped.
struct TextKeywordFile
{
    enum class Status { Ok, CannotOpen, BadEncoding };
    Status status = Status::Ok;
    QStringList keywords;
};
TextKeywordFile readTextKeywordFile(const QString &path);

// Kind of keyword file by the end of its path ("txt" / "xlsx", no dot needed).
enum class KeywordFileKind { Text, Workbook, Other };
KeywordFileKind keywordFileKind(const QString &path, Qt::CaseSensitivity cs);

// The text a keyword value stands for: a text as it is, a number in its stored form ("123",
// "1.5"), a truth value as "TRUE"/"FALSE", no value as "".
QString keywordText(const QVariant &value);

// The value of a cell as a keyword: text, number (double), truth value, or "=" + formula text;
// an invalid QVariant for a cell without a value.
QVariant keywordValue(const xlsx::Cell *cell);

// The line for a workbook that could not be read: its own message when it is only over the
// reader's size bounds, otherwise `otherwise` (the caller's line for a damaged workbook).
QString workbookFailureText(const std::exception &error, const QString &otherwise);

// Column A of a sheet, rows 1 to the last used row, empty cells included (invalid QVariant).
QVariantList columnARows(const xlsx::Sheet &sheet);
// Column A of a sheet, cells without a value skipped.
QVariantList columnAValues(const xlsx::Sheet &sheet);
// Whether any entry of a list holds a value.
bool anyValue(const QVariantList &values);

// What loading the keyword table from a path came to. The caller applies it: it replaces its
// keyword list when replaceKeywords is set, fills the table when fillTable is set, and logs
// message when it is not empty.
struct KeywordTableLoad
{
    bool replaceKeywords = false;
    QVariantList keywords;
    bool fillTable = false;
    QVariantList rows; // the table's keywords (a leading header word dropped)
    QString message;
};
// The keyword-table reading of a keyword file: suffix tested on the lower-cased path, text files
// read strictly as UTF-8, workbooks by their active sheet's column A, a first entry that is
// exactly the header word dropped. A text file that cannot be opened changes nothing and logs
// nothing. Never throws.
KeywordTableLoad loadKeywordTable(const QString &path);

// Sets up the keyword table (one column under the header, header style, vertical header hidden,
// last section stretched) and fills it with one new item per keyword; sorting is switched off
// while filling and on afterwards, and the rows are then shown by the only column, descending.
void fillKeywordTable(QTableWidget *table, const QVariantList &keywords);

} // namespace collection
