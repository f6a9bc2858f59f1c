/*
 * Checks how shell::comma puts thousands separators into texts and whole numbers. Each slot runs
 * once for each row of its _data partner, so a case is added as a row. The rows show the rule:
 * leading minus signs are set aside, the part before the first point is split into threes from its
 * right end, and the rest stays as it is. Input is treated as characters, not parsed as a number,
 * and some texts are refused with shell::CommaError.
 */
#include "shell/Comma.h"

#include <QtTest>

class TestComma : public QObject
{
    Q_OBJECT
private slots:
    void formatsText_data();
    void formatsText();
    void refusesEmptyResults_data();
    void refusesEmptyResults();
    void longTexts_data();
    void longTexts();
    void formatsWholeNumbers_data();
    void formatsWholeNumbers();
};

void TestComma::formatsText_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    // The later rows are not plain numbers. "1e+20" has five characters, so it splits into "1e"
    // and "+20"; "1,234" also has five, and its own comma counts like a digit, which gives
    // "1,,234". In "12-345" the minus is not leading, so it counts too.
    const char *rows[][2] = {
        {"999", "999"},
        {"1234", "1,234"},
        {"1000000", "1,000,000"},
        {"1234567", "1,234,567"},
        {"-1000", "-1,000"},
        {"-5", "-5"},
        {"-1234.5", "-1,234.5"},
        {"0.5", "0.5"},
        {"12.5", "12.5"},
        {"100.0", "100.0"},
        {"12.3456", "12.3456"},
        {"1234.5678", "1,234.5678"},
        {"-1234567.891", "-1,234,567.891"},
        {"12345.6.7", "12,345.6.7"},
        {".5", ".5"},
        {"1e+20", "1e,+20"},
        {"1,234", "1,,234"},
        {"--5", "--5"},
        {"12-345", "12-,345"},
        {"INF", "INF"},
        {"INF.", "INF."},
    };
    for (const auto &row : rows)
        QTest::newRow(row[0]) << QString::fromUtf8(row[0]) << QString::fromUtf8(row[1]);
    // Placeholder texts are grouped like digits.
    QTest::newRow("placeholder") << QStringLiteral("확인불가") << QStringLiteral("확,인불가");
    QTest::newRow("long placeholder")
        << QStringLiteral("알수없음알수없음") << QStringLiteral("알수,없음알,수없음");
    // A character outside the Basic Multilingual Plane is one character, never cut in two.
    const QString smile = QString::fromUcs4(U"\U0001F600");
    QTest::newRow("three emoji stay") << smile.repeated(3) << smile.repeated(3);
    QTest::newRow("four emoji") << smile.repeated(4) << smile + QLatin1Char(',') + smile.repeated(3);
    // Seven characters, though eight UTF-16 units: 1, then 2 with the emoji and 4, then 567.
    // Counting units would put the first comma after the 2.
    QTest::newRow("emoji among digits") << QStringLiteral("12") + smile + QStringLiteral("4567")
                                        << QStringLiteral("1,2") + smile + QStringLiteral("4,567");
    QTest::newRow("signed emoji before the point")
        << QStringLiteral("-") + smile.repeated(5) + QStringLiteral(".") + smile
        << QStringLiteral("-") + smile.repeated(2) + QLatin1Char(',') + smile.repeated(3) +
               QStringLiteral(".") + smile;
    // A high surrogate without its partner is invalid UTF-16; it must still count as one
    // character, so four split into 1 and 3.
    const QString lone(QChar(0xD800));
    QTest::newRow("lone surrogates count one each")
        << lone.repeated(4) << lone + QLatin1Char(',') + lone.repeated(3);
}

void TestComma::formatsText()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(shell::comma(input), expected);
}

void TestComma::refusesEmptyResults_data()
{
    QTest::addColumn<QString>("input");
    QTest::newRow("empty") << QString();
    QTest::newRow("sign alone") << QStringLiteral("-");
    QTest::newRow("point first, four characters") << QStringLiteral(".1234");
    QTest::newRow("signed, point first") << QStringLiteral("-.1234");
    QTest::newRow("signs alone") << QStringLiteral("---");
}

void TestComma::refusesEmptyResults()
{
    QFETCH(QString, input);
    QVERIFY_EXCEPTION_THROWN(shell::comma(input), shell::CommaError);
}

void TestComma::longTexts_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    // Makes 600,000 digits, with 199,999 commas in the result; the second row has 200,000 leading
    // signs. Such sizes expose work that grows with the square of the length, or a call depth that
    // grows with it.
    const int groups = 200000;
    QTest::newRow("digits") << QString(3 * groups, QLatin1Char('9'))
                            << QStringLiteral("999,").repeated(groups - 1) + QStringLiteral("999");
    QTest::newRow("signs") << QString(groups, QLatin1Char('-')) + QStringLiteral("1234")
                           << QString(groups, QLatin1Char('-')) + QStringLiteral("1,234");
}

void TestComma::longTexts()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(shell::comma(input), expected);
}

void TestComma::formatsWholeNumbers_data()
{
    QTest::addColumn<qlonglong>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("1234567") << 1234567LL << QStringLiteral("1,234,567");
    QTest::newRow("0") << 0LL << QStringLiteral("0");
    QTest::newRow("-1000") << -1000LL << QStringLiteral("-1,000");
    // The smallest qlonglong has no positive counterpart in its type, so code that negated it
    // before grouping would overflow.
    QTest::newRow("min") << std::numeric_limits<qlonglong>::min()
                         << QStringLiteral("-9,223,372,036,854,775,808");
}

void TestComma::formatsWholeNumbers()
{
    QFETCH(qlonglong, input);
    QFETCH(QString, expected);
    QCOMPARE(shell::comma(input), expected);
}

QTEST_APPLESS_MAIN(TestComma)
#include "tst_comma.moc"
