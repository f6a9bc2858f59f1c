/*
 * Keeps a sheet as sparse maps and converts serial dates and numbers to text. Cells sit in a map
 * of rows, each a map of columns, both numbered from 1; writers reach them through `ensure`, which
 * checks the position and creates what is absent, while readers create nothing. Inserting or
 * deleting rows gives the stored rows new keys. Column widths are a separate map from first column
 * to run, whose runs do not overlap: a new width first cuts the old runs out of its range, then
 * joins equal neighbours.
 */
#include "xlsx/Sheet.h"

#include <QDate>

#include <charconv>
#include <cmath>
#include <iterator>
#include <stdexcept>
#include <string>

namespace xlsx {

namespace {

void checkPosition(int row, int column)
{
    if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
        throw std::out_of_range("cell position outside the sheet: row " + std::to_string(row) + ", column " +
                                std::to_string(column));
}

} // namespace

QVariant Cell::value() const
{
    // A formula takes precedence over its cached result, which stays in the other fields.
    if (!formula.isEmpty())
        return QVariant(QStringLiteral("=") + formula);
    switch (kind) {
    case CellKind::Text:
    case CellKind::Date:
        return QVariant(text);
    case CellKind::Number:
        return QVariant(number);
    case CellKind::Boolean:
        return QVariant(number != 0);
    case CellKind::Empty:
        break;
    }
    return QVariant();
}

bool Cell::operator==(const Cell &o) const
{
    // Text is compared for text cells alone; numbers, booleans and dates are judged by `number`,
    // so a different display text does not make them unequal.
    if (kind != o.kind || formula != o.formula || alignment != o.alignment)
        return false;
    switch (kind) {
    case CellKind::Text:
        return text == o.text;
    case CellKind::Number:
    case CellKind::Boolean:
    case CellKind::Date:
        return number == o.number;
    case CellKind::Empty:
        break;
    }
    return true;
}

std::optional<QString> dateText(double serial)
{
    constexpr double kFirstDayPast9999 = 2958466; // 10000-01-01
    if (!std::isfinite(serial) || serial < 0 || serial >= kFirstDayPast9999)
        return std::nullopt;
    // Rounding to whole seconds comes before the split into day and time, so a carry reaches the
    // day: 0.999999 is 86399.9 seconds, rounds to 86400 and becomes day 1 at midnight. 1.5 gives
    // day 1 and 43200 seconds, "1900-01-01 12:00:00".
    const long long seconds = std::llround(serial * 86400.0);
    const long long day = seconds / 86400;
    const int secondOfDay = int(seconds % 86400);
    // The rounding can carry past the first check: 2958465.999999 arrives here as day 2958466.
    if (day >= kFirstDayPast9999)
        return std::nullopt;
    const QString time = QStringLiteral("%1:%2:%3")
                             .arg(secondOfDay / 3600, 2, 10, QLatin1Char('0'))
                             .arg(secondOfDay / 60 % 60, 2, 10, QLatin1Char('0'))
                             .arg(secondOfDay % 60, 2, 10, QLatin1Char('0'));
    // Day 0 stands for a time without a date: 0.25 gives "06:00:00".
    if (day == 0)
        return time;
    QString date;
    // The serial numbering counts a 29 February 1900 that QDate does not know, so day 60 is
    // written out. Later days start from a base one day earlier: 59 is 1900-02-28 and 61 is
    // 1900-03-01.
    if (day == 60)
        date = QStringLiteral("1900-02-29");
    else if (day < 60)
        date = QDate(1899, 12, 31).addDays(day).toString(QStringLiteral("yyyy-MM-dd"));
    else
        date = QDate(1899, 12, 30).addDays(day).toString(QStringLiteral("yyyy-MM-dd"));
    return secondOfDay == 0 ? date : date + QLatin1Char(' ') + time;
}

QString numberText(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    char buf[400];
    const double magnitude = std::fabs(value);
    std::to_chars_result res;
    // Fixed notation is asked for in the everyday range because plain std::to_chars picks the
    // shorter form and would write 100000 as "1e+05". Zero is named separately, being below the
    // lower bound.
    if (value == 0 || (magnitude >= 1e-6 && magnitude < 1e16))
        res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    else
        res = std::to_chars(buf, buf + sizeof buf, value);
    if (res.ec != std::errc())
        return QString::number(value, 'g', 17);
    return QString::fromLatin1(buf, int(res.ptr - buf));
}

// The pointer leads into the sheet's own map and dangles once that cell or its row is removed.
// Null means that no cell is stored.
const Cell *Sheet::cell(int row, int column) const
{
    auto r = m_rows.find(row);
    if (r == m_rows.end())
        return nullptr;
    auto c = r->second.find(column);
    return c == r->second.end() ? nullptr : &c->second;
}

bool Sheet::hasValue(int row, int column) const
{
    const Cell *c = cell(row, column);
    return c && c->hasValue();
}

QVariant Sheet::value(int row, int column) const
{
    const Cell *c = cell(row, column);
    return c ? c->value() : QVariant();
}

Cell &Sheet::ensure(int row, int column)
{
    // The check comes before the lookup, so a bad position throws without leaving an empty row
    // behind.
    checkPosition(row, column);
    return m_rows[row][column];
}

void Sheet::setText(int row, int column, const QString &text)
{
    // The fields are set one by one instead of replacing the cell, so an existing alignment stays.
    // setNumber, setBoolean and setFormula work the same way.
    Cell &c = ensure(row, column);
    c.kind = CellKind::Text;
    c.text = text;
    c.number = 0;
    c.formula.clear();
}

void Sheet::setNumber(int row, int column, double value)
{
    Cell &c = ensure(row, column);
    c.kind = CellKind::Number;
    c.text = numberText(value);
    c.number = value;
    c.formula.clear();
}

void Sheet::setBoolean(int row, int column, bool value)
{
    Cell &c = ensure(row, column);
    c.kind = CellKind::Boolean;
    c.text = value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    c.number = value ? 1 : 0;
    c.formula.clear();
}

void Sheet::setFormula(int row, int column, const QString &formula, const Cell &cachedResult)
{
    Cell &c = ensure(row, column);
    c.kind = cachedResult.kind;
    c.text = cachedResult.text;
    c.number = cachedResult.number;
    // Stored without the leading "=", which Cell::value puts in front. The formula and alignment
    // of cachedResult are not taken over.
    c.formula = formula;
}

void Sheet::clearValue(int row, int column)
{
    auto r = m_rows.find(row);
    if (r == m_rows.end())
        return;
    auto c = r->second.find(column);
    if (c == r->second.end())
        return;
    // The cell itself stays in the map to keep its alignment, so it still counts in cellCount,
    // lastRow and lastColumn.
    c->second.kind = CellKind::Empty;
    c->second.text.clear();
    c->second.number = 0;
    c->second.formula.clear();
}

void Sheet::removeCell(int row, int column)
{
    auto r = m_rows.find(row);
    if (r == m_rows.end())
        return;
    r->second.erase(column);
    // An emptied row must go too: lastRow reads the highest key in the map, and operator==
    // compares the keys.
    if (r->second.empty())
        m_rows.erase(r);
}

void Sheet::setAlignment(int row, int column, const Alignment &alignment)
{
    // Aligning a position that has no cell creates an empty one there.
    ensure(row, column).alignment = alignment;
}

void Sheet::setCell(int row, int column, const Cell &cell)
{
    ensure(row, column) = cell;
}

int Sheet::lastRow() const
{
    return m_rows.empty() ? 0 : m_rows.rbegin()->first;
}

int Sheet::lastColumn() const
{
    int last = 0;
    for (const auto &r : m_rows)
        if (!r.second.empty())
            last = std::max(last, r.second.rbegin()->first);
    return last;
}

int Sheet::cellCount() const
{
    int n = 0;
    for (const auto &r : m_rows)
        n += int(r.second.size());
    return n;
}

void Sheet::insertRow(int row)
{
    checkPosition(row, 1);
    std::map<int, Row> moved;
    // Rows from `row` on are lifted into a second map under their new keys, so none can collide
    // with a neighbour still waiting to move. Inserting at 3 turns rows 2, 3, 5 into 2, 4, 6.
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (it->first < row) {
            ++it;
            continue;
        }
        const int target = it->first + 1;
        if (target > kMaxRows)
            throw std::out_of_range("inserting a row would push cells past the last row of the sheet");
        moved.emplace(target, std::move(it->second));
        it = m_rows.erase(it);
    }
    m_rows.merge(moved);
}

