/*
 * Checks that date and number texts are read from records and reduced to an average, a minimum and
 * a maximum. Absolute dates go through readPostDate, Korean relative ones through
 * convertRelativeDate, and summarize brings both together over a list of records. The present time
 * is passed in as a callable clock, so expected results rest on fixed instants instead of the
 * machine's time. Functions ending in _data supply the rows that the test of the same name
 * fetches, and the two must agree on column names and types.
 */
#include "competition/CompetitionTexts.h"
#include "competition/Summary.h"

#include <QtTest>

using competition::PostMetrics;
using competition::Summary;

namespace {

// Serves both as input that must not read and as the expected output when no date in a column
// reads.
const QString kNo = competition::texts::unreadable;

// Local time matters because dates are compared as instants: readPostDate must give the same
// moment in the machine's own zone. Leaving out s gives second 0, which a text without seconds
// must read as.
QDateTime local(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
}

// The lambda captures t by value, so the clock stays usable after the temporary passed in is gone.
competition::Clock fixedClock(const QDateTime &t)
{
    return [t] { return t; };
}

// Five records whose column `column` holds values; the others hold "0" and no date.
QList<PostMetrics> column(int index, const QStringList &values)
{
    QList<PostMetrics> out;
    for (const QString &v : values) {
        // Position 0 is the date and 1 to 5 are the numbers. One position is then replaced, so
        // index must lie in 0 to 5; index 0 overwrites the placeholder date and leaves the numbers
        // at 0.
        QStringList six = {kNo, "0", "0", "0", "0", "0"};
        six[index] = v;
        out.append({six[0], six[1], six[2], six[3], six[4], six[5]});
    }
    return out;
}

} // namespace

// QtTest runs each private slot as a test and pairs it with its _data slot by name. Renaming one
// of a pair without the other leaves the test without its rows.
class TestSummary : public QObject
{
    Q_OBJECT

private slots:
    void postDate_data();
    void postDate();
    void relativeDate_data();
    void relativeDate();
    void relativeDateWithoutNumberThrows_data();
    void relativeDateWithoutNumberThrows();
    void numberColumns_data();
    void numberColumns();
    void dateColumn_data();
    void dateColumn();
    void clockReadForEachValue();
};

void TestSummary::postDate_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QDateTime>("expected"); // invalid: does not read

    QTest::newRow("two-digit fields") << "2024. 03. 01. 10:00" << local(2024, 3, 1, 10, 0);
    QTest::newRow("one-digit fields") << "2024. 3. 1. 9:05" << local(2024, 3, 1, 9, 5);
    QTest::newRow("several blanks and a tab") << "2024.  3.\t1.   10:00" << local(2024, 3, 1, 10, 0);
    QTest::newRow("hour 23 minute 59") << "2023. 12. 31. 23:59" << local(2023, 12, 31, 23, 59);
    // 29 February exists in 2024 and reads; the same day in 2023 is refused further down, so the
    // calendar is checked and not just the ranges of the fields.
    QTest::newRow("leap day") << "2024. 2. 29. 0:00" << local(2024, 2, 29, 0, 0);
    QTest::newRow("no blank after point") << "2024.3. 1. 10:00" << QDateTime();
    QTest::newRow("three-digit month") << "2024. 003. 1. 10:00" << QDateTime();
    QTest::newRow("two-digit year") << "24. 3. 1. 10:00" << QDateTime();
    QTest::newRow("hour 24") << "2024. 3. 1. 24:00" << QDateTime();
    QTest::newRow("minute 60") << "2024. 3. 1. 10:60" << QDateTime();
    QTest::newRow("30 February") << "2023. 2. 29. 10:00" << QDateTime();
    QTest::newRow("month 13") << "2024. 13. 1. 10:00" << QDateTime();
    QTest::newRow("blank at the end") << "2024. 3. 1. 10:00 " << QDateTime();
    QTest::newRow("blank at the start") << " 2024. 3. 1. 10:00" << QDateTime();
    QTest::newRow("seconds") << "2024. 3. 1. 10:00:00" << QDateTime();
    // QChar::isDigit accepts full-width digits too, so this row holds the reader to ASCII digits.
    QTest::newRow("full-width digits") << QString::fromUtf8("２０２４. 3. 1. 10:00") << QDateTime();
    QTest::newRow("placeholder") << kNo << QDateTime();
    QTest::newRow("relative") << QString::fromUtf8("3시간 전") << QDateTime();
    QTest::newRow("empty") << "" << QDateTime();
}

