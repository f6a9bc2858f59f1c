#include "xlsx/Sheet.h"

#include <QtTest>

using namespace xlsx;

namespace {

// A sheet from a compact description: one string per row, cells separated by "|", "" = no cell,
// "." = a style-only (centred) empty cell.
Sheet sheetOf(const QStringList &rows)
{
    Sheet s;
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList cells = rows.at(r).split(QLatin1Char('|'));
        for (int c = 0; c < cells.size(); ++c) {
            if (cells.at(c).isEmpty())
                continue;
            if (cells.at(c) == QLatin1String("."))
                s.centre(r + 1, c + 1);
            else
                s.setText(r + 1, c + 1, cells.at(c));
        }
    }
    return s;
}

QStringList describe(const Sheet &s)
{
    QStringList rows;
    for (int r = 1; r <= s.lastRow(); ++r) {
        QStringList cells;
        for (int c = 1; c <= s.lastColumn(); ++c) {
            const Cell *cell = s.cell(r, c);
            cells << (!cell ? QString() : cell->hasValue() ? cell->text : QStringLiteral("."));
        }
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
        QTest::newRow("runs, missing rows, style-only A")
            << QStringList{"h", "", "a|1", ".|y", "|z", "", "b|2", "|w"} << QStringList{"h", "a|1", "b|2"}
            << 5;
        QTest::newRow("row 1 empty") << QStringList{"|x", "a"} << QStringList{"a"} << 1;
        QTest::newRow("all empty") << QStringList{"|x", ".|y"} << QStringList{} << 2;
    }
    void deleteRowsWithoutValue()
    {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, expected);
        QFETCH(int, removed);
        Sheet one = sheetOf(rows);
        QCOMPARE(one.deleteRowsWithoutValue(1), removed);
        QCOMPARE(describe(one), expected);

        // The row-by-row walk with a counter gives the same sheet.
        Sheet walk = sheetOf(rows);
        const int last = walk.lastRow();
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
        QCOMPARE(s.cell(3, 2)->alignment, Alignment::centred());
        s.deleteRow(1);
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
        QCOMPARE(s.value(2, 2), QVariant(570.0));
        s.setFormula(2, 3, QStringLiteral("A1&\"x\""));
        QVERIFY(s.hasValue(2, 3)); // a formula without a saved result still is a value
        QCOMPARE(s.value(2, 3), QVariant(QStringLiteral("=A1&\"x\"")));
        s.setText(2, 3, QStringLiteral("12345"));
        QCOMPARE(s.cell(2, 3)->kind, CellKind::Text);
        QVERIFY(s.cell(2, 3)->formula.isEmpty());
        s.clearValue(2, 2);
        QVERIFY(!s.hasValue(2, 2));
        QCOMPARE(s.cell(2, 2)->alignment, Alignment::centred());
        s.setText(4, 1, QStringLiteral("a"));
        s.setBoolean(5, 1, true);
        QCOMPARE(s.columnValues(1), (QVariantList{QStringLiteral("a"), true}));
        QCOMPARE(s.columnCells(1),
                 (QVariantList{QVariant(), QVariant(), QVariant(), QStringLiteral("a"), true}));
        QCOMPARE(s.cell(2, 3)->storedText(), QStringLiteral("12345"));
        s.setNumber(6, 1, 1e6);
        QCOMPARE(s.cell(6, 1)->storedText(), QStringLiteral("1000000"));
        s.setFormula(7, 1, QStringLiteral("A1&\"x\""));
        QCOMPARE(s.cell(7, 1)->storedText(), QStringLiteral("=A1&\"x\""));
    }

    void positionsOutsideTheSheetAreRefused()
    {
        Sheet s;
        QVERIFY_EXCEPTION_THROWN(s.setText(0, 1, QStringLiteral("x")), std::out_of_range);
        QVERIFY_EXCEPTION_THROWN(s.setText(1, kMaxColumns + 1, QStringLiteral("x")), std::out_of_range);
        s.setText(kMaxRows, 1, QStringLiteral("x"));
        QVERIFY_EXCEPTION_THROWN(s.insertRow(1), std::out_of_range);
        QVERIFY_EXCEPTION_THROWN(s.setColumnWidth(1, 256), std::out_of_range);
    }

    void numberText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 570.0 << "570";
        QTest::newRow("million") << 1000000.0 << "1000000";
        QTest::newRow("ratio") << 21.658 << "21.658";
        QTest::newRow("small ratio") << 0.062 << "0.062";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("negative") << -1.25 << "-1.25";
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
