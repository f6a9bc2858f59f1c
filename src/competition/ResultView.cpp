/*
 * Puts one keyword analysis result on screen. showKeywordAnalysis drives it: first the ranked
 * table with its three summary rows, then the number labels and the ratio, last the strip of post
 * kinds. Large numbers pass through groupedText or ratioText, which hand them to the caller's
 * group function, while ranks, dates and the small counts of a post are shown as they come.
 */
#include "competition/ResultView.h"

#include "competition/CompetitionTexts.h"
#include "layout/resultTableStyle.h"
#include "text/Numbers.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTableWidgetItem>

namespace competition {

namespace {

// Hands a new item to the table, which owns it and deletes the one it replaces.
void setCell(QTableWidget *table, int row, int column, const QString &value)
{
    auto *item = new QTableWidgetItem(value);
    item->setTextAlignment(Qt::AlignCenter | Qt::AlignVCenter);
    table->setItem(row, column, item);
}

void fillRankTable(const KeywordAnalysisResult &result, QTableWidget *table, const Grouper &group)
{
    const QStringList headers = {texts::headerRank,    texts::headerDate,   texts::headerLetters,
                                 texts::headerImages,  texts::headerVideos, texts::headerKeyword,
                                 texts::headerVisitors};
    // Sorting must be off while cells are set: Qt moves a row as soon as a cell lands in the
    // sort column, and the row's later cells would go to another row.
    table->setSortingEnabled(false);
    table->setColumnCount(headers.size());
    // Rows 0 to 4 are for posts and 5 to 7 for the summaries.
    table->setRowCount(8);
    table->verticalHeader()->hide();
    table->setHorizontalHeaderLabels(headers);
    // Six widths for seven columns: the last one, visitors, stretches over the remaining width.
    const int widths[] = {55, 100, 70, 70, 70, 70};
    for (int c = 0; c < 6; ++c)
        table->setColumnWidth(c, widths[c]);
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setStyleSheet(resultTableHeaderStyle);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // Link and metrics of a post share an index, so rows run only as far as both lists do.
    const int posts = std::min(result.links.size(), result.results.size());
    for (int r = 0; r < posts && r < 5; ++r) {
        const PostMetrics &m = result.results.at(r);
        setCell(table, r, 0, QString::number(result.links.at(r).rank));
        setCell(table, r, 1, m.postupdated);
        setCell(table, r, 2, groupedText(m.letterCnt, group));
        setCell(table, r, 3, m.imageCnt);
        setCell(table, r, 4, m.movieCnt);
        setCell(table, r, 5, m.kwdCnt);
        setCell(table, r, 6, groupedText(m.visitorsAvg, group));
    }

    // The members are references into texts and result, which outlive this local array, so no
    // summary row is copied.
    const struct
    {
        int row;
        const QString &label;
        const SummaryRow &values;
    } summaries[] = {{5, texts::rowAverage, result.resultsAvg},
                     {6, texts::rowMinimum, result.resultsMin},
                     {7, texts::rowMaximum, result.resultsMax}};
    for (const auto &s : summaries) {
        setCell(table, s.row, 0, s.label);
        setCell(table, s.row, 1, s.values.date);
        // Summary values start at the letter count, which sits in column 2 after label and date,
        // hence k + 2.
        for (int k = 0; k < s.values.values.size() && k < 5; ++k)
            setCell(table, s.row, k + 2, groupedText(QString::number(s.values.values.at(k)), group));
    }
    // Re-sorts by the column the user chose last, if any; before the first header click the
    // header's sort section lies past the columns and nothing moves.
    table->setSortingEnabled(true);
}

void fillKindStrip(const QStringList &kinds, QTableWidget *strip)
{
    strip->setColumnCount(11);
    // Sorting can already be on here, unlike in the ranked table: with a single row, a sort has
    // nowhere to move a cell.
    strip->setSortingEnabled(true);
    strip->setRowCount(1);
    strip->verticalHeader()->hide();
    QStringList headers = {texts::headerRank};
    for (int i = 1; i <= 10; ++i)
        headers.append(QString::number(i));
    strip->setHorizontalHeaderLabels(headers);
    strip->setColumnWidth(0, 70);
    for (int c = 1; c <= 10; ++c)
        strip->setColumnWidth(c, 110);
    strip->horizontalHeader()->setStretchLastSection(true);
    strip->horizontalHeader()->setStyleSheet(resultTableHeaderStyle);
    setCell(strip, 0, 0, texts::kindRowLabel);
    // Kind i goes under header i + 1, since column 0 holds the row label; kinds past the tenth are
    // dropped.
    for (int i = 0; i < kinds.size() && i < 10; ++i)
        setCell(strip, 0, i + 1, kinds.at(i));
    strip->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

} // namespace

QString groupedText(const QString &value, const Grouper &group)
{
    if (value.isEmpty() || value == texts::unreadable)
        return value;
    return group(value);
}

QString ratioText(const QString &documents, qint64 totalSearches, const Grouper &group)
{
    const std::optional<std::int64_t> docs = text::readWholeNumber(documents);
    // Tested before the zero total, so an unreadable count gives the empty text even when there
    // were no searches.
    if (!docs)
        return QString();
    if (totalSearches == 0)
        return texts::ratioUnavailable;
    // 1234 documents over 500 searches give 2.468 and so "2.47"; 2000 over 1000 give "2.0".
    const double quotient = double(*docs) / double(totalSearches);
    return group(text::formatShortest(text::roundToPlaces(quotient, 2)));
}

void showKeywordAnalysis(const KeywordAnalysisResult &result, const ResultWidgets &w, const Grouper &group)
{
    fillRankTable(result, w.rankTable, group);

    // Indices 0, 1 and 2 are PC, mobile and total. A list that ends early reads as 0, and a
    // missing total thus makes the ratio of a readable document count "INF".
    const auto hits = [&](int i) {
        return i < result.searchview_ret.size() ? result.searchview_ret.at(i) : qint64(0);
    };
    // The document count comes from a reply: the labels never read their text as markup.
    const auto show = [](QLabel *label, const QString &text) {
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
    };
    show(w.pcHits, groupedText(QString::number(hits(0)), group));
    show(w.mobileHits, groupedText(QString::number(hits(1)), group));
    show(w.totalHits, groupedText(QString::number(hits(2)), group));
    show(w.documents, groupedText(result.countDocu_ret, group));
    show(w.ratio, ratioText(result.countDocu_ret, hits(2), group));

    fillKindStrip(result.postTypes, w.kindStrip);
}

} // namespace competition
