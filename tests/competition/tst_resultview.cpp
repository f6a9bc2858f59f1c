/*
 * Checks how a finished analysis is put on the result widgets: five labels, the table of posts
 * with its three summary rows, and the one-row strip of post kinds. A test makes a Page, which
 * owns the widgets, and passes a changed or plain sample() to showKeywordAnalysis through it. The
 * comma function is passed in as well, so the tests bring their own. The widgets keep state from
 * one fill to the next, such as sorting, old strip cells and cleared headers, and several tests
 * fill the same Page twice for that reason.
 */
#include "competition/CompetitionTexts.h"
#include "competition/ResultView.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QtTest>

#include <memory>

using competition::KeywordAnalysisResult;
using competition::PostMetrics;

namespace {

const QString kNo = competition::texts::unreadable;

// The grouping rule of the main window's comma, written out independently for these tests.
// An empty text is a fault of the caller: it shows as a marker the tests would notice.
QString testComma(const QString &t)
{
    if (t.isEmpty())
        return QStringLiteral("<comma of empty text>");
    // The sign is taken off first, or "-123" would count as four characters and come out as
    // "-,123".
    if (t.startsWith(QLatin1Char('-')))
        return QLatin1Char('-') + testComma(t.mid(1));
    // This comes before the search for the dot, so "2.5" is returned whole. "1.67" is longer and
    // takes the last line, which groups just the "1".
    if (t.size() <= 3)
        return t;
    const int dot = t.indexOf(QLatin1Char('.'));
    // Cuts three characters off the end and groups the rest again: "1234567" becomes "1234" and
    // ",567", then "1,234,567". With a dot, "123456.7" is grouped as "123456" and gets its ".7"
    // back.
    if (dot < 0)
        return testComma(t.left(t.size() - 3)) + QLatin1Char(',') + t.right(3);
    return testComma(t.left(dot)) + t.mid(dot);
}

struct Page
{
    QTableWidget table;
    QTableWidget strip;
    QLabel pc, mobile, total, docs, ratio;
    // Hands out pointers to the members, so they are valid only as long as this Page lives.
    competition::ResultWidgets widgets() { return {&table, &strip, &pc, &mobile, &total, &docs, &ratio}; }
    void show(const KeywordAnalysisResult &r) { competition::showKeywordAnalysis(r, widgets(), testComma); }
    QString cell(int r, int c) const
    {
        const QTableWidgetItem *i = table.item(r, c);
        return i ? i->text() : QStringLiteral("<none>");
    }
    QString stripCell(int c) const
    {
        const QTableWidgetItem *i = strip.item(0, c);
        return i ? i->text() : QStringLiteral("<none>");
    }
    QStringList row(int r) const
    {
        QStringList out;
        for (int c = 0; c < table.columnCount(); ++c)
            out << cell(r, c);
        return out;
    }
};

KeywordAnalysisResult sample()
{
    KeywordAnalysisResult r;
    // The ranks have a gap after 2, so a rank can't be mistaken for a row number.
    r.links = {{2, "https://blog.naver.com/a/1"},
               {4, "https://blog.naver.com/b/2"},
               {5, "https://blog.naver.com/c/3"},
               {6, "https://blog.naver.com/d/4"},
               {7, "https://blog.naver.com/e/5"}};
    r.results = {{"2024. 03. 01. 10:00", "1234", "1234", "2", "3", "1500"},
                 {QString::fromUtf8("3시간 전"), "987", "5", "0", "1", kNo},
                 PostMetrics::placeholder(),
                 {"2024. 03. 04. 10:00", kNo, kNo, "1", kNo, "-3"},
                 {"2024. 03. 05. 10:00", "10", "0", "0", "0", "7"}};
    // The summaries are given, not worked out from the posts. The image average of 1234 is not the
    // mean of the image counts above, so a view that calculated its own would fail.
    r.resultsAvg = {"2024. 03. 03. 10:00", {446, 1234, 0, 0, 1500}};
    r.resultsMin = {"2024. 03. 01. 10:00", {0, 0, 0, 0, -3}};
    r.resultsMax = {kNo, {1234, 1234, 2, 3, 1500}};
    // PC, mobile and their sum: 12345 + 999 = 13344.
    r.searchview_ret = {12345, 999, 13344};
    r.countDocu_ret = "4567";
    r.postTypes = QStringList{QString::fromUtf8("블로그"), QString::fromUtf8("카페")};
    return r;
}

} // namespace

