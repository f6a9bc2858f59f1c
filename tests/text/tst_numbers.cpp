/*
 * Checks the reading of whole numbers from text, 64-bit integer arithmetic that rounds down and
 * stops at the limits, and the rounding and printing of doubles. Most of the tests are tables: a
 * slot whose name ends in _data fills in rows, and QtTest runs the slot of the same name without
 * that ending once for each row, which fetches its columns by name and type. The division by zero
 * and the addition need no table and state their cases directly. A column renamed or retyped in a
 * table must be changed in its QFETCH as well.
 */
#include "text/Numbers.h"

#include <QtTest>

#include <limits>

namespace {
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

// A string holding one code point. Above 0xFFFF it takes two UTF-16 units, which a single QChar
// could not hold.
QString cp(char32_t c)
{
    // The length has to be given, since c is a lone value with no terminating zero after it.
    return QString::fromUcs4(&c, 1);
}
} // namespace

class TestNumbers : public QObject
{
    Q_OBJECT

private slots:
    void wholeNumber_data();
    void wholeNumber();
    void floorDivision_data();
    void floorDivision();
    void floorDivisionByZeroThrows();
    void saturatingAdd();
    void rounding_data();
    void rounding();
    void shortest_data();
    void shortest();
};

// A row gives the input, whether it reads as a number, the value clamped to qint64, and the number
// as normalised text. Where reads is false, the last two columns are fillers that the test does
// not compare.
void TestNumbers::wholeNumber_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("exact");

    QTest::newRow("plain") << "15" << true << qint64(15) << "15";
    QTest::newRow("blanks around") << "  15  " << true << qint64(15) << "15";
    QTest::newRow("tab and line feed around") << "\t15\n" << true << qint64(15) << "15";
    QTest::newRow("ideographic space around") << cp(0x3000) + "7" + cp(0xA0) << true << qint64(7) << "7";
    QTest::newRow("plus sign") << "+15" << true << qint64(15) << "15";
    QTest::newRow("minus sign") << "-7" << true << qint64(-7) << "-7";
    QTest::newRow("blank then sign") << " -3 " << true << qint64(-3) << "-3";
    QTest::newRow("zero") << "0" << true << qint64(0) << "0";
    // The sign of zero is dropped in the text too, so "-0" and "0" give the same result.
    QTest::newRow("minus zero") << "-0" << true << qint64(0) << "0";
    QTest::newRow("leading zeros") << "007" << true << qint64(7) << "7";
    QTest::newRow("underscore between digits") << "1_000" << true << qint64(1000) << "1000";
    QTest::newRow("several single underscores") << "1_0_0" << true << qint64(100) << "100";
    QTest::newRow("full-width digits") << QString::fromUtf8("１５") << true << qint64(15) << "15";
    QTest::newRow("full-width with sign") << QString::fromUtf8("-２０") << true << qint64(-20) << "-20";
    QTest::newRow("arabic-indic digits") << QString::fromUtf8("٤٢") << true << qint64(42) << "42";
    // These are the digits one and zero, each a surrogate pair: four UTF-16 units for a two-digit
    // number. Reading unit by unit would find no digit at all.
    QTest::newRow("mathematical digits outside BMP")
        << cp(0x1D7D9) + cp(0x1D7D8) << true << qint64(10) << "10";
    QTest::newRow("int64 max") << "9223372036854775807" << true << kMax << "9223372036854775807";
    // The magnitude here is one more than kMax, so it does not fit a positive qint64 before the
    // sign is applied.
    QTest::newRow("int64 min") << "-9223372036854775808" << true << kMin << "-9223372036854775808";
    // The two readers part here: the value stops at kMax, while the text keeps the digits as they
    // were typed.
    QTest::newRow("just above max saturates")
        << "9223372036854775808" << true << kMax << "9223372036854775808";
    QTest::newRow("forty digits") << QString(40, QLatin1Char('9')) << true << kMax
                                  << QString(40, QLatin1Char('9'));
    QTest::newRow("forty digits negative")
        << "-" + QString(40, QLatin1Char('9')) << true << kMin << "-" + QString(40, QLatin1Char('9'));

    // From here on the input must be refused outright; a valid number at its start, as in "15개" or
    // "1.5", does not count.
    QTest::newRow("empty") << "" << false << qint64(0) << "";
    QTest::newRow("blanks only") << "   " << false << qint64(0) << "";
    QTest::newRow("sign only") << "+" << false << qint64(0) << "";
    QTest::newRow("two signs") << "--1" << false << qint64(0) << "";
    QTest::newRow("blank after sign") << "- 1" << false << qint64(0) << "";
    QTest::newRow("blank inside") << "1 000" << false << qint64(0) << "";
    QTest::newRow("decimal fraction") << "1.5" << false << qint64(0) << "";
    QTest::newRow("unit word") << QString::fromUtf8("15개") << false << qint64(0) << "";
    QTest::newRow("thousands separator") << "1,234" << false << qint64(0) << "";
    QTest::newRow("double underscore") << "1__0" << false << qint64(0) << "";
    QTest::newRow("leading underscore") << "_1" << false << qint64(0) << "";
    QTest::newRow("trailing underscore") << "1_" << false << qint64(0) << "";
    QTest::newRow("underscore after sign") << "-_1" << false << qint64(0) << "";
    // Unicode gives this character a digit value but does not class it as a decimal digit, so a
    // check on the digit value alone would let it in.
    QTest::newRow("superscript two is no decimal digit")
        << QString::fromUtf8("²") << false << qint64(0) << "";
    QTest::newRow("hex") << "0x10" << false << qint64(0) << "";
    QTest::newRow("placeholder") << QString::fromUtf8("확인불가") << false << qint64(0) << "";
    QTest::newRow("zero-width space is not white space") << cp(0x200B) + "1" << false << qint64(0) << "";
    QTest::newRow("relative date with word before") << QString::fromUtf8("약 3") << false << qint64(0) << "";
}

