/*
 * Runs XlsxReader::readActiveSheet on workbooks on disk and checks the sheet it picks, the cells,
 * widths, dates and formulas it returns, and the error kind it throws for files it refuses. Before
 * the tests, initTestCase has a Python script fill one temporary folder; the tests share these
 * files and look them up by name, so a test that changed one would disturb the others. Table tests
 * come in pairs: a function ending in _data lists the rows, and its partner runs once per row.
 * Shared formulas are also compared with what the Python side reads from the same file. The last
 * test calls the small helper functions directly.
 */
#include "xlsx/XlsxReader.h"

#include "PythonXlsx.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace xlsx;

// QTest::addColumn and QFETCH carry values through Qt's meta-type system, so these types must be
// declared before they can serve as columns of a test table.
Q_DECLARE_METATYPE(xlsx::CellKind)
Q_DECLARE_METATYPE(xlsx::XlsxError::Kind)
Q_DECLARE_METATYPE(xlsx::ReadLimits)

// Row and column of a cell name ("B12").
bool parseCellName(const QString &name, int *row, int *column)
{
    int i = 0;
    // Splits the name at its first non-letter: for "B12" i stops at 1, so "B" becomes column 2 and
    // "12" becomes row 12.
    while (i < name.size() && name.at(i).isLetter())
        ++i;
    bool ok = false;
    *column = columnNumber(name.left(i));
    *row = name.mid(i).toInt(&ok);
    // columnNumber returns 0 for letters that name no column, such as "XFE", and toInt clears ok
    // when the rest is not a whole number. The outputs are written even on failure, so callers
    // must look at the result first.
    return ok && *column > 0;
}

