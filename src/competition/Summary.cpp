/*
 * Condenses post records into average, minimum and maximum rows. summarize first turns relative
 * dates into absolute ones with convertRelativeDate, then works through the five number columns,
 * and last reads the converted dates back with readPostDate to average and compare them.
 * formatPostDate writes the form that readPostDate reads, so the two must change together.
 */
#include "competition/Summary.h"

#include "competition/CompetitionTexts.h"
#include "text/Numbers.h"
#include "text/TextRules.h"

#include <QDate>
#include <QTime>

#include <array>
#include <limits>

namespace competition {

namespace {

// Divides the number sums; it does not limit how many records summarize reads.
constexpr int kPostCount = 5;

// Reads 1..maxDigits ASCII digits at pos; advances pos. -1 when there is none.
int readDigits(const QString &t, int &pos, int minDigits, int maxDigits)
{
    int value = 0;
    int count = 0;
    while (pos < t.size() && count < maxDigits && t.at(pos) >= QLatin1Char('0') &&
           t.at(pos) <= QLatin1Char('9')) {
        value = value * 10 + (t.at(pos).unicode() - '0');
        ++pos;
        ++count;
    }
    // pos may already have moved when this fails, so a caller has to give up the whole text, as
    // readPostDate does.
    if (count < minDigits)
        return -1;
    // A longer run of digits than the field allows does not read.
    if (pos < t.size() && t.at(pos) >= QLatin1Char('0') && t.at(pos) <= QLatin1Char('9'))
        return -1;
    return value;
}

bool readLiteral(const QString &t, int &pos, QChar c)
{
    if (pos < t.size() && t.at(pos) == c) {
        ++pos;
        return true;
    }
    return false;
}

bool readWhiteSpace(const QString &t, int &pos)
{
    const int start = pos;
    // A surrogate is only half a character and says nothing on its own, so it ends the run.
    while (pos < t.size() && !t.at(pos).isSurrogate() && text::isUnicodeWhiteSpace(t.at(pos).unicode()))
        ++pos;
    return pos > start;
}

bool readSeparator(const QString &t, int &pos)
{
    return readLiteral(t, pos, QLatin1Char('.')) && readWhiteSpace(t, pos);
}

} // namespace

std::optional<QDateTime> readPostDate(const QString &t)
{
    int pos = 0;
    const int year = readDigits(t, pos, 4, 4);
    if (year < 0 || !readSeparator(t, pos))
        return std::nullopt;
    const int month = readDigits(t, pos, 1, 2);
    if (month < 0 || !readSeparator(t, pos))
        return std::nullopt;
    const int day = readDigits(t, pos, 1, 2);
    if (day < 0 || !readSeparator(t, pos))
        return std::nullopt;
    const int hour = readDigits(t, pos, 1, 2);
    if (hour < 0 || !readLiteral(t, pos, QLatin1Char(':')))
        return std::nullopt;
    const int minute = readDigits(t, pos, 1, 2);
    if (minute < 0 || pos != t.size())
        return std::nullopt;
    // Two digits admit up to 99 and four admit 0000, so these ranges are checked here; month and
    // day are left to QDate, which rejects 30 February.
    if (hour > 23 || minute > 59 || year < 1)
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    const QDateTime dateTime(date, QTime(hour, minute), Qt::LocalTime);
    if (!dateTime.isValid())
        return std::nullopt;
    return dateTime;
}

QString formatPostDate(const QDateTime &dateTime)
{
    const QDate d = dateTime.date();
    const QTime tm = dateTime.time();
    return QStringLiteral("%1. %2. %3. %4:%5")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(tm.hour(), 2, 10, QLatin1Char('0'))
        .arg(tm.minute(), 2, 10, QLatin1Char('0'));
}

QString convertRelativeDate(const QString &value, const Clock &now)
{
    struct Marker
    {
        const QString *text;
        qint64 seconds;
    };
    const std::array<Marker, 3> markers = {Marker{&texts::hoursAgo, 3600}, Marker{&texts::minutesAgo, 60},
                                           Marker{&texts::secondsAgo, 1}};
    for (const Marker &m : markers) {
        if (!value.contains(*m.text))
            continue;
        QString rest = value;
        rest.remove(*m.text);
        // "3시간 전" leaves "3", which means 3 * 3600 = 10800 seconds back; a negative number leads
        // ahead of the clock.
        const std::optional<std::int64_t> n = text::readWholeNumber(rest);
        if (!n)
            throw AnalysisError("invalid number in the relative date '" + value.toStdString() + "'");
        // Anything beyond about ten thousand years back or ahead leaves the calendar.
        constexpr std::int64_t kLimitSeconds = 400000000000LL;
        // Dividing the limit instead of multiplying n keeps the product below from overflowing:
        // for hours, n may reach 111111111.
        if (*n > kLimitSeconds / m.seconds || *n < -kLimitSeconds / m.seconds)
            throw AnalysisError("relative date out of range: '" + value.toStdString() + "'");
        const QDateTime when = now().addSecs(-*n * m.seconds);
        // readPostDate would refuse a year outside 1 to 9999 when summarize reads the text back.
        if (!when.isValid() || when.date().year() < 1 || when.date().year() > 9999)
            throw AnalysisError("relative date out of range: '" + value.toStdString() + "'");
        return formatPostDate(when);
    }
    // Absolute dates, "확인불가" and any other text pass through; in summarize, readPostDate later
    // decides which of them count.
    return value;
}

std::optional<qint64> readMetricNumber(const QString &value)
{
    const std::optional<std::int64_t> n = text::readWholeNumber(value);
    if (!n)
        return std::nullopt;
    return qint64(*n);
}

Summary summarize(const QList<PostMetrics> &results, const Clock &now)
{
    Summary s;
    // Conversion comes first: a throw ends the work before any total is formed, and the date
    // column below reads the converted texts.
    for (const PostMetrics &record : results)
        s.dates.append(convertRelativeDate(record.postupdated, now));

    // Number columns.
    for (int column = 1; column <= 5; ++column) {
        std::int64_t sum = 0;
        std::optional<qint64> lo;
        std::optional<qint64> hi;
        for (const PostMetrics &record : results) {
            // Index 0 of values() is the date, so the number columns start at 1.
            const std::optional<qint64> v = readMetricNumber(record.values().at(column));
            if (!v)
                continue;
            sum = text::saturatingAdd(sum, *v);
            lo = lo ? std::min(*lo, *v) : *v;
            hi = hi ? std::max(*hi, *v) : *v;
        }
        // Values that do not read still count in the divisor: 10 and 20 beside three unreadable
        // ones give 30 / 5 = 6.
        s.average.values.append(text::floorDiv(sum, kPostCount));
        s.minimum.values.append(lo.value_or(0));
        s.maximum.values.append(hi.value_or(0));
    }

    // Date column.
    std::int64_t secondsSum = 0;
    int readable = 0;
    std::optional<QDateTime> earliest;
    std::optional<QDateTime> latest;
    for (const QString &date : s.dates) {
        const std::optional<QDateTime> d = readPostDate(date);
        if (!d)
            continue;
        secondsSum += d->toSecsSinceEpoch();
        ++readable;
        if (!earliest || *d < *earliest)
            earliest = d;
        if (!latest || *d > *latest)
            latest = d;
    }
    if (readable == 0) {
        s.average.date = s.minimum.date = s.maximum.date = texts::unreadable;
    } else {
        // Dates, unlike numbers, are divided by the count that read. 10:00 and 10:01 of one day
        // average to 10:00:30, shown as 10:00.
        const std::int64_t mean = text::floorDiv(secondsSum, readable);
        s.average.date = formatPostDate(QDateTime::fromSecsSinceEpoch(mean, Qt::LocalTime));
        s.minimum.date = formatPostDate(*earliest);
        s.maximum.date = formatPostDate(*latest);
    }
    return s;
}

} // namespace competition
