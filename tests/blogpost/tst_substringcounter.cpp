/*
 * Checks a counter that is built from a list of needles and then tells how often each occurs in a
 * text, without overlapping itself. Worked rows pin the rules for overlap, nesting, repeats and
 * empty input. A second test holds it against text::countOccurrences on random texts, so the two
 * must follow the same rules. Counts come back in needle order.
 */
#include "blogpost/SubstringCounter.h"
#include "text/TextRules.h"

#include <QtTest>

#include <random>
#include <vector>

using blogpost::SubstringCounter;
using Counts = std::vector<int>;
Q_DECLARE_METATYPE(Counts)

class TestSubstringCounter : public QObject
{
    Q_OBJECT

private slots:
    void counts_data();
    void counts();
    void matchesCountingOneByOne_data();
    void matchesCountingOneByOne();
};

void TestSubstringCounter::counts_data()
{
    QTest::addColumn<QString>("haystack");
    QTest::addColumn<QStringList>("needles");
    QTest::addColumn<Counts>("counts");

    // In five letters "aa" fits at 0 and 2, "a" five times, and "aaa" at 0 with too little left
    // for another.
    QTest::newRow("overlapping occurrences of a bordered text are skipped")
        << "aaaaa" << QStringList{"aa", "a", "aaa"} << Counts{2, 5, 1};
    // "aba" matches at 0 and 4, "abab" at 0 and 4, "bab" at 1 and 5; the matches at 2 or 3 overlap
    // an earlier one.
    QTest::newRow("a text with a border, resuming after each match")
        << "abababab" << QStringList{"aba", "abab", "bab"} << Counts{2, 2, 2};
    QTest::newRow("one text inside another: both counted")
        << QStringLiteral("재택부업으로 부업") << QStringList{"재택부업", "부업", "재택"} << Counts{1, 2, 1};
    QTest::newRow("suffix of another text, reached by the failure links")
        << "xabcd bcd cd" << QStringList{"abcd", "bcd", "cd", "d"} << Counts{1, 2, 3, 3};
    QTest::newRow("the same text twice gets its count twice")
        << QStringLiteral("술술") << QStringList{"술", "담배", "술"} << Counts{2, 0, 2};
    // An empty needle counts 0 rather than once per position.
    QTest::newRow("empty needle and empty haystack")
        << QString() << QStringList{"", "a"} << Counts{0, 0};
    QTest::newRow("case-sensitive") << "Apple apple" << QStringList{"apple", "Apple", "APPLE"} << Counts{1, 1, 0};
    QTest::newRow("emoji (surrogate pairs)")
        << QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80")
        << QStringList{QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98\x80"), QString::fromUtf8("\xF0\x9F\x98\x80")}
        << Counts{1, 3};
    QTest::newRow("laughter") << QStringLiteral("ㅋㅋㅋㅋㅋ 하하하하") << QStringList{"ㅋㅋ", "하하하", "ㅋ"}
                              << Counts{2, 1, 5};
    QTest::newRow("no needles") << "text" << QStringList{} << Counts{};
}

void TestSubstringCounter::counts()
{
    QFETCH(QString, haystack);
    QFETCH(QStringList, needles);
    QFETCH(Counts, counts);
    QCOMPARE(SubstringCounter(needles).count(haystack), counts);
}

void TestSubstringCounter::matchesCountingOneByOne_data()
{
    QTest::addColumn<QString>("alphabet");
    QTest::addColumn<int>("seed");
    // Small alphabets make borders, nested texts and overlaps common.
    QTest::newRow("two letters") << "ab" << 1;
    QTest::newRow("three letters") << "abc" << 2;
    QTest::newRow("syllables") << QStringLiteral("가나다") << 3;
    QTest::newRow("letters and an emoji") << QString::fromUtf8("a\xF0\x9F\x98\x80") << 4;
}

// Many random texts and needles: one walk gives what counting each needle on its own gives.
void TestSubstringCounter::matchesCountingOneByOne()
{
    QFETCH(QString, alphabet);
    QFETCH(int, seed);
    // Working in code points keeps the emoji one letter, so no text contains half a surrogate
    // pair.
    const QVector<uint> letters = alphabet.toUcs4();
    // The standard fixes the output of mt19937, and plain modulo is used instead of a library
    // distribution, so a seed gives the same texts everywhere.
    std::mt19937 random{unsigned(seed)};
    const auto make = [&](int maxLength) {
        // Lengths run from 0 to maxLength inclusive, so empty needles and empty haystacks occur
        // too.
        QVector<uint> codePoints(int(random() % unsigned(maxLength + 1)));
        for (uint &c : codePoints)
            c = letters[int(random() % unsigned(letters.size()))];
        return QString::fromUcs4(codePoints.constData(), codePoints.size());
    };
    for (int round = 0; round < 200; ++round) {
        const QString haystack = make(60);
        QStringList needles;
        for (int i = 0; i < 12; ++i)
            needles << make(6);
        const Counts counts = SubstringCounter(needles).count(haystack);
        // With 200 rounds of 12 needles, each alphabet gets 2400 comparisons; a failure prints the
        // needle and its haystack.
        for (int i = 0; i < needles.size(); ++i)
            QVERIFY2(counts[size_t(i)] == text::countOccurrences(haystack, needles[i]),
                     qPrintable(QStringLiteral("%1 in %2").arg(needles[i], haystack)));
    }
}

QTEST_GUILESS_MAIN(TestSubstringCounter)
#include "tst_substringcounter.moc"