class TestXlsxReader : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Only joins the name to the folder. A fixture that was not made shows up later, as an error
    // from the read.
    QString fixture(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    static QByteArray hashOf(const QString &path)
    {
        QFile f(path);
        // A file that cannot be opened gives an empty array, which differs from any real digest of
        // 32 bytes.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }

private slots:
    // QtTest calls this once before the test functions and skips them if it fails, so the tests
    // may rely on the fixtures being there.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QByteArray out;
        QString why;
        // The target folder is the script's argument. The script's complaint comes back in why and
        // becomes the failure message.
        QVERIFY2(pyxlsx::run({pyxlsx::script(QStringLiteral("make_fixtures.py")), m_dir.path()}, &out, &why),
                 qPrintable(why));
    }

    void activeSheetIsTheSelectedOne()
    {
        const Sheet s = XlsxReader::readActiveSheet(fixture("two_sheets.xlsx"));
        QCOMPARE(s.name(), QStringLiteral("둘째"));
        // Two values against a last row of 3: columnValues leaves out rows that have nothing in
        // the column, so an index into the list is not a row number.
        QCOMPARE(s.columnValues(1), (QVariantList{QStringLiteral("맛집"), QStringLiteral("카페")}));
        QCOMPARE(s.value(2, 3), QVariant(QStringLiteral("elsewhere")));
        QCOMPARE(s.lastRow(), 3);

        // An active tab outside the workbook's sheets is not an error; the read falls back to a
        // sheet that exists.
        const Sheet fallback = XlsxReader::readActiveSheet(fixture("active_out_of_range.xlsx"));
        QCOMPARE(fallback.name(), QStringLiteral("One"));
        QCOMPARE(fallback.value(1, 1), QVariant(1.0));
    }

    // Cells of the openpyxl workbook (inline strings, numbers, a formula, a boolean) and of the
    // hand-made one (shared strings with rich-text and phonetic runs, escapes, rows and cells
    // without references, a sheet part named out of tab order, a prefixed namespace, styles).
    void cells_data()
    {
        // Rows must stream their values in this order, and the types must match the QFETCH lines
        // in cells(). Plain literals are turned into QString from UTF-8 by QtTest, so the Korean
        // ones work without a wrapper.
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<CellKind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QVariant>("value");

        const QString k = QStringLiteral("kinds.xlsx");
        QTest::newRow("number") << k << 1 << 1 << CellKind::Number << "123"
                                << "" << QVariant(123.0);
        QTest::newRow("decimal") << k << 2 << 1 << CellKind::Number << "1.5"
                                 << "" << QVariant(1.5);
        // The kind describes the saved result, not the cell: without a result it is Empty and the
        // text is blank, yet value() still gives the formula with "=" in front.
        QTest::newRow("formula without result") << k << 3 << 1 << CellKind::Empty << ""
                                                << "A1&\"x\"" << QVariant(QStringLiteral("=A1&\"x\""));
        QTest::newRow("boolean") << k << 4 << 1 << CellKind::Boolean << "TRUE"
                                 << "" << QVariant(true);
        // Digits stored as text must stay text, or the leading zero would be lost.
        QTest::newRow("digits as text") << k << 5 << 1 << CellKind::Text << "0123"
                                        << "" << QVariant(QStringLiteral("0123"));
        QTest::newRow("leading blank kept") << k << 7 << 1 << CellKind::Text << " 키워드"
                                            << "" << QVariant(QStringLiteral(" 키워드"));
        QTest::newRow("million") << k << 8 << 1 << CellKind::Number << "1000000"
                                 << "" << QVariant(1e6);

        const QString h = QStringLiteral("handmade.xlsx");
        QTest::newRow("shared") << h << 1 << 1 << CellKind::Text << "맛집"
                                << "" << QVariant(QStringLiteral("맛집"));
        QTest::newRow("rich runs, phonetic left out") << h << 1 << 2 << CellKind::Text << "캠핑의자 "
                                                      << "" << QVariant(QStringLiteral("캠핑의자 "));
        QTest::newRow("inline rich") << h << 2 << 1 << CellKind::Text << "인라인 텍스트"
                                     << "" << QVariant(QStringLiteral("인라인 텍스트"));
        // Without a reference the position comes from counting on, so this cell is expected in row
        // 3, column 1.
        QTest::newRow("row and cell without reference") << h << 3 << 1 << CellKind::Number << "42"
                                                        << "" << QVariant(42.0);
        QTest::newRow("boolean after it") << h << 3 << 2 << CellKind::Boolean << "TRUE"
                                          << "" << QVariant(true);
        QTest::newRow("error value") << h << 3 << 3 << CellKind::Text << "#DIV/0!"
                                     << "" << QVariant(QStringLiteral("#DIV/0!"));
        // A formula takes precedence in value(), while kind and text keep the saved result: here
        // "b!" is the result and =B5&"!" the value.
        QTest::newRow("string formula") << h << 5 << 1 << CellKind::Text << "b!"
                                        << "B5&\"!\"" << QVariant(QStringLiteral("=B5&\"!\""));
        // XML parsers turn a raw carriage return into a line feed, so finding \r here shows that
        // the escape in the file was decoded after parsing.
        QTest::newRow("escape decoded") << h << 5 << 2 << CellKind::Text << "line\rbreak"
                                        << "" << QVariant(QStringLiteral("line\rbreak"));
        QTest::newRow("spaces kept") << h << 5 << 3 << CellKind::Text << "  spaced  "
                                     << "" << QVariant(QStringLiteral("  spaced  "));
        QTest::newRow("number formula") << h << 6 << 1 << CellKind::Number << "2"
                                        << "1+1" << QVariant(QStringLiteral("=1+1"));
        // The text keeps the file's spelling, "-1.25E-3", while value() holds the parsed number,
        // -0.00125.
        QTest::newRow("exponent") << h << 6 << 2 << CellKind::Number << "-1.25E-3"
                                  << "" << QVariant(-0.00125);
        // A cell that has a style and no content still exists in the sheet; its value is an
        // invalid QVariant.
        QTest::newRow("style only") << h << 12 << 4 << CellKind::Empty << ""
                                    << "" << QVariant();
    }
    void cells()
    {
        QFETCH(QString, file);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(CellKind, kind);
        QFETCH(QString, text);
        QFETCH(QString, formula);
        QFETCH(QVariant, value);
        const Sheet s = XlsxReader::readActiveSheet(m_dir.filePath(file));
        const Cell *c = s.cell(row, column);
        // cell() gives a null pointer where the sheet has no cell. QVERIFY leaves the function on
        // failure, so the lines below do not follow that pointer.
        QVERIFY(c);
        QCOMPARE(c->kind, kind);
        QCOMPARE(c->text, text);
        QCOMPARE(c->formula, formula);
        QCOMPARE(c->value(), value);
    }

    void sheetShape()
    {
        const Sheet k = XlsxReader::readActiveSheet(fixture("kinds.xlsx"));
        QCOMPARE(k.name(), QStringLiteral("kinds"));
        QCOMPARE(k.lastRow(), 10); // B10 is the last cell, column A ends at row 8
        // The values stand in rows 1 to 5, 7 and 8. The formula without a result in row 3 counts
        // as a value.
        QCOMPARE(k.columnValues(1).size(), 7);
        QCOMPARE(k.columnWidth(1), std::optional<double>(20));
        // A column without a width of its own gives nullopt, which callers can tell apart from a
        // stored width.
        QCOMPARE(k.columnWidth(2), std::nullopt);
        QCOMPARE(k.columnWidth(3), std::optional<double>(13));
        QCOMPARE(k.cell(1, 1)->alignment, Alignment::centred());
        QCOMPARE(k.cell(2, 1)->alignment, Alignment());

        const Sheet h = XlsxReader::readActiveSheet(fixture("handmade.xlsx"));
        QCOMPARE(h.name(), QStringLiteral("Two"));
        QCOMPARE(h.lastRow(), 12); // the style-only cell D12
        for (const QVariant &v : h.columnValues(1))
            QVERIFY(v.toString() != QLatin1String("WRONG"));
        QCOMPARE(h.cell(1, 2)->alignment, Alignment::centred());
        QCOMPARE(h.cell(12, 4)->alignment, Alignment::centred());
        QCOMPARE(h.columnWidth(1), std::optional<double>(20.7109375));
        QCOMPARE(h.columnWidth(2), std::optional<double>(10));
        QCOMPARE(h.columnWidth(3), std::optional<double>(10));

        // Column A is empty here, yet the last row is 5: lastRow looks at the whole sheet, not at
        // the keyword column.
        const Sheet e = XlsxReader::readActiveSheet(fixture("empty_a.xlsx"));
        QVERIFY(e.columnValues(1).isEmpty());
        QCOMPARE(e.lastRow(), 5);
    }

    // Thousands of <col> elements over all 16,384 columns are read in an instant (set column by
    // column they took minutes).
    void manyWholeSheetWidths()
    {
        const Sheet s = XlsxReader::readActiveSheet(fixture("many_cols.xlsx"));
        // 3999 % 7 is 2, so last is 11. Columns 2 and 3 are expected at 20 and the rest at 11.
        // Column 1 and columns 4 to 16,384 share a width but stay separate runs, because a run
        // covers neighbouring columns only.
        const double last = 9 + 3999 % 7;
        QCOMPARE(s.columnWidths(),
                 (std::vector<ColumnWidthRun>{{1, 1, last}, {2, 3, 20}, {4, kMaxColumns, last}}));
        QCOMPARE(s.value(1, 1), QVariant(1.0));
    }

    void readingLeavesTheFileAlone()
    {
        const QString path = fixture("kinds.xlsx");
        const QByteArray before = hashOf(path);
        // Both are taken before the read: the hash notices changed content, the time notices a
        // file rewritten with the same bytes.
        const QDateTime modified = QFileInfo(path).lastModified();
        XlsxReader::readActiveSheet(path);
        QCOMPARE(hashOf(path), before);
        QCOMPARE(QFileInfo(path).lastModified(), modified);
    }

    void refused_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<XlsxError::Kind>("kind");
        using K = XlsxError::Kind;
        QTest::newRow("missing file") << "no_such.xlsx" << K::Open;
        // Joined to the temporary folder, "." names that folder itself, so the read is handed a
        // directory.
        QTest::newRow("a folder") << "." << K::Open;
        QTest::newRow("text bytes") << "not_a_zip.xlsx" << K::NotZip;
        QTest::newRow("truncated zip") << "truncated.xlsx" << K::NotZip;
        // Corrupt stands for an archive whose entry data is damaged; when the archive's own
        // structure cannot be used, or it is empty, the kind is NotZip.
        QTest::newRow("damaged data") << "corrupt_data.xlsx" << K::Corrupt;
        QTest::newRow("empty zip") << "empty_zip.xlsx" << K::NotZip;
        QTest::newRow("no workbook part") << "missing_workbook.xlsx" << K::MissingPart;
        QTest::newRow("no sheet part") << "missing_sheet.xlsx" << K::MissingPart;
        QTest::newRow("malformed xml") << "bad_xml.xlsx" << K::BadXml;
        QTest::newRow("shared index out of range") << "bad_shared_index.xlsx" << K::BadXml;
        QTest::newRow("row past the sheet") << "bad_reference.xlsx" << K::BadXml;
        // Positions that are counted because the reference is absent must meet the same bounds as
        // written ones, hence separate rows for counted and referenced positions.
        QTest::newRow("row counted past the last row") << "row_past_end.xlsx" << K::BadXml;
        QTest::newRow("cell counted past the last column") << "column_past_end.xlsx" << K::BadXml;
        QTest::newRow("column reference past the last column")
            << "column_reference_past_end.xlsx" << K::BadXml;
        // A number too big for int has to be refused, not wrapped round into a row that looks
        // valid.
        QTest::newRow("row number beyond int") << "huge_row_number.xlsx" << K::BadXml;
        QTest::newRow("row zero") << "row_zero.xlsx" << K::BadXml;
        QTest::newRow("damaged directory entry") << "damaged_directory.xlsx" << K::NotZip;
        QTest::newRow("number that is not one") << "bad_number.xlsx" << K::BadXml;
        QTest::newRow("zip bomb") << "bomb.xlsx" << K::TooLarge;
        QTest::newRow("shared strings over the part limit") << "too_large_strings.xlsx" << K::TooLarge;
        // When the stated size is smaller than what the data unpacks to, the mismatch is reported
        // as Corrupt, while an honest but excessive size gives TooLarge.
        QTest::newRow("zip bomb, size understated") << "bomb_lying.xlsx" << K::Corrupt;
        QTest::newRow("external entity") << "xxe.xlsx" << K::BadXml;
        QTest::newRow("entity expansion") << "laughs.xlsx" << K::BadXml;
    }
    void refused()
    {
        QFETCH(QString, file);
        QFETCH(XlsxError::Kind, kind);
        try {
            XlsxReader::readActiveSheet(m_dir.filePath(file));
            // Reached only when the read returned normally. An exception of another type is not
            // caught below and fails the test as well.
            QFAIL("read without an error");
        } catch (const XlsxError &e) {
            // QVERIFY2 with == in place of QCOMPARE, so that a wrong kind is reported with the
            // reader's own message. The next check demands that this message is not empty.
            QVERIFY2(e.kind() == kind, e.what());
            QVERIFY(*e.what());
        }
    }

    // Each cell of a shared formula gets the group's formula moved to its place, as openpyxl, the
    // independent reader, moves it too.
    void sharedFormulas()
    {
        const QString path = fixture("shared_formulas.xlsx");
        const Sheet s = XlsxReader::readActiveSheet(path);
        const QJsonObject cells = pyxlsx::dump(path).value(QStringLiteral("cells")).toObject();
        // With an empty dump the loop below would compare nothing and still pass. The count of 11
        // after the loop guards against formulas that drop out one by one.
        QVERIFY(!cells.isEmpty());
        int formulas = 0;
        for (auto it = cells.begin(); it != cells.end(); ++it) {
            const QString value = it.value().toObject().value(QStringLiteral("value")).toString();
            // Passes over plain values, and over B7, whose expected content is checked by hand
            // further down.
            if (!value.startsWith(QLatin1Char('=')) || it.key() == QLatin1String("B7"))
                continue;
            int row = 0, column = 0;
            QVERIFY(parseCellName(it.key(), &row, &column));
            QVERIFY2(s.cell(row, column), qPrintable(it.key()));
            QCOMPARE(s.value(row, column), QVariant(value));
            ++formulas;
        }
        QCOMPARE(formulas, 11);

        // Relative references follow the cell, also behind a sheet name, and a $ holds its part in
        // place. LOG10 and the quoted "A2" look like references but must stay as they are.
        QCOMPARE(s.value(4, 2),
                 QVariant(QStringLiteral("=A4*2+$A$1+LOG10(A4)&\"A2\"&'Sheet 2'!A4&Sheet2!$A5")));
        QCOMPARE(s.value(1, 5), QVariant(QStringLiteral("=SUM(C1:C3)+E$1+$B1")));
        // The saved result stays with the moved formula.
        QCOMPARE(s.cell(4, 2)->kind, CellKind::Number);
        QCOMPARE(s.cell(4, 2)->number, 4.0);
        QCOMPARE(s.cell(9, 1)->kind, CellKind::Text);
        QCOMPARE(s.cell(9, 1)->text, QStringLiteral("y"));
        // A group without its first cell: only the saved result.
        QCOMPARE(s.cell(7, 2)->formula, QString());
        QCOMPARE(s.value(7, 2), QVariant(77.0));
        // Column A gives each row's own formula, like any formula cell.
        const QVariantList a = s.columnValues(1);
        // Rows 8 to 10 give formulas here, although A9 has the saved result "y": columnValues
        // follows value(), not text.
        QCOMPARE(a.mid(a.size() - 3),
                 (QVariantList{QStringLiteral("=B8&\"ㄱ\""), QStringLiteral("=B9&\"ㄱ\""),
                               QStringLiteral("=B10&\"ㄱ\"")}));
    }

    void dates_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<CellKind>("kind");
        QTest::addColumn<QVariant>("value");
        const QString d = QStringLiteral("dates.xlsx");
        QTest::newRow("date") << d << 1 << 1 << CellKind::Date << QVariant(QStringLiteral("2024-03-01"));
        // The text depends on the number: a whole day count shows a date, a fraction below one a
        // time, and a day count with a fraction shows both.
        QTest::newRow("date and time")
            << d << 2 << 1 << CellKind::Date << QVariant(QStringLiteral("2024-03-01 13:45:30"));
        QTest::newRow("time of day") << d << 3 << 1 << CellKind::Date << QVariant(QStringLiteral("13:45:30"));
        QTest::newRow("built-in format 14")
            << d << 4 << 1 << CellKind::Date << QVariant(QStringLiteral("2024-03-01"));
        QTest::newRow("Korean custom format")
            << d << 5 << 1 << CellKind::Date << QVariant(QStringLiteral("2024-03-01"));
        QTest::newRow("locale in brackets")
            << d << 6 << 1 << CellKind::Date << QVariant(QStringLiteral("2024-03-01"));
        // 45352 is the day count of 2024-03-01, but here the format's date letters stand in
        // quotes, so it stays a plain number.
        QTest::newRow("letters in quotes only") << d << 7 << 1 << CellKind::Number << QVariant(45352.0);
        // 1.5 in an elapsed format means a duration of 36 hours, not a moment, so it is not made a
        // date.
        QTest::newRow("elapsed hours") << d << 8 << 1 << CellKind::Number << QVariant(1.5);
        QTest::newRow("negative in a date format") << d << 9 << 1 << CellKind::Number << QVariant(-3.0);
        QTest::newRow("text in a date format")
            << d << 10 << 1 << CellKind::Text << QVariant(QStringLiteral("2024-03-01 as text"));
        QTest::newRow("formula in a date format")
            << d << 11 << 1 << CellKind::Empty << QVariant(QStringLiteral("=A4+1"));
        // Excel counts 1900-02-29 as day 60 although the calendar has no such day. QDate cannot
        // represent it, so the text cannot come from a plain QDate conversion.
        QTest::newRow("the day that never was")
            << d << 12 << 1 << CellKind::Date << QVariant(QStringLiteral("1900-02-29"));
        const QString m = QStringLiteral("dates_1904.xlsx");
        QTest::newRow("1904 date system")
            << m << 1 << 1 << CellKind::Date << QVariant(QStringLiteral("2024-03-01"));
        // The two date systems lie 1,462 days apart. A bare time carries no day, so that shift
        // must not be added to it: 0.25 has to stay 06:00:00 and not turn into a date in 1904.
        QTest::newRow("1904 date system, time of day")
            << m << 1 << 2 << CellKind::Date << QVariant(QStringLiteral("06:00:00"));
    }
    void dates()
    {
        QFETCH(QString, file);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(CellKind, kind);
        QFETCH(QVariant, value);
        const Sheet s = XlsxReader::readActiveSheet(m_dir.filePath(file));
        const Cell *c = s.cell(row, column);
        QVERIFY(c);
        QCOMPARE(c->kind, kind);
        QCOMPARE(c->value(), value);
        if (kind == CellKind::Date) {
            QCOMPARE(c->storedText(), value.toString());
            // dateText is not told the workbook's date system, so number must already be a
            // 1900-based count, also for cells of the 1904 workbook.
            QCOMPARE(dateText(c->number), std::optional<QString>(value.toString()));
        }
    }

    void isDateFormat_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("date");
        QTest::newRow("iso") << "yyyy-mm-dd" << true;
        QTest::newRow("time") << "h:mm AM/PM" << true;
        QTest::newRow("upper case") << "DD/MM/YYYY" << true;
        QTest::newRow("Korean") << "yyyy\"년\" m\"월\" d\"일\"" << true;
        // [Red] contains a "d", so what stands in brackets must not count as date letters; the
        // part after them decides.
        QTest::newRow("locale and colour") << "[$-412][Red]yyyy-mm-dd" << true;
        QTest::newRow("general") << "General" << false;
        QTest::newRow("number") << "#,##0.00" << false;
        QTest::newRow("exponent") << "0.00E+00" << false;
        QTest::newRow("quoted letters") << "0\" days\"" << false;
        QTest::newRow("escaped letter") << "0\\h" << false;
        // The character after "_" is a padding width and the one after "*" a fill, so neither the
        // m nor the s is a date code.
        QTest::newRow("padding and fill") << "_m0*s" << false;
        // An elapsed code in brackets rules the format out, even though mm:ss follows it.
        QTest::newRow("elapsed") << "[h]:mm:ss" << false;
        QTest::newRow("elapsed minutes") << "[MM]:SS" << false;
        // The first section decides; a date code in the section for negative numbers does not make
        // it a date format.
        QTest::newRow("date only in the negative section") << "0;yyyy" << false;
        QTest::newRow("text") << "@" << false;
        QTest::newRow("unclosed quote") << "0\"d" << false;
    }
    void isDateFormat()
    {
        QFETCH(QString, code);
        QFETCH(bool, date);
        // The qualifier is needed: inside the class the plain name means this test function and
        // hides the library's.
        QCOMPARE(xlsx::isDateFormat(code), date);
    }

    // 180,000 rows whose sheet part unpacks to more than 32 MiB are read as a stream: every row's
    // keyword, its own formula and its number.
    void largeWorkbook()
    {
        const Sheet s = XlsxReader::readActiveSheet(fixture("rows_180k.xlsx"));
        QCOMPARE(s.lastRow(), 180000);
        // Three cells in each of the 180,000 rows make 540,000; a lost or doubled cell would show
        // here even if the sampled rows below are right.
        QCOMPARE(s.cellCount(), 540000);
        QCOMPARE(s.value(1, 1), QVariant(QStringLiteral("캠핑 키워드 1 번째 줄")));
        QCOMPARE(s.value(180000, 1), QVariant(QStringLiteral("캠핑 키워드 180000 번째 줄")));
        QCOMPARE(s.value(2, 2), QVariant(QStringLiteral("=C2*2")));
        QCOMPARE(s.value(180000, 2), QVariant(QStringLiteral("=C180000*2")));
        QCOMPARE(s.value(180000, 3), QVariant(180000.0));
        QCOMPARE(s.columnValues(1).size(), 180000);
    }

    void positionsGoingBackwards()
    {
        const Sheet s = XlsxReader::readActiveSheet(fixture("backwards.xlsx"));
        QCOMPARE(s.value(5, 1), QVariant(51.0));
        QCOMPARE(s.value(5, 3), QVariant(53.0));
        QCOMPARE(s.value(2, 1), QVariant(21.0));
        QCOMPARE(s.value(3, 1), QVariant(31.0));
        // Four cells at four places: out-of-order positions must not overwrite or duplicate one
        // another.
        QCOMPARE(s.cellCount(), 4);
    }

    // Every failed read closes the archive again (the refused reads above leak nothing for
    // LeakSanitizer either).
    void failedReadsCloseTheFile()
    {
        const QDir fds(QStringLiteral("/proc/self/fd"));
        if (!fds.exists())
            QSKIP("no /proc/self/fd here");
        // Counts the entries for open descriptors. System is included because pipes, sockets and
        // devices are not regular files. Listing the folder may itself need a descriptor, which
        // affects both counts alike.
        const auto openFiles = [&] { return fds.entryList(QDir::Files | QDir::System).size(); };
        const int before = openFiles();
        for (int i = 0; i < 20; ++i) {
            // The three files fail at different stages: in the archive's directory, while
            // unpacking data and while parsing XML. With 20 rounds that makes 60 failed reads, so
            // even a leak at one stage adds 20 descriptors.
            for (const char *name : {"damaged_directory.xlsx", "corrupt_data.xlsx", "bad_xml.xlsx"}) {
                try {
                    XlsxReader::readActiveSheet(fixture(name));
                } catch (const XlsxError &) {
                }
            }
        }
        QCOMPARE(openFiles(), before);
    }

    void limitsAreApplied_data()
    {
        QTest::addColumn<ReadLimits>("limits");
        QTest::addColumn<QString>("file"); // kinds.xlsx when empty
        // Each row lowers one limit and leaves the others at their defaults, so a TooLarge error
        // can be traced to that limit.
        ReadLimits cells;
        cells.maxCells = 5;
        QTest::newRow("cells") << cells << QString();
        ReadLimits part;
        part.maxPartBytes = 600;
        QTest::newRow("one part") << part << QString();
        ReadLimits total;
        total.maxTotalBytes = 2000;
        QTest::newRow("all parts") << total << QString();
        ReadLimits sheet;
        sheet.maxSheetBytes = 300;
        QTest::newRow("sheet part") << sheet << QString();
        ReadLimits token;
        token.maxTokenBytes = 100;
        QTest::newRow("one piece of XML") << token << QString();
        ReadLimits text;
        text.maxTextChars = 5;
        QTest::newRow("texts of the cells") << text << QString();
        ReadLimits copies; // 21 copies of a formula of 1,000 characters
        // The copies amount to about 21,000 characters and exceed the limit, while the formula
        // stored once would fit. The limit therefore has to count the moved copies too.
        copies.maxTextChars = 15000;
        QTest::newRow("copies of a shared formula") << copies << "formula_copies.xlsx";
    }
    void limitsAreApplied()
    {
        QFETCH(ReadLimits, limits);
        QFETCH(QString, file);
        // qPrintable points into a temporary that lives until the end of this statement, which is
        // long enough because fixture() builds its own string.
        const QString path = fixture(file.isEmpty() ? "kinds.xlsx" : qPrintable(file));
        XlsxReader::readActiveSheet(path); // fine with the defaults
        try {
            XlsxReader::readActiveSheet(path, limits);
            QFAIL("read without an error");
        } catch (const XlsxError &e) {
            QCOMPARE(e.kind(), XlsxError::Kind::TooLarge);
        }
    }

    void helpers()
    {
        QCOMPARE(columnNumber(QStringLiteral("A")), 1);
        QCOMPARE(columnNumber(QStringLiteral("Z")), 26);
        QCOMPARE(columnNumber(QStringLiteral("AA")), 27);
        // XFD is 24*676 + 6*26 + 4 = 16,384, the last column. The next one, XFE, gives 0, as does
        // a name with a digit in it.
        QCOMPARE(columnNumber(QStringLiteral("XFD")), kMaxColumns);
        QCOMPARE(columnNumber(QStringLiteral("XFE")), 0);
        QCOMPARE(columnNumber(QStringLiteral("A1")), 0);
        QCOMPARE(columnLetters(1), QStringLiteral("A"));
        QCOMPARE(columnLetters(27), QStringLiteral("AA"));
        QCOMPARE(columnLetters(kMaxColumns), QStringLiteral("XFD"));
        // One pass from left to right: _x0041_ becomes "A", and _x005F_ becomes an underscore that
        // does not join the following x0041_ into a new escape. Sequences without four hex digits
        // and a closing underscore stay as they are.
        QCOMPARE(decodeEscapes(QStringLiteral("a_x0041_b_x005F_x0041_ _xZZZZ_ _x12")),
                 QStringLiteral("aAb_x0041_ _xZZZZ_ _x12"));
    }
};

// Supplies a main without a GUI application, so the test runs without a display. The moc include
// below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestXlsxReader)
#include "tst_xlsxreader.moc"