void TestSummary::postDate()
{
    QFETCH(QString, input);
    QFETCH(QDateTime, expected);
    const std::optional<QDateTime> got = competition::readPostDate(input);
    // Comparing validity first catches both a bad text that was read and a good one that was
    // refused. The value itself is compared only when there is one to dereference.
    QCOMPARE(got.has_value(), expected.isValid());
    if (got)
        QCOMPARE(*got, expected);
}

void TestSummary::relativeDate_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("hours") << QString::fromUtf8("3시간 전") << "2024. 03. 05. 09:30";
    QTest::newRow("minutes") << QString::fromUtf8("25분 전") << "2024. 03. 05. 12:05";
    // The clock stands at 12:30:40, so 40 seconds back is 12:30:00, still the same minute. The
    // next row goes one second further, to 12:29:59, and shows that seconds are cut off and not
    // rounded.
    QTest::newRow("seconds") << QString::fromUtf8("40초 전") << "2024. 03. 05. 12:30";
    QTest::newRow("seconds across a minute") << QString::fromUtf8("41초 전") << "2024. 03. 05. 12:29";
    QTest::newRow("hours across midnight") << QString::fromUtf8("13시간 전") << "2024. 03. 04. 23:30";
    QTest::newRow("blank before the number") << QString::fromUtf8(" 2시간 전") << "2024. 03. 05. 10:30";
    QTest::newRow("absolute date unchanged") << "2024. 3. 1. 10:00"
                                             << "2024. 3. 1. 10:00";
    // A text that is not a relative date passes through untouched instead of throwing, so a column
    // may mix both kinds.
    QTest::newRow("other text unchanged") << QString::fromUtf8("어제") << QString::fromUtf8("어제");
    QTest::newRow("placeholder unchanged") << kNo << kNo;
}

void TestSummary::relativeDate()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(competition::convertRelativeDate(value, fixedClock(local(2024, 3, 5, 12, 30, 40))), expected);
}

void TestSummary::relativeDateWithoutNumberThrows_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("word before the number") << QString::fromUtf8("약 3시간 전");
    QTest::newRow("no number") << QString::fromUtf8("분 전");
    QTest::newRow("decimal") << QString::fromUtf8("1.5시간 전");
    // The count fits in 64 bits, but 1e14 hours are 3.6e20 milliseconds, above the 64-bit maximum
    // of about 9.2e18. The conversion must throw instead of wrapping round.
    QTest::newRow("far beyond the calendar") << QString::fromUtf8("99999999999999시간 전");
}

void TestSummary::relativeDateWithoutNumberThrows()
{
    QFETCH(QString, value);
    QVERIFY_EXCEPTION_THROWN(competition::convertRelativeDate(value, fixedClock(local(2024, 3, 5, 12, 30))),
                             competition::AnalysisError);
}

void TestSummary::numberColumns_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<qint64>("avg");
    QTest::addColumn<qint64>("min");
    QTest::addColumn<qint64>("max");

    // The sum 10000 is divided by all five records, giving 2000, although only four read. The
    // minimum is 1000, so an unreadable value does not count as 0 there.
    QTest::newRow("letters, one unreadable, divisor stays 5")
        << 1 << QStringList{"1000", "2000", kNo, "3000", "4000"} << qint64(2000) << qint64(1000)
        << qint64(4000);
    QTest::newRow("nothing reads") << 3 << QStringList{kNo, kNo, kNo, kNo, kNo} << qint64(0) << qint64(0)
                                   << qint64(0);
    // 3 / 5 is 0.6 and becomes 0.
    QTest::newRow("rounded down") << 2 << QStringList{"1", "1", "1", "0", "0"} << qint64(0) << qint64(0)
                                  << qint64(1);
    QTest::newRow("negative sum rounds toward minus infinity")
        << 5 << QStringList{"-7", "2", "0", "0", "0"} << qint64(-1) << qint64(-7) << qint64(2);
    // Blanks around a number and a leading plus are accepted. The readable values 5, -5 and 10 add
    // up to 10, and 10 / 5 gives 2.
    QTest::newRow("signs and blanks read")
        << 4 << QStringList{" +5 ", "-5", "10", "x", ""} << qint64(2) << qint64(-5) << qint64(10);
}