class TestResultView : public QObject
{
    Q_OBJECT

private slots:
    void labels();
    void ratio_data();
    void ratio();
    void postAndSummaryRows();
    void tableSetUp();
    void strip_data();
    void strip();
    void firstFillKeepsFillOrder();
    void headerClickSortsLaterFills();
    void headersComeBackAfterClear();
};

void TestResultView::labels()
{
    Page p;
    p.show(sample());
    QCOMPARE(p.pc.text(), QStringLiteral("12,345"));
    QCOMPARE(p.mobile.text(), QStringLiteral("999"));
    QCOMPARE(p.total.text(), QStringLiteral("13,344"));
    QCOMPARE(p.docs.text(), QStringLiteral("4,567"));
    // 4567 documents for 13344 searches make 0.342, shown with two decimals.
    QCOMPARE(p.ratio.text(), QStringLiteral("0.34"));

    KeywordAnalysisResult failed = sample();
    // A total of 0 can't be divided by, so the ratio reads "INF" while the counts still show "0".
    // The labels are those of the first fill and must be overwritten.
    failed.searchview_ret = {0, 0, 0};
    p.show(failed);
    QCOMPARE(p.pc.text(), QStringLiteral("0"));
    QCOMPARE(p.mobile.text(), QStringLiteral("0"));
    QCOMPARE(p.total.text(), QStringLiteral("0"));
    QCOMPARE(p.ratio.text(), QStringLiteral("INF"));

    KeywordAnalysisResult markup = sample();
    // The text has no dot, so it is cut in threes from the end: "/b>", then ">1<", with "<b" left
    // over.
    markup.countDocu_ret = QStringLiteral("<b>1</b>");
    p.show(markup);
    QCOMPARE(p.docs.text(), QStringLiteral("<b,>1<,/b>")); // grouped like any text, shown as it is
    // By default a QLabel guesses the format and would show this text as a bold 1. Plain text has
    // to be set on each label.
    for (const QLabel *label : {&p.pc, &p.mobile, &p.total, &p.docs, &p.ratio})
        QCOMPARE(label->textFormat(), Qt::PlainText);
}

void TestResultView::ratio_data()
{
    QTest::addColumn<QString>("documents");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("expected");
    // At least one decimal is kept, even for a whole quotient.
    QTest::newRow("no documents") << "0" << qint64(100) << "0.0";
    QTest::newRow("whole quotient") << "150000" << qint64(1500) << "100.0";
    QTest::newRow("one decimal, grouped") << "1234567" << qint64(10) << "123,456.7";
    QTest::newRow("two decimals") << "1000000" << qint64(3) << "333,333.33";
    QTest::newRow("rounded up") << "5" << qint64(3) << "1.67";
    // 1 / 8 = 0.125 is exact in binary, so this is a true tie, and it goes to the even digit:
    // 0.12.
    QTest::newRow("tie on the exact binary value") << "1" << qint64(8) << "0.12";
    QTest::newRow("total 0") << "4567" << qint64(0) << "INF";
    QTest::newRow("blanks and sign read") << " +10 " << qint64(4) << "2.5";
    // An unreadable count gives an empty text. It must not go through the comma function, whose
    // marker would show up here.
    QTest::newRow("empty count") << "" << qint64(100) << "";
    QTest::newRow("count not a number") << "12a" << qint64(100) << "";
    // The count is read before the total is looked at, so the result is empty and not "INF".
    QTest::newRow("count not a number, total 0") << "x" << qint64(0) << "";
}

void TestResultView::ratio()
{
    QFETCH(QString, documents);
    QFETCH(qint64, total);
    QFETCH(QString, expected);
    QCOMPARE(competition::ratioText(documents, total, testComma), expected);
}

void TestResultView::postAndSummaryRows()
{
    Page p;
    p.show(sample());
    // Post rows: only letters and visitors grouped; placeholders unchanged.
    QCOMPARE(p.row(0), (QStringList{"2", "2024. 03. 01. 10:00", "1,234", "1234", "2", "3", "1,500"}));
    QCOMPARE(p.row(1), (QStringList{"4", QString::fromUtf8("3시간 전"), "987", "5", "0", "1", kNo}));
    QCOMPARE(p.row(2), (QStringList{"5", kNo, "0", "0", "0", "0", "0"}));
    // The "unreadable" text is left without commas, and the sign of -3 survives the grouping.
    QCOMPARE(p.row(3), (QStringList{"6", "2024. 03. 04. 10:00", kNo, kNo, "1", kNo, "-3"}));
    // Summary rows: every number grouped, the date never.
    QCOMPARE(p.row(5), (QStringList{QString::fromUtf8("평균"), "2024. 03. 03. 10:00", "446", "1,234", "0",
                                    "0", "1,500"}));
    // The five posts fill rows 0 to 4, so the summaries start at row 5.
    QCOMPARE(p.row(6),
             (QStringList{QString::fromUtf8("최저"), "2024. 03. 01. 10:00", "0", "0", "0", "0", "-3"}));
    QCOMPARE(p.row(7), (QStringList{QString::fromUtf8("최고"), kNo, "1,234", "1,234", "2", "3", "1,500"}));
}

