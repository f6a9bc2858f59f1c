/*
 * Checks the text rules: which code points are white space, how they are trimmed from the ends,
 * how long a text is in code points, and how often one text occurs in another. The white space
 * test compares the whole set found by a scan, while the others run over tables, one row per run.
 * Many rows use characters that take two UTF-16 units or that merely look blank, where working on
 * single QChars or with a looser idea of a blank would give other results.
 */
#include "text/TextRules.h"

#include <QtTest>

namespace {
// Builds the invisible characters and those beyond the BMP from their numbers, so that the rows
// show which one is meant.
QString cp(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}
} // namespace

class TestTextRules : public QObject
{
    Q_OBJECT

private slots:
    void whiteSpaceSet();
    void trim_data();
    void trim();
    void length_data();
    void length();
    void occurrences_data();
    void occurrences();
};

void TestTextRules::whiteSpaceSet()
{
    // Exactly the White_Space code points; checked over the whole BMP and a
    // little beyond so that nothing extra sneaks in.
    const QList<char32_t> expected = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,   0x1680,
                                      0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
                                      0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    QList<char32_t> found;
    // The scan goes upwards and the lists are compared in order, so the expected code points must
    // stay in ascending order.
    for (char32_t c = 0; c < 0x20000; ++c) {
        if (text::isUnicodeWhiteSpace(c))
            found.append(c);
    }
    QCOMPARE(found, expected);
}

void TestTextRules::trim_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("trimmed");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("only blanks") << QStringLiteral(" \t\r\n ") << QString();
    QTest::newRow("blank, date, line feed")
        << QStringLiteral(" 2024. 1. 5. 13:20\n") << QStringLiteral("2024. 1. 5. 13:20");
    QTest::newRow("no-break space ends") << cp(0xA0) + "a" + cp(0xA0) << QStringLiteral("a");
    QTest::newRow("ideographic space") << cp(0x3000) + "a b" + cp(0x3000) << QStringLiteral("a b");
    QTest::newRow("narrow nbsp, line sep, NEL")
        << cp(0x202F) + cp(0x2028) + cp(0x85) + "x" + cp(0x2029) + cp(0x205F) << QStringLiteral("x");
    QTest::newRow("inside kept") << QStringLiteral("  a \t b  ") << QStringLiteral("a \t b");
    // This and the next two rows hold characters that show no visible mark but lack the
    // White_Space property, so they must survive.
    QTest::newRow("zero-width space stays") << cp(0x200B) + "a" + cp(0x200B) << cp(0x200B) + "a" + cp(0x200B);
    QTest::newRow("BOM stays") << cp(0xFEFF) + "a" << cp(0xFEFF) + "a";
    QTest::newRow("mongolian vowel separator stays") << cp(0x180E) + "a" << cp(0x180E) + "a";
    // Trimming stops at the zero-width space: the blank before it goes, the one behind it is now
    // inside the text and stays.
    QTest::newRow("blank behind zero-width space")
        << QStringLiteral(" ") + cp(0x200B) + " a " << cp(0x200B) + " a";
    QTest::newRow("emoji kept whole") << QStringLiteral(" ") + cp(0x1F600) + " " << cp(0x1F600);
}

void TestTextRules::trim()
{
    QFETCH(QString, input);
    QFETCH(QString, trimmed);
    QCOMPARE(text::trimWhiteSpace(input), trimmed);
}

// Lengths are in code points: "a", an emoji and "b" are four UTF-16 units but count as 3.
void TestTextRules::length_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("length");

    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("hangul syllables") << QString::fromUtf8("가 나\n다") << 5;
    QTest::newRow("emoji once") << QStringLiteral("a") + cp(0x1F600) + "b" << 3;
    QTest::newRow("two emoji") << cp(0x1F600) + cp(0x1F601) << 2;
    // A high surrogate without its partner counts as one, and must not swallow the letter after
    // it.
    QTest::newRow("unpaired surrogate once") << QString(QChar(0xD800)) + "a" << 2;
    QTest::newRow("line feed counts") << QStringLiteral("\n") << 1;
}

void TestTextRules::length()
{
    QFETCH(QString, input);
    QFETCH(int, length);
    QCOMPARE(text::codePointLength(input), length);
}

// Matches are counted from left to right, and the search goes on behind each match.
void TestTextRules::occurrences_data()
{
    QTest::addColumn<QString>("haystack");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<int>("count");

    QTest::newRow("repeated keyword") << QString::fromUtf8("맛집맛집 맛집") << QString::fromUtf8("맛집") << 3;
    QTest::newRow("no overlap") << QStringLiteral("aaaa") << QStringLiteral("aa") << 2;
    QTest::newRow("no overlap odd") << QStringLiteral("aaaaa") << QStringLiteral("aa") << 2;
    // Found at 0, then again at 4 when searching on from 3; the overlapping match at 2 is not
    // counted.
    QTest::newRow("overlap pattern") << QStringLiteral("abababa") << QStringLiteral("aba") << 2;
    QTest::newRow("case counts") << QStringLiteral("Apple apple") << QStringLiteral("apple") << 1;
    QTest::newRow("blank kept in needle")
        << QString::fromUtf8("강남  맛집") << QString::fromUtf8("강남 맛집") << 0;
    QTest::newRow("one syllable inside words")
        << QString::fromUtf8("돈까스 돈 용돈") << QString::fromUtf8("돈") << 3;
    // Needs a rule of its own: QString::count would give 4 here, and a search that advances by the
    // needle's length would never move.
    QTest::newRow("empty needle") << QStringLiteral("abc") << QString() << 0;
    QTest::newRow("empty haystack") << QString() << QStringLiteral("a") << 0;
    QTest::newRow("needle longer") << QStringLiteral("ab") << QStringLiteral("abc") << 0;
    QTest::newRow("emoji needle") << cp(0x1F600) + "x" + cp(0x1F600) << cp(0x1F600) << 2;
    // The full-width capitals differ from the small letter, so only the last character matches.
    QTest::newRow("no case folding of wide letters")
        << QString::fromUtf8("ＡＡａ") << QString::fromUtf8("ａ") << 1;
}

void TestTextRules::occurrences()
{
    QFETCH(QString, haystack);
    QFETCH(QString, needle);
    QFETCH(int, count);
    QCOMPARE(text::countOccurrences(haystack, needle), count);
}

QTEST_GUILESS_MAIN(TestTextRules)
#include "tst_textrules.moc"
