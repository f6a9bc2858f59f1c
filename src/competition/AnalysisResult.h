#pragma once

#include "competition/PostMetrics.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

namespace competition {

// One chosen post: its block's 1-based position among all result blocks, and its address as the
// page gives it.
struct RankedLink
{
    int rank = 0;
    QString address;
    bool operator==(const RankedLink &o) const { return rank == o.rank && address == o.address; }
};

// One summary row: a date text ("%Y. %m. %d. %H:%M" or "확인불가") and five whole numbers for
// letters, images, videos, keyword count and visitor average.
struct SummaryRow
{
    QString date;
    QList<qint64> values;
    bool operator==(const SummaryRow &o) const { return date == o.date && values == o.values; }
};

// What one completed analysis hands to the result view.
struct KeywordAnalysisResult
{
    QList<RankedLink> links;    // five, in rank order
    QList<PostMetrics> results; // five, in the order of links; dates as the pages give them
    SummaryRow resultsAvg;
    SummaryRow resultsMin;
    SummaryRow resultsMax;
    QList<qint64> searchview_ret; // PC, mobile, their sum
    QString countDocu_ret;        // decimal digits, or "0"
    QStringList postTypes;        // kinds of the blocks with a title anchor, in page order
};

} // namespace competition

Q_DECLARE_METATYPE(competition::KeywordAnalysisResult)