void TestSummary::numberColumns()
{
    QFETCH(int, index);
    QFETCH(QStringList, values);
    QFETCH(qint64, avg);
    QFETCH(qint64, min);
    QFETCH(qint64, max);
    const Summary s = competition::summarize(column(index, values), fixedClock(local(2024, 3, 5, 12, 0)));
    // The values lists hold only the numbers, so record position 1 is found at 0.
    QCOMPARE(s.average.values.at(index - 1), avg);
    QCOMPARE(s.minimum.values.at(index - 1), min);
    QCOMPARE(s.maximum.values.at(index - 1), max);
    for (int other = 1; other <= 5; ++other)
        if (other != index)
            QCOMPARE(s.average.values.at(other - 1), qint64(0));
}

void TestSummary::dateColumn_data()
{
    QTest::addColumn<QStringList>("dates");
    QTest::addColumn<QString>("avg");
    QTest::addColumn<QString>("min");
    QTest::addColumn<QString>("max");

    QTest::newRow("five days") << QStringList{"2024. 03. 01. 10:00", "2024. 03. 02. 10:00",
                                              "2024. 03. 03. 10:00", "2024. 03. 04. 10:00",
                                              "2024. 03. 05. 10:00"}
                               << "2024. 03. 03. 10:00"
                               << "2024. 03. 01. 10:00"
                               << "2024. 03. 05. 10:00";
    // One extra minute over five dates is 60 / 5 = 12 seconds, which the output drops. The minimum
    // also shows that one-digit fields come back with two digits.
    QTest::newRow("one-digit fields, mean 10:00:12")
        << QStringList{"2024. 3. 1. 10:00", "2024. 3. 1. 10:00", "2024. 3. 1. 10:00", "2024. 3. 1. 10:00",
                       "2024. 3. 1. 10:01"}
        << "2024. 03. 01. 10:00"
        << "2024. 03. 01. 10:00"
        << "2024. 03. 01. 10:01";
    // Unlike the number columns, dates are divided by the count that reads: 1 and 3 March average
    // to 2 March.
    QTest::newRow("unreadable ones passed over")
        << QStringList{"2024. 03. 01. 10:00", kNo, "2024. 03. 03. 10:00", QString::fromUtf8("어제"), kNo}
        << "2024. 03. 02. 10:00"
        << "2024. 03. 01. 10:00"
        << "2024. 03. 03. 10:00";
    // With the clock at 12:30:40, the first value becomes 09:30 and then takes part like any other
    // date; halfway to 11:30 is 10:30.
    QTest::newRow("relative dates converted first")
        << QStringList{QString::fromUtf8("3시간 전"), "2024. 03. 05. 11:30", kNo, kNo, kNo}
        << "2024. 03. 05. 10:30"
        << "2024. 03. 05. 09:30"
        << "2024. 03. 05. 11:30";
    QTest::newRow("none reads") << QStringList{kNo, kNo, kNo, kNo, kNo} << kNo << kNo << kNo;
}

void TestSummary::dateColumn()
{
    QFETCH(QStringList, dates);
    QFETCH(QString, avg);
    QFETCH(QString, min);
    QFETCH(QString, max);
    const Summary s = competition::summarize(column(0, dates), fixedClock(local(2024, 3, 5, 12, 30, 40)));
    QCOMPARE(s.average.date, avg);
    QCOMPARE(s.minimum.date, min);
    QCOMPARE(s.maximum.date, max);
}

void TestSummary::clockReadForEachValue()
{
    int calls = 0;
    // Each call moves the clock on by a minute, so the results tell which reading a value used:
    // 12:01 less one minute is 12:00, and 12:02 less one is 12:01.
    const competition::Clock clock = [&calls] { return local(2024, 3, 5, 12, ++calls, 0); };
    const Summary s = competition::summarize(
        column(0, {QString::fromUtf8("1분 전"), QString::fromUtf8("1분 전"), kNo, kNo, kNo}), clock);
    // Two calls for five records: the placeholders do not touch the clock.
    QCOMPARE(calls, 2);
    QCOMPARE(s.dates.at(0), QStringLiteral("2024. 03. 05. 12:00"));
    QCOMPARE(s.dates.at(1), QStringLiteral("2024. 03. 05. 12:01"));
}

QTEST_APPLESS_MAIN(TestSummary)
#include "tst_summary.moc"