void TestResultView::tableSetUp()
{
    Page p;
    p.show(sample());
    QCOMPARE(p.table.columnCount(), 7);
    // Five posts and three summary rows.
    QCOMPARE(p.table.rowCount(), 8);
    QVERIFY(p.table.verticalHeader()->isHidden());
    // Six widths for seven columns: the last one stretches, so its width depends on the table.
    const QList<int> widths = {55, 100, 70, 70, 70, 70};
    for (int c = 0; c < widths.size(); ++c)
        QCOMPARE(p.table.columnWidth(c), widths.at(c));
    QVERIFY(p.table.horizontalHeader()->stretchLastSection());
    QCOMPARE(p.table.horizontalHeader()->styleSheet(),
             QStringLiteral("QHeaderView::section {background-color:#404040;color:#FFFFFF;}"));
    QCOMPARE(p.table.editTriggers(), QAbstractItemView::NoEditTriggers);
    // Sorting has to be on once the fill is done, for the header clicks to work.
    QVERIFY(p.table.isSortingEnabled());
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 7; ++c)
            QCOMPARE(p.table.item(r, c)->textAlignment(), int(Qt::AlignCenter | Qt::AlignVCenter));

    // One column for the label and ten for the kinds. The tenth kind stretches, so the loop below
    // stops before column 10.
    QCOMPARE(p.strip.columnCount(), 11);
    QCOMPARE(p.strip.rowCount(), 1);
    QVERIFY(p.strip.verticalHeader()->isHidden());
    QVERIFY(p.strip.isSortingEnabled());
    QCOMPARE(p.strip.columnWidth(0), 70);
    for (int c = 1; c < 10; ++c)
        QCOMPARE(p.strip.columnWidth(c), 110);
    QVERIFY(p.strip.horizontalHeader()->stretchLastSection());
    QCOMPARE(p.strip.editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(p.strip.horizontalHeaderItem(0)->text(), QString::fromUtf8("순위"));
    QCOMPARE(p.strip.horizontalHeaderItem(10)->text(), QStringLiteral("10"));
    QCOMPARE(p.strip.item(0, 1)->textAlignment(), int(Qt::AlignCenter | Qt::AlignVCenter));
}

void TestResultView::strip_data()
{
    QTest::addColumn<int>("earlier");
    QTest::addColumn<int>("kinds");
    QTest::addColumn<QStringList>("expected"); // columns 0..10
    const QString k = QString::fromUtf8("카페");
    const QString o = QString::fromUtf8("블로그"); // the earlier analysis's kind
    const QString none = QStringLiteral("<none>");
    const QString label = QString::fromUtf8("종류");
    // A fill writes just the cells it has kinds for. Columns 8 to 10 therefore still show the
    // earlier analysis.
    QTest::newRow("seven over an earlier ten") << 10 << 7 << QStringList{label, k, k, k, k, k, k, k, o, o, o};
    // There is no room for more than ten kinds; the last four are dropped.
    QTest::newRow("fourteen: ten shown") << 0 << 14 << QStringList{label, k, k, k, k, k, k, k, k, k, k};
    QTest::newRow("none after start-up")
        << 0 << 0 << QStringList{label, none, none, none, none, none, none, none, none, none, none};
    QTest::newRow("none over an earlier three")
        << 3 << 0 << QStringList{label, o, o, o, none, none, none, none, none, none, none};
}

void TestResultView::strip()
{
    QFETCH(int, earlier);
    QFETCH(int, kinds);
    QFETCH(QStringList, expected);
    Page p;
    KeywordAnalysisResult r = sample();
    // With no earlier fill the strip is as good as new, and cells without a kind have no item at
    // all.
    if (earlier > 0) {
        r.postTypes = QVector<QString>(earlier, QString::fromUtf8("블로그")).toList();
        p.show(r);
    }
    r.postTypes = QVector<QString>(kinds, QString::fromUtf8("카페")).toList();
    p.show(r);
    QStringList got;
    for (int c = 0; c < 11; ++c)
        got << p.stripCell(c);
    QCOMPARE(got, expected);
}

