#pragma once

#include <QString>
#include <QVariant>

#include <map>
#include <optional>
#include <vector>

namespace xlsx {

// Limits of the file format (rows and columns count from 1).
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

// Date: a number that the workbook formats as a date or time of day (see dateText).
enum class CellKind { Empty, Text, Number, Boolean, Date };

enum class HAlign { General, Left, Center, Right, Fill, Justify, CenterContinuous, Distributed };
enum class VAlign { Bottom, Top, Center, Justify, Distributed };

struct Alignment
{
    HAlign horizontal = HAlign::General;
    VAlign vertical = VAlign::Bottom;

    bool isDefault() const { return horizontal == HAlign::General && vertical == VAlign::Bottom; }
    bool operator==(const Alignment &o) const { return horizontal == o.horizontal && vertical == o.vertical; }
    bool operator!=(const Alignment &o) const { return !(*this == o); }
    static Alignment centred() { return {HAlign::Center, VAlign::Center}; }
};

// One cell as stored in the workbook.
struct Cell
{
    CellKind kind = CellKind::Empty;
    // Text: the text. Number: its stored text form ("123", "1.5"). Boolean: "TRUE" or "FALSE".
    // Date: its date text (dateText of number). Empty: "".
    QString text;
    // Number: the value. Boolean: 1 or 0. Date: the day count of the 1900 date system, the time
    // of day as its fraction (a time of day alone stays below 1).
    double number = 0;
    // The formula without its leading "=" when the cell holds one; kind, text and number are then
    // the result the workbook saved with it (Empty when it saved none).
    QString formula;
    Alignment alignment;

    // A cell holds a value when it has one of the value kinds or a formula. A cell that only
    // carries a style holds none.
    bool hasValue() const { return kind != CellKind::Empty || !formula.isEmpty(); }
    // The value as stored: a formula gives "=" + its text, Text a QString, Number a double,
    // Boolean a bool, Date its date text (a QString), Empty an invalid QVariant.
    QVariant value() const;
    // The value as text, as stored: "=" + formula for a formula, the stored text form of a number
    // ("123", "1.5", "1000000"), "TRUE"/"FALSE", the date text, the text itself; "" for no value.
    QString storedText() const { return formula.isEmpty() ? text : QStringLiteral("=") + formula; }

    bool operator==(const Cell &o) const;
    bool operator!=(const Cell &o) const { return !(*this == o); }
};

// A run of neighbouring columns that share one width.
struct ColumnWidthRun
{
    int first = 1; // first column of the run
    int last = 1;  // last column of the run, first <= last
    double width = 0;

    bool operator==(const ColumnWidthRun &o) const
    {
        return first == o.first && last == o.last && width == o.width;
    }
};

// The date text of a day count of the 1900 date system (1 is 1900-01-01; the workbook format
// counts the day 1900-02-29, which never was, as day 60, and it shows as "1900-02-29"):
// "2024-03-01" for a whole day, "2024-03-01 13:45:30" with a time of day, "13:45:30" for a time
// of day alone (below 1). Times are rounded to the second. nullopt outside 0 to the end of
// 9999-12-31, which a sheet cannot show as a date.
std::optional<QString> dateText(double serial);

// The text form used for a number written from code: shortest round-trip digits, no exponent for
// ordinary magnitudes (1000000 gives "1000000", 0.062 gives "0.062").
QString numberText(double value);

// One worksheet in memory. Rows and columns count from 1, as the sheet shows them (row 1,
// column 1 = A1). Cells that were never set do not exist; a cell that exists may be Empty and only
// carry an alignment (it still counts for lastRow()).
class Sheet
{
public:
    using Row = std::map<int, Cell>; // column -> cell

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    // nullptr when the cell does not exist.
    const Cell *cell(int row, int column) const;
    bool hasValue(int row, int column) const;
    // The stored value (see Cell::value); invalid when the cell is missing or holds none.
    QVariant value(int row, int column) const;

    // Setting a value keeps the cell's alignment and drops a formula it held.
    void setText(int row, int column, const QString &text);
    void setNumber(int row, int column, double value);
    void setBoolean(int row, int column, bool value);
    // Sets a formula (without "=") and the result to keep with it.
    void setFormula(int row, int column, const QString &formula, const Cell &cachedResult = {});
    // Removes the value and formula; the cell stays with its alignment.
    void clearValue(int row, int column);
    void removeCell(int row, int column);
    void setAlignment(int row, int column, const Alignment &alignment);
    void centre(int row, int column) { setAlignment(row, column, Alignment::centred()); }
    // Replaces the whole cell.
    void setCell(int row, int column, const Cell &cell);

    // Highest row holding any cell (style-only cells included); 0 for an empty sheet.
    int lastRow() const;
    int lastColumn() const;
    int cellCount() const;

    // Rows at and below `row` move down by one; the new row is empty.
    void insertRow(int row);
    // Row `row` goes; every row below moves up by one.
    void deleteRow(int row);
    // Deletes every row whose cell in `column` holds no value (runs of them included), in one pass;
    // returns how many rows went. Same result as walking the rows and deleting one at a time.
    int deleteRowsWithoutValue(int column);

    // Values of one column from row 1 to lastRow(), in row order, cells without a value skipped.
    QVariantList columnValues(int column) const;
    // Values of one column for every row from 1 to lastRow(), an invalid QVariant where the cell
    // is missing or holds no value.
    QVariantList columnCells(int column) const;

    // Column widths in the workbook's width unit (characters), as stored in the file. They are
    // kept as runs of columns, so setting the width of a run costs the same whatever its length:
    // a width over all 16,384 columns is one entry, not 16,384.
    void setColumnWidth(int column, double width) { setColumnWidths(column, column, width); }
    // Columns first to last (1 <= first <= last <= kMaxColumns) get `width` (0 to 255).
    void setColumnWidths(int first, int last, double width);
    std::optional<double> columnWidth(int column) const;
    void clearColumnWidth(int column);
    // The widths in column order, neighbouring columns of one width joined into one run.
    std::vector<ColumnWidthRun> columnWidths() const;

    const std::map<int, Row> &rows() const { return m_rows; }

    bool operator==(const Sheet &o) const;
    bool operator!=(const Sheet &o) const { return !(*this == o); }

private:
    struct WidthRun
    {
        int last;
        double width;
        bool operator==(const WidthRun &o) const { return last == o.last && width == o.width; }
    };

    Cell &ensure(int row, int column);
    // Removes columns first to last from the width runs, cutting runs that reach into them.
    void cutWidths(int first, int last);

    QString m_name;
    std::map<int, Row> m_rows;        // row -> cells; no empty Row is kept
    std::map<int, WidthRun> m_widths; // first column -> run; runs never overlap, equal neighbours joined
};

} // namespace xlsx