// Both readers must agree on what counts as a number. A failed QCOMPARE leaves the function, so
// the optionals are dereferenced only once they are known to hold a value.
void TestNumbers::wholeNumber()
{
    QFETCH(QString, input);
    QFETCH(bool, reads);
    QFETCH(qint64, value);
    QFETCH(QString, exact);

    const auto n = text::readWholeNumber(input);
    QCOMPARE(n.has_value(), reads);
    const auto t = text::readWholeNumberText(input);
    QCOMPARE(t.has_value(), reads);
    if (reads) {
        QCOMPARE(qint64(*n), value);
        QCOMPARE(*t, exact);
    }
}

// The quotient goes towards minus infinity, where C++ division goes towards zero: -5 / 2 is -2.5,
// so -3 is expected and not -2. The two differ only when the signs differ and there is a
// remainder, hence a row for each of these combinations.
void TestNumbers::floorDivision_data()
{
    QTest::addColumn<qint64>("a");
    QTest::addColumn<qint64>("b");
    QTest::addColumn<qint64>("q");

    QTest::newRow("exact") << qint64(10) << qint64(5) << qint64(2);
    QTest::newRow("visitor average 61/3") << qint64(61) << qint64(3) << qint64(20);
    QTest::newRow("15/2") << qint64(15) << qint64(2) << qint64(7);
    QTest::newRow("negative rounds down") << qint64(-5) << qint64(2) << qint64(-3);
    QTest::newRow("negative divisor") << qint64(5) << qint64(-2) << qint64(-3);
    QTest::newRow("both negative") << qint64(-5) << qint64(-2) << qint64(2);
    QTest::newRow("negative exact") << qint64(-6) << qint64(3) << qint64(-2);
    QTest::newRow("zero") << qint64(0) << qint64(5) << qint64(0);
    // The true quotient is one above kMax, and the plain C++ division would be undefined
    // behaviour.
    QTest::newRow("min / -1 saturates") << kMin << qint64(-1) << kMax;
    // The exact quotient ends in 161.6, so rounding down gives 162 at the end where truncation
    // would give 161.
    QTest::newRow("min / 5") << kMin << qint64(5) << qint64(-1844674407370955162LL);
}

void TestNumbers::floorDivision()
{
    QFETCH(qint64, a);
    QFETCH(qint64, b);
    QFETCH(qint64, q);
    QCOMPARE(qint64(text::floorDiv(a, b)), q);
}

// Passes only if the exception is a std::domain_error or derived from it; another type fails the
// test.
void TestNumbers::floorDivisionByZeroThrows()
{
    QVERIFY_EXCEPTION_THROWN(text::floorDiv(1, 0), std::domain_error);
}

void TestNumbers::saturatingAdd()
{
    QCOMPARE(qint64(text::saturatingAdd(2, 3)), qint64(5));
    QCOMPARE(qint64(text::saturatingAdd(kMax, 1)), kMax);
    QCOMPARE(qint64(text::saturatingAdd(kMin, -1)), kMin);
    // Operands of opposite sign cannot overflow, so even the two extremes must add up exactly:
    // (2^63 - 1) - 2^63 = -1.
    QCOMPARE(qint64(text::saturatingAdd(kMax, kMin)), qint64(-1));
}