void Sheet::deleteRow(int row)
{
    checkPosition(row, 1);
    // Erasing first frees the key that the following row takes over. Deleting 3 from rows 2, 3, 5
    // leaves 2 and 4.
    m_rows.erase(row);
    std::map<int, Row> moved;
    for (auto it = m_rows.lower_bound(row); it != m_rows.end();) {
        moved.emplace(it->first - 1, std::move(it->second));
        it = m_rows.erase(it);
    }
    m_rows.merge(moved);
}

int Sheet::deleteRowsWithoutValue(int column)
{
    // Rows missing from the map have no cell in `column` either: they go too.
    std::map<int, Row> kept;
    int removed = 0;
    int previous = 0;
    for (auto &r : m_rows) {
        // Adds the gap between two stored rows. With rows 1, 4 and 5 stored and no value in row 4,
        // the gap adds 2 and row 4 adds 1, so row 5 moves to 2 and the result is 3.
        removed += r.first - previous - 1;
        previous = r.first;
        auto c = r.second.find(column);
        if (c == r.second.end() || !c->second.hasValue()) {
            ++removed;
            continue;
        }
        kept.emplace_hint(kept.end(), r.first - removed, std::move(r.second));
    }
    m_rows = std::move(kept);
    return removed;
}

QVariantList Sheet::columnValues(int column) const
{
    QVariantList values;
    for (const auto &r : m_rows) {
        auto c = r.second.find(column);
        // Cells without a value are skipped, so positions in this list do not tell the row;
        // columnCells keeps them, with index i holding row i + 1.
        if (c != r.second.end() && c->second.hasValue())
            values.append(c->second.value());
    }
    return values;
}