void TestResultView::firstFillKeepsFillOrder()
{
    Page p;
    p.show(sample());
    // Switching sorting on sorts at once by the column under the indicator. It has to point past
    // the last column for the rows to stay in fill order.
    QVERIFY(p.table.horizontalHeader()->sortIndicatorSection() >= p.table.columnCount());
    QCOMPARE(p.cell(0, 0), QStringLiteral("2"));
    QCOMPARE(p.cell(4, 0), QStringLiteral("7"));
    QCOMPARE(p.cell(5, 0), QString::fromUtf8("평균"));
    QCOMPARE(p.cell(7, 0), QString::fromUtf8("최고"));
}

void TestResultView::headerClickSortsLaterFills()
{
    Page p;
    p.table.resize(600, 400);
    // The table is shown and given a size so that its header has a layout to click on. The click
    // waits until the window is exposed.
    p.table.show();
    p.show(sample());
    QVERIFY(QTest::qWaitForWindowExposed(&p.table));

    // The user clicks the header "글자수".
    QHeaderView *header = p.table.horizontalHeader();
    // The middle of the section, away from the edges where a press would start a resize.
    const int x = header->sectionViewportPosition(2) + header->sectionSize(2) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    QCOMPARE(header->sortIndicatorSection(), 2);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);

    // The next fill comes out sorted by the texts of that column, every row whole.
    KeywordAnalysisResult next = sample();
    next.results[4].letterCnt = "5";
    // clear() removes the items and headers but keeps the sorting and the indicator, so the next
    // fill meets a table that is already sorted by column 2.
    p.table.clear();
    // While sorting is on, setting an item in the sorted column can move its row, and the cells
    // that follow would land in another post's row. The checks below would notice such mixed rows.
    p.show(next);

    // The expected rows are collected in fill order. They are looked up later by content, since
    // their place depends on the sorting.
    QList<QStringList> expectedRows;
    for (int r = 0; r < 5; ++r) {
        const PostMetrics &m = next.results.at(r);
        expectedRows << QStringList{QString::number(next.links.at(r).rank),
                                    m.postupdated,
                                    m.letterCnt == kNo ? kNo : testComma(m.letterCnt),
                                    m.imageCnt,
                                    m.movieCnt,
                                    m.kwdCnt,
                                    m.visitorsAvg == kNo ? kNo : testComma(m.visitorsAvg)};
    }
    const QList<QPair<QString, competition::SummaryRow>> summaries = {
        {QString::fromUtf8("평균"), next.resultsAvg},
        {QString::fromUtf8("최저"), next.resultsMin},
        {QString::fromUtf8("최고"), next.resultsMax}};
    for (const auto &s : summaries) {
        QStringList row = {s.first, s.second.date};
        for (qint64 v : s.second.values)
            row << testComma(QString::number(v));
        expectedRows << row;
    }

    QList<QStringList> shown;
    for (int r = 0; r < 8; ++r)
        shown << p.row(r);
    // Text order of column 2, as QTableWidgetItem compares texts.
    QStringList column2;
    for (const QStringList &row : shown)
        column2 << row.at(2);
    QStringList sortedColumn2 = column2;
    std::sort(sortedColumn2.begin(), sortedColumn2.end(),
              [](const QString &a, const QString &b) { return QTableWidgetItem(a) < QTableWidgetItem(b); });
    QCOMPARE(column2, sortedColumn2);
    // This is text order: "1" comes before "9", so 1,234 stands above 987.
    QVERIFY(column2.indexOf("1,234") < column2.indexOf("987"));
    // Every shown row is one of the source rows, and each source row is shown once.
    for (const QStringList &row : expectedRows)
        QCOMPARE(shown.count(row), 1);
}

void TestResultView::headersComeBackAfterClear()
{
    Page p;
    p.show(sample());
    // clear() takes the header items away too, so each fill has to set them again and not just the
    // first one.
    p.table.clear();
    QVERIFY(p.table.horizontalHeaderItem(0) == nullptr);
    p.show(sample());
    QStringList headers;
    for (int c = 0; c < 7; ++c)
        headers << p.table.horizontalHeaderItem(c)->text();
    QCOMPARE(headers, (QStringList{QString::fromUtf8("순위"), QString::fromUtf8("게시일자"),
                                   QString::fromUtf8("글자수"), QString::fromUtf8("이미지"),
                                   QString::fromUtf8("동영상"), QString::fromUtf8("키워드"),
                                   QString::fromUtf8("방문자평균")}));
}

// Widgets need a QApplication before they are built. This macro creates it, and each Page is made
// inside a test, after that.
QTEST_MAIN(TestResultView)
#include "tst_resultview.moc"
