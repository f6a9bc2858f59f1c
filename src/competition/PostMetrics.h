#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

namespace competition {

// The six metrics of one blog post, as texts: decimal digits or "확인불가" (movieCnt is always
// digits; visitorsAvg is a whole number, possibly negative, as decimal text, or "확인불가").
struct PostMetrics
{
    QString postupdated;
    QString letterCnt;
    QString imageCnt;
    QString movieCnt;
    QString kwdCnt;
    QString visitorsAvg;

    // The record that stands for a post that could not be read: "확인불가" and five "0".
    static PostMetrics placeholder();
    // The six values in the order above.
    QStringList values() const;
    bool operator==(const PostMetrics &other) const { return values() == other.values(); }
};

} // namespace competition

Q_DECLARE_METATYPE(competition::PostMetrics)
