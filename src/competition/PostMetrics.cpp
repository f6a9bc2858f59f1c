/*
 * Supplies the record for an unreadable post and the fixed order in which records are compared and
 * summarized.
 */
#include "competition/PostMetrics.h"

#include "competition/CompetitionTexts.h"

namespace competition {

PostMetrics PostMetrics::placeholder()
{
    const QString zero = QStringLiteral("0");
    return {texts::unreadable, zero, zero, zero, zero, zero};
}

QStringList PostMetrics::values() const
{
    return {postupdated, letterCnt, imageCnt, movieCnt, kwdCnt, visitorsAvg};
}

} // namespace competition