void TestNumbers::rounding_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("places");
    QTest::addColumn<QString>("fixed");
    QTest::addColumn<double>("rounded");

    QTest::newRow("1/16 to 3: exact tie goes to even") << 1.0 / 16 << 3 << "0.062" << 0.062;
    QTest::newRow("3/16 to 3: exact tie goes to even") << 3.0 / 16 << 3 << "0.188" << 0.188;
    QTest::newRow("0.125 to 2") << 0.125 << 2 << "0.12" << 0.12;
    QTest::newRow("0.375 to 2") << 0.375 << 2 << "0.38" << 0.38;
    // No double equals 2.675; the nearest is slightly smaller, so this is no tie and goes down,
    // although the even digit would have been 8.
    QTest::newRow("2.675 lies below the tie") << 2.675 << 2 << "2.67" << 2.67;
    QTest::newRow("1.0005 lies below the tie") << 1.0005 << 3 << "1.000" << 1.0;
    QTest::newRow("ratio 4567/13344") << 4567.0 / 13344 << 2 << "0.34" << 0.34;
    QTest::newRow("1000000/3") << 1000000.0 / 3 << 2 << "333333.33" << 333333.33;
    QTest::newRow("1/3 to 3") << 1.0 / 3 << 3 << "0.333" << 0.333;
    QTest::newRow("2/3 to 3") << 2.0 / 3 << 3 << "0.667" << 0.667;
    QTest::newRow("zero") << 0.0 << 3 << "0.000" << 0.0;
    QTest::newRow("negative") << -1.0 / 16 << 3 << "-0.062" << -0.062;
    QTest::newRow("half to 0 places") << 2.5 << 0 << "2" << 2.0;
    QTest::newRow("one and a half to 0 places") << 1.5 << 0 << "2" << 2.0;
    // Far beyond the range of qint64, so scaling by 1000 and rounding through a 64-bit integer
    // would fail here.
    QTest::newRow("large") << 1e20 << 3 << "100000000000000000000.000" << 1e20;
}

// QCOMPARE lets doubles differ by a relative amount of about 1e-12, so the second check is
// approximate; the comparison of the text is exact.
void TestNumbers::rounding()
{
    QFETCH(double, x);
    QFETCH(int, places);
    QFETCH(QString, fixed);
    QFETCH(double, rounded);
    QCOMPARE(text::formatFixed(x, places), fixed);
    QCOMPARE(text::roundToPlaces(x, places), rounded);
}

// Expects the fewest digits that still identify the double, written without an exponent, and with
// ".0" added to whole values.
void TestNumbers::shortest_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << 0.0 << "0.0";
    // Negative zero compares equal to zero, so its sign has to be looked up separately and not by
    // x < 0.
    QTest::newRow("negative zero") << -0.0 << "-0.0";
    QTest::newRow("1.67") << 1.67 << "1.67";
    QTest::newRow("whole") << 2.0 << "2.0";
    QTest::newRow("12.35") << 12.35 << "12.35";
    QTest::newRow("123456.7") << 123456.7 << "123456.7";
    QTest::newRow("one million has no exponent") << 1e6 << "1000000.0";
    QTest::newRow("1e16 has no exponent") << 1e16 << "10000000000000000.0";
    QTest::newRow("small has no exponent") << 0.0001 << "0.0001";
    QTest::newRow("tiny") << 1.5e-7 << "0.00000015";
    QTest::newRow("0.1 shortest") << 0.1 << "0.1";
    // The sum is a different double from 0.3, and it takes all 17 digits to tell them apart.
    QTest::newRow("0.1+0.2 keeps its digits") << 0.1 + 0.2 << "0.30000000000000004";
    // Calls the rounding while the table is built. If the result were a neighbour of the double
    // nearest to 333333.33, more digits would show, which the tolerant comparison in rounding()
    // would miss.
    QTest::newRow("rounded ratio") << text::roundToPlaces(1000000.0 / 3, 2) << "333333.33";
    QTest::newRow("negative") << -1234.5 << "-1234.5";
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "inf";
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << "-inf";
    // Comparing the text avoids the trouble that a NaN is not equal to itself.
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << "nan";
}

void TestNumbers::shortest()
{
    QFETCH(double, x);
    // This local has the same name as the namespace. The call below still compiles, because a name
    // in front of :: is looked up among namespaces and types only.
    QFETCH(QString, text);
    QCOMPARE(text::formatShortest(x), text);
}

// Runs with a QCoreApplication, so no display is needed. The moc include below it is required
// because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
