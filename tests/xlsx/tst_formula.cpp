#include "xlsx/Formula.h"
#include "xlsx/XlsxReader.h"

#include "PythonXlsx.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

using namespace xlsx;

namespace {

struct Move
{
    const char *formula;
    int rows;
    int columns;
    const char *moved; // nullptr: cannot be split into tokens
};

// What moving formulas gives. The first group is what a fill-down or fill-right meets and openpyxl
// moves the same way (checked against it below); the second is where this program decides on its
// own: references leaving the sheet, names past its edge or on another sheet, blanks kept, broken
// formulas.
const Move kAgreed[] = {
    {"A1", 1, 0, "A2"},
    {"A1+B2", 3, 2, "C4+D5"},
    {"$A$1+$A1+A$1", 5, 5, "$A$1+$A6+F$1"},
    {"SUM(A1:B2)", 1, 1, "SUM(B2:C3)"},
    {"SUM($A1:B$2)", 2, 2, "SUM($A3:D$2)"},
    {"SUM(3:5)", 2, 0, "SUM(5:7)"},
    {"SUM(A:C)", 0, 3, "SUM(D:F)"},
    {"SUM($A:C)+SUM(1:$2)", 4, 4, "SUM($A:G)+SUM(5:$2)"},
    {"LOG10(A1)", 1, 0, "LOG10(A2)"},
    {"LOG10+1", 1, 0, "LOG11+1"},
    {"A1&\"A1\"", 1, 0, "A2&\"A1\""},
    {"\"say \"\"B2\"\"\"&B2", 1, 0, "\"say \"\"B2\"\"\"&B3"},
    {"'Sheet 1'!A1+Sheet2!B$2", 2, 1, "'Sheet 1'!B3+Sheet2!C$2"},
    {"'It''s B2'!B2", 1, 0, "'It''s B2'!B3"},
    {"Table1[Col1]+A1", 1, 0, "Table1[Col1]+A2"},
    {"[1]Sheet1!A1", 1, 0, "[1]Sheet1!A2"},
    {"IF(A1>=0,\"+\",#N/A)", 1, 0, "IF(A2>=0,\"+\",#N/A)"},
    {"1E+5*A1-2.5e-3", 1, 0, "1E+5*A2-2.5e-3"},
    {"TRUE+myName+A1%", 1, 0, "TRUE+myName+A2%"},
    {"{1,2;3,4}", 1, 0, "{1,2;3,4}"},
    {"_xlfn.CONCAT(A1,B1)", 0, 1, "_xlfn.CONCAT(B1,C1)"},
    {"a1+xfd1", 1, 0, "A2+XFD2"},
    {"A1:B2:C3", 1, 0, "A2:B3:C4"},
    {"VLOOKUP(A2,$D$2:$E$9,2,FALSE)", 7, 0, "VLOOKUP(A9,$D$2:$E$9,2,FALSE)"},
};

const Move kOwn[] = {
    {"A1-B1", -1, 0, "#REF!-#REF!"},
    {"A1048576", 1, 0, "#REF!"},
    {"XFD1+1", 0, 1, "#REF!+1"},
    {"SUM(A1:A1048576)", 1, 0, "SUM(#REF!)"},
    {"Sheet2!A1", -1, 0, "Sheet2!#REF!"},
    {"XFE1+A1", 1, 0, "XFE1+A2"},
    {"Sheet1!#REF!+Sheet1!myName", 1, 0, "Sheet1!#REF!+Sheet1!myName"}, // openpyxl drops the sheet
    {"A1  +\nB1", 1, 0, "A2  +\nB2"},
    {"\"open", 1, 0, nullptr},
    {"'Sheet!A1", 1, 0, nullptr},
    {"SUM(A1))", 1, 0, nullptr},
    {"#BAD!", 1, 0, nullptr},
    {"Table1[Col", 1, 0, nullptr},
    {"", 1, 0, ""},
};

} // namespace

class TestFormula : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    static void addRows(const Move *moves, size_t count)
    {
        for (size_t i = 0; i < count; ++i) {
            const Move &m = moves[i];
            QTest::newRow(QByteArray(m.formula).replace('\n', "\\n").constData())
                << QString::fromUtf8(m.formula) << m.rows << m.columns
                << (m.moved ? QVariant(QString::fromUtf8(m.moved)) : QVariant());
        }
    }

private slots:
    void shift_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QVariant>("moved"); // invalid: refused
        addRows(kAgreed, std::size(kAgreed));
        addRows(kOwn, std::size(kOwn));
    }
    void shift()
    {
        QFETCH(QString, formula);
        QFETCH(int, rows);
        QFETCH(int, columns);
        QFETCH(QVariant, moved);
        const std::optional<QString> got = shiftFormula(formula, rows, columns);
        if (!moved.isValid())
            QVERIFY2(!got, qPrintable(got.value_or(QString())));
        else
            QCOMPARE(got, std::optional<QString>(moved.toString()));
    }

    // The agreed cases give what openpyxl's Translator gives for the same move.
    void agreesWithOpenpyxl()
    {
        QVERIFY(m_dir.isValid());
        QJsonArray cases;
        for (const Move &m : kAgreed) {
            // From a cell far enough from the edges that every move stays on the sheet.
            const int row = 20, column = 20;
            cases.append(QJsonArray{QString::fromUtf8(m.formula),
                                    columnLetters(column) + QString::number(row),
                                    columnLetters(column + m.columns) + QString::number(row + m.rows)});
        }
        const QString file = m_dir.filePath(QStringLiteral("cases.json"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(cases).toJson());
        f.close();
        QByteArray out;
        QString why;
        QVERIFY2(pyxlsx::run({pyxlsx::script(QStringLiteral("translate_formulas.py")), file}, &out, &why),
                 qPrintable(why));
        const QJsonArray theirs = QJsonDocument::fromJson(out).array();
        QCOMPARE(theirs.size(), int(std::size(kAgreed)));
        for (int i = 0; i < theirs.size(); ++i) {
            const Move &m = kAgreed[i];
            QVERIFY2(theirs.at(i).isString(), m.formula);
            QCOMPARE(shiftFormula(QString::fromUtf8(m.formula), m.rows, m.columns).value_or(QString()),
                     theirs.at(i).toString());
        }
    }
};

QTEST_GUILESS_MAIN(TestFormula)
#include "tst_formula.moc"
