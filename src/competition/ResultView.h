#pragma once

#include "competition/AnalysisResult.h"

#include <QString>

#include <functional>

class QLabel;
class QTableWidget;

namespace competition {

// Digit grouping of a number text (the main window's comma).
using Grouper = std::function<QString(const QString &)>;

// The widgets the result view fills.
struct ResultWidgets
{
    QTableWidget *rankTable = nullptr; // kwd_analysis_MOBILE_tableWidget
    QTableWidget *kindStrip = nullptr; // postTypeRank_tablewidget
    QLabel *pcHits = nullptr;
    QLabel *mobileHits = nullptr;
    QLabel *totalHits = nullptr;
    QLabel *documents = nullptr;
    QLabel *ratio = nullptr;
};

// A value's text passed through group, except "확인불가" and the empty text, which are shown as
// they are.
QString groupedText(const QString &value, const Grouper &group);

// Documents divided by total searches, rounded to two decimals (ties to even on the exact
// quotient), in the shortest decimal form with at least one digit after the point, grouped.
// "INF" for a total of 0; the empty text when the document count is not a whole number.
QString ratioText(const QString &documents, qint64 totalSearches, const Grouper &group);

// Fills the ranked-post table (five post rows, then "평균", "최저", "최고"), the four number
// labels, the ratio label (all set to plain text) and the post-kind strip from one analysis result. Sorting
// of the ranked table is off while its cells are set and on afterwards.
void showKeywordAnalysis(const KeywordAnalysisResult &result, const ResultWidgets &widgets,
                         const Grouper &group);

} // namespace competition
