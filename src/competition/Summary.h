#pragma once

#include "competition/AnalysisResult.h"
#include "competition/PostMetrics.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

namespace competition {

// An error that ends an analysis; what() is the message shown after the error alert's prefix.
class AnalysisError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The local clock; tests replace it.
using Clock = std::function<QDateTime()>;

// Reads a post date written "%Y. %m. %d. %H:%M" as a whole: four-digit year, one- or two-digit
// month, day, hour (0-23) and minute (0-59), ". " with one or more white-space characters
// where the blank stands, ":" before the minute, nothing before or after; a valid calendar date.
// The time is local. Nothing when the text does not read.
std::optional<QDateTime> readPostDate(const QString &text);

// "%Y. %m. %d. %H:%M" with every field zero-padded; seconds dropped.
QString formatPostDate(const QDateTime &dateTime);

// A relative date ("3시간 전", "25분 전", "40초 전"; the first of these markers the value
// contains decides) as the clock time that long before now(), formatted; any other value
// unchanged. Throws AnalysisError when the rest of a marked value is not a whole number, or the
// time falls outside the calendar.
QString convertRelativeDate(const QString &value, const Clock &now);

// Whole-number reading of a metric value (blanks around and a sign allowed); nothing for
// "확인불가" and every other text.
std::optional<qint64> readMetricNumber(const QString &value);

struct Summary
{
    QList<QString> dates; // the working date column after conversion
    SummaryRow average;
    SummaryRow minimum;
    SummaryRow maximum;
};

// The averages, minima and maxima of five post records. Relative dates are converted first
// (the clock read for each value). Number averages: the sum of the values that read, divided by
// 5, rounded down; minima and maxima over the values that read, 0 when none reads. Dates: the
// average of the dates that read (mean of their epoch seconds, rounded down), the earliest and
// the latest; "확인불가" when no date reads. Throws AnalysisError (see convertRelativeDate).
Summary summarize(const QList<PostMetrics> &results, const Clock &now);

} // namespace competition
