/*
 * Checks the in-memory sheet: cell values and alignment, moving rows, column width runs, refused
 * positions, and the text forms of dates and numbers. Row tests write a sheet as a list of short
 * strings, which sheetOf builds and describe turns back, so whole sheets compare as string lists.
 * Two operations are also held against a simpler equivalent: bulk row deletion against deleting
 * row by row, and width runs against one entry per column. Rows and columns count from 1, while
 * the lists that describe them count from 0.
 */
#include "xlsx/Sheet.h"

#include <QtTest>

#include <cmath>

using namespace xlsx;

namespace {

// A sheet from a compact description: one string per row, cells separated by "|", "" = no cell,
// "." = a style-only (centred) empty cell.
Sheet sheetOf(const QStringList &rows)
{
    Sheet s;
    for (int r = 0; r < rows.size(); ++r) {
        // An empty row string splits into one empty piece, so it sets no cell, but the rows after
        // it keep their numbers.
        const QStringList cells = rows.at(r).split(QLatin1Char('|'));
        for (int c = 0; c < cells.size(); ++c) {
            if (cells.at(c).isEmpty())
                continue;
            // Everything else is stored as text, digits included, so "1" in a description is a
            // text cell. A cell holding just "." or containing "|" cannot be described.
            if (cells.at(c) == QLatin1String("."))
                s.centre(r + 1, c + 1);
            else
                s.setText(r + 1, c + 1, cells.at(c));
        }
    }
    return s;
}

// The reverse of sheetOf, for comparing. A style-only cell shows as ".", so a lost alignment-only
// cell is noticed, but the alignment of a cell with text is not shown and needs its own check.
QStringList describe(const Sheet &s)
{
    QStringList rows;
    for (int r = 1; r <= s.lastRow(); ++r) {
        QStringList cells;
        for (int c = 1; c <= s.lastColumn(); ++c) {
            const Cell *cell = s.cell(r, c);
            cells << (!cell ? QString() : cell->hasValue() ? cell->text : QStringLiteral("."));
        }
        // Rows are read out to the sheet's last column, so a short row would end in separators:
        // "h" in a two-column sheet would come back as "h|". Dropping the empty tail makes it
        // match its description.
        while (!cells.isEmpty() && cells.last().isEmpty())
            cells.removeLast();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

class TestSheet : public QObject
{
    Q_OBJECT

private slots:
    void deleteRowsWithoutValue_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("removed");
        QTest::newRow("none empty") << QStringList{"h|H", "a|1", "b|2"} << QStringList{"h|H", "a|1", "b|2"}
                                    << 0;
        QTest::newRow("one gap with B filled")
            << QStringList{"h|H", "|x", "a|1"} << QStringList{"h|H", "a|1"} << 1;
        // Rows 1, 3 and 7 have text in column A and stay; 2, 4, 5, 6 and 8 go, which makes 5. A
        // cell with only a style does not save its row, nor does a value in column B.
        QTest::newRow("runs, missing rows, style-only A")
            << QStringList{"h", "", "a|1", ".|y", "|z", "", "b|2", "|w"} << QStringList{"h", "a|1", "b|2"}
            << 5;
        // Row 1 gets no special treatment as a header.
        QTest::newRow("row 1 empty") << QStringList{"|x", "a"} << QStringList{"a"} << 1;
        QTest::newRow("all empty") << QStringList{"|x", ".|y"} << QStringList{} << 2;
    }
    void deleteRowsWithoutValue()
    {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, expected);
        QFETCH(int, removed);
        Sheet one = sheetOf(rows);
        // The argument is the column to look at, and the result is the number of rows removed.
        QCOMPARE(one.deleteRowsWithoutValue(1), removed);
        QCOMPARE(describe(one), expected);

        // The row-by-row walk with a counter gives the same sheet.
        Sheet walk = sheetOf(rows);
        // Read before the loop, because each deletion shortens the sheet while every original row
        // still needs one visit.
        const int last = walk.lastRow();
        // Moves on only past a kept row, since a deletion brings the next row up into the same
        // place. With "h|H", "|x", "a|1" it goes to 2, stays at 2 while "|x" is deleted, then
        // finds "a|1" there and goes to 3.
        int counter = 1;
        for (int i = 1; i <= last; ++i) {
            if (walk.hasValue(counter, 1))
                ++counter;
            else
                walk.deleteRow(counter);
        }
        QCOMPARE(walk, one);
    }

    void insertAndDeleteRowKeepCellsAndAlignment()
    {
        Sheet s = sheetOf({"a|b", "c|.", "e|f"});
        s.insertRow(2);
        QCOMPARE(describe(s), (QStringList{"a|b", "", "c|.", "e|f"}));
        // The centred cell without a value was at row 2 and has to move down along with the
        // values.
        QCOMPARE(s.cell(3, 2)->alignment, Alignment::centred());
        s.deleteRow(1);
        // The blank row inserted above is now row 1. It holds no cells but still counts in the
        // positions of the rows below.
        QCOMPARE(describe(s), (QStringList{"", "c|.", "e|f"}));
        QCOMPARE(s.lastRow(), 3);
        s.deleteRow(5); // past the end: nothing moves
        QCOMPARE(s.lastRow(), 3);
    }

    void valuesKeepAlignmentAndReplaceFormula()
    {
        Sheet s;
        s.centre(2, 2);
        QVERIFY(!s.hasValue(2, 2));
        QCOMPARE(s.lastRow(), 2); // a style-only cell counts as a used row
        s.setNumber(2, 2, 570);
        QCOMPARE(s.cell(2, 2)->alignment, Alignment::centred());
        // Numbers come back as double, even when set from a whole number.
        QCOMPARE(s.value(2, 2), QVariant(570.0));
        s.setFormula(2, 3, QStringLiteral("A1&\"x\""));
        QVERIFY(s.hasValue(2, 3)); // a formula without a saved result still is a value
        // The formula is set without its equals sign; with no saved result, its value reads as the
        // formula text with "=" in front.
        QCOMPARE(s.value(2, 3), QVariant(QStringLiteral("=A1&\"x\"")));
        // Text replaces the formula entirely, and digits given as text stay text instead of
        // becoming a number.
        s.setText(2, 3, QStringLiteral("12345"));
        QCOMPARE(s.cell(2, 3)->kind, CellKind::Text);
        QVERIFY(s.cell(2, 3)->formula.isEmpty());
        // Clearing takes the value only; the cell stays, because it still carries the alignment.
        s.clearValue(2, 2);
        QVERIFY(!s.hasValue(2, 2));
        QCOMPARE(s.cell(2, 2)->alignment, Alignment::centred());
        s.setText(4, 1, QStringLiteral("a"));
        s.setBoolean(5, 1, true);
        // columnValues leaves out rows without a value, while columnCells has one entry per row
        // from row 1, with an invalid QVariant for each gap, so index + 1 is the row.
        QCOMPARE(s.columnValues(1), (QVariantList{QStringLiteral("a"), true}));
        QCOMPARE(s.columnCells(1),
                 (QVariantList{QVariant(), QVariant(), QVariant(), QStringLiteral("a"), true}));
        QCOMPARE(s.cell(2, 3)->storedText(), QStringLiteral("12345"));
        s.setNumber(6, 1, 1e6);
        QCOMPARE(s.cell(6, 1)->storedText(), QStringLiteral("1000000"));
        s.setFormula(7, 1, QStringLiteral("A1&\"x\""));
        QCOMPARE(s.cell(7, 1)->storedText(), QStringLiteral("=A1&\"x\""));
    }

    // Widths set and cleared over runs of columns: the runs agree with a column-by-column model,
    // and equal neighbours are joined.
    void columnWidthRuns_data()
    {
        QTest::addColumn<QStringList>("steps"); // "first-last=width", "first=width" or "clear column"
        QTest::addColumn<QString>("runs");
        QTest::newRow("one column") << QStringList{"3=10"} << "3=10";
        QTest::newRow("whole sheet") << QStringList{"1-16384=9"} << "1-16384=9";
        QTest::newRow("whole sheet again and again")
            << QStringList{"1-16384=9", "1-16384=9", "1-16384=12"} << "1-16384=12";
        // Filling column 2 closes the gap, so it must join with the runs on both sides.
        QTest::newRow("neighbours of one width join") << QStringList{"1=10", "3=10", "2=10"} << "1-3=10";
        QTest::newRow("cut in the middle") << QStringList{"1-10=9", "4-6=20"} << "1-3=9,4-6=20,7-10=9";
        // 2-7 swallows the run 3-4 and cuts 6-8 down to column 8. Column 9 never had a width, so 8
        // and 10 stay apart.
        QTest::newRow("cover several runs")
            << QStringList{"1=5", "3-4=6", "6-8=7", "10=8", "2-7=1"} << "1=5,2-7=1,8=7,10=8";
        QTest::newRow("start of a run") << QStringList{"5-9=3", "5-6=4"} << "5-6=4,7-9=3";
        QTest::newRow("end of a run") << QStringList{"5-9=3", "8-12=4"} << "5-7=3,8-12=4";
        QTest::newRow("clear inside a run") << QStringList{"1-5=9", "clear 3"} << "1-2=9,4-5=9";
        // Clearing column 7, which has no width, changes nothing.
        QTest::newRow("clear the ends") << QStringList{"1-5=9", "clear 1", "clear 5", "clear 7"} << "2-4=9";
        QTest::newRow("last column") << QStringList{"16384=30", "16383=30"} << "16383-16384=30";
    }
    void columnWidthRuns()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, runs);
        Sheet s;
        // One entry more than there are columns, so a column number is the index directly; entry 0
        // is unused. An empty optional means no width was set.
        std::vector<std::optional<double>> model(kMaxColumns + 1);
        for (const QString &step : steps) {
            if (step.startsWith(QLatin1String("clear "))) {
                const int column = step.mid(6).toInt();
                s.clearColumnWidth(column);
                model[column].reset();
                continue;
            }
            const QStringList parts = step.split(QLatin1Char('='));
            // Without a dash there is one piece, so first and last are the same column and both
            // forms of a step take one path.
            const QStringList span = parts.at(0).split(QLatin1Char('-'));
            const int first = span.first().toInt();
            const int last = span.last().toInt();
            const double width = parts.at(1).toDouble();
            s.setColumnWidths(first, last, width);
            for (int c = first; c <= last; ++c)
                model[c] = width;
        }
        QStringList described;
        for (const ColumnWidthRun &run : s.columnWidths())
            described << (run.first == run.last ? QString::number(run.first)
                                                : QStringLiteral("%1-%2").arg(run.first).arg(run.last)) +
                             QLatin1Char('=') + QString::number(run.width);
        QCOMPARE(described.join(QLatin1Char(',')), runs);
        // The string above checks how the runs are cut and joined; this checks the lookup for
        // every column, including those with no width.
        for (int c = 1; c <= kMaxColumns; ++c)
            QCOMPARE(s.columnWidth(c), model[c]);
    }

    void positionsOutsideTheSheetAreRefused()
    {
        Sheet s;
        QVERIFY_EXCEPTION_THROWN(s.setText(0, 1, QStringLiteral("x")), std::out_of_range);
        QVERIFY_EXCEPTION_THROWN(s.setText(1, kMaxColumns + 1, QStringLiteral("x")), std::out_of_range);
        s.setText(kMaxRows, 1, QStringLiteral("x"));
        // The last row is in use, so inserting above would push it off the sheet. The call throws
        // instead of dropping the cell.
        QVERIFY_EXCEPTION_THROWN(s.insertRow(1), std::out_of_range);
        QVERIFY_EXCEPTION_THROWN(s.setColumnWidth(1, 256), std::out_of_range);
        QVERIFY_EXCEPTION_THROWN(s.setColumnWidths(1, kMaxColumns + 1, 9), std::out_of_range);
        QVERIFY_EXCEPTION_THROWN(s.setColumnWidths(5, 4, 9), std::out_of_range);
        // The refused calls must leave nothing behind, not even the valid part of a range that
        // runs past the last column.
        QVERIFY(s.columnWidths().empty());
    }

    void dateText_data()
    {
        QTest::addColumn<double>("serial");
        QTest::addColumn<QString>("text"); // "-": none
        QTest::newRow("day") << 45352.0 << "2024-03-01";
        // 0.5734375 of 86400 seconds is 49545, which is 13:45:45.
        QTest::newRow("day and time") << 45352.5734375 << "2024-03-01 13:45:45";
        // The fraction is 86399.999 seconds, which rounds to a full day and so carries into the
        // next date, shown without a time.
        QTest::newRow("rounded to the second") << 45352.99999999 << "2024-03-02";
        QTest::newRow("time of day alone") << 0.25 << "06:00:00";
        // Below 1 there is no date, so midnight is written out here, though a whole serial from 1
        // on shows only its date.
        QTest::newRow("zero") << 0.0 << "00:00:00";
        QTest::newRow("first day") << 1.0 << "1900-01-01";
        QTest::newRow("before the day that never was") << 59.0 << "1900-02-28";
        // Serial 60 is a 29 February that 1900 did not have. It keeps its place in the count, so
        // serials up to 59 and those from 61 on need different offsets from the real calendar.
        QTest::newRow("the day that never was") << 60.0 << "1900-02-29";
        QTest::newRow("after it") << 61.0 << "1900-03-01";
        QTest::newRow("last day") << 2958465.0 << "9999-12-31";
        QTest::newRow("past the last day") << 2958466.0 << "-";
        // The limit has to hold after rounding: this serial is still on the last day, but rounds
        // to 2958466.
        QTest::newRow("rounding past the last day") << 2958465.999999999 << "-";
        QTest::newRow("negative") << -1.0 << "-";
        // NaN compares false with any bound, so a check that only rejects values below or above
        // the limits would let it through.
        QTest::newRow("not a number") << std::nan("") << "-";
    }
    void dateText()
    {
        QFETCH(double, serial);
        QFETCH(QString, text);
        QCOMPARE(xlsx::dateText(serial),
                 text == QLatin1String("-") ? std::nullopt : std::optional<QString>(text));
    }

    void numberText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 570.0 << "570";
        // Six significant digits, the default of QString::number, would give "1e+06" here.
        QTest::newRow("million") << 1000000.0 << "1000000";
        QTest::newRow("ratio") << 21.658 << "21.658";
        QTest::newRow("small ratio") << 0.062 << "0.062";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("negative") << -1.25 << "-1.25";
        // The exponent form is expected for very large values, so whole numbers are not always
        // written in plain digits.
        QTest::newRow("huge") << 1e20 << "1e+20";
    }
    void numberText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(xlsx::numberText(value), text);
    }
};

QTEST_GUILESS_MAIN(TestSheet)
#include "tst_sheet.moc"