QVariantList Sheet::columnCells(int column) const
{
    QVariantList values;
    const int last = lastRow();
    values.reserve(last);
    for (int row = 1; row <= last; ++row)
        values.append(value(row, column));
    return values;
}

void Sheet::cutWidths(int first, int last)
{
    // A run that starts before `first` and reaches into the cut keeps its part before it, and its
    // part after the cut when it reaches beyond.
    auto it = m_widths.lower_bound(first);
    if (it != m_widths.begin()) {
        auto before = std::prev(it);
        if (before->second.last >= first) {
            // Copied because the next line shortens the run whose old end is still needed. Cutting
            // 4..6 out of 2..10 leaves 2..3 and 7..10.
            const WidthRun whole = before->second;
            before->second.last = first - 1;
            if (whole.last > last)
                m_widths.emplace_hint(it, last + 1, WidthRun{whole.last, whole.width});
        }
    }
    // Runs that start inside the cut go; the last of them may keep its part after the cut.
    it = m_widths.lower_bound(first);
    while (it != m_widths.end() && it->first <= last) {
        const WidthRun run = it->second;
        it = m_widths.erase(it);
        // A run 5..9 cut by 4..6 returns as 7..9. Runs do not overlap, so the ones after it lie
        // beyond the cut and the loop can stop.
        if (run.last > last) {
            m_widths.emplace_hint(it, last + 1, WidthRun{run.last, run.width});
            break;
        }
    }
}

void Sheet::setColumnWidths(int first, int last, double width)
{
    checkPosition(1, first);
    checkPosition(1, last);
    if (first > last)
        throw std::out_of_range("column run ends before it starts");
    // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
    if (!(width >= 0 && width <= 255))
        throw std::out_of_range("column width outside 0..255");
    // The cut must come first: emplace does not replace an existing key, and an old run left in
    // place would overlap the new one.
    cutWidths(first, last);
    auto it = m_widths.emplace(first, WidthRun{last, width}).first;
    // Join the neighbours of the same width, so one set of widths has one form.
    auto next = std::next(it);
    // With 3..4 already at width 10, setting 1..2 to 10 gives one run 1..4. Otherwise operator==
    // would tell apart sheets whose columns are equally wide.
    if (next != m_widths.end() && next->first == last + 1 && next->second.width == width) {
        it->second.last = next->second.last;
        m_widths.erase(next);
    }
    if (it != m_widths.begin()) {
        auto before = std::prev(it);
        if (before->second.last == first - 1 && before->second.width == width) {
            // Takes the end from `it`, which the join above may already have extended, so one call
            // can merge three runs.
            before->second.last = it->second.last;
            m_widths.erase(it);
        }
    }
}

void Sheet::clearColumnWidth(int column)
{
    // A column off the sheet has no width to clear and is ignored, whereas setColumnWidths throws.
    if (column >= 1 && column <= kMaxColumns)
        cutWidths(column, column);
}

std::optional<double> Sheet::columnWidth(int column) const
{
    // upper_bound finds the first run starting after the column, so the run before it is the one
    // candidate; its end decides whether it covers the column.
    auto it = m_widths.upper_bound(column);
    if (it == m_widths.begin())
        return std::nullopt;
    --it;
    if (it->second.last < column)
        return std::nullopt;
    return it->second.width;
}

std::vector<ColumnWidthRun> Sheet::columnWidths() const
{
    std::vector<ColumnWidthRun> runs;
    runs.reserve(m_widths.size());
    for (const auto &[first, run] : m_widths)
        runs.push_back({first, run.last, run.width});
    return runs;
}

bool Sheet::operator==(const Sheet &o) const
{
    // An empty stored cell counts as a difference from a position with no cell.
    return m_name == o.m_name && m_rows == o.m_rows && m_widths == o.m_widths;
}

} // namespace xlsx
