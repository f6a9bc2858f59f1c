/*
 * Checks how a post's body text is cleaned and how its nouns become a list ordered by count.
 * Cleaning and counting are each tested alone with rows of small inputs, so a failure there has
 * nothing to do with the dictionary. The last test runs a text through an analyser built on the
 * fixture dictionary and expects the same ordering from the whole chain.
 */
#include "blogpost/NounAnalyser.h"
#include "blogpost/NounFrequency.h"

#include <QtTest>

using blogpost::NounFrequencyList;

// Qt Test runs the private slots as tests and feeds a slot from the one with the same name plus
// "_data", so the two must be renamed together.
class TestNounFrequency : public QObject
{
    Q_OBJECT

private slots:
    void cleaning_data();
    void cleaning();
    void frequencyOrder_data();
    void frequencyOrder();
    void frequencyFromAnalyser();
};

void TestNounFrequency::cleaning_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cleaned");
    const QString nbsp(QChar(0x00A0));
    const QString ad = QStringLiteral("(adsbygoogle = window.adsbygoogle || []).push({});");
    QTest::newRow("no-break space and blank make a pair") << "a" + nbsp + " b"
                                                          << "ab";
    QTest::newRow("one blank stays") << "a b"
                                     << "a b";
    QTest::newRow("three blanks keep one") << "a   b"
                                           << "a b";
    // Blanks go in pairs from left to right: four are two pairs and vanish, five are two pairs and
    // one blank that stays. Squeezing a run to one blank would fail here.
    QTest::newRow("four blanks keep none") << "a    b"
                                           << "ab";
    QTest::newRow("five blanks keep one") << "a     b"
                                          << "a b";
    QTest::newRow("line feed removed") << "a\nb"
                                       << "ab";
    QTest::newRow("carriage return before a line feed stays") << "a\r\nb"
                                                              << "a\rb";
    QTest::newRow("tab stays") << "a\tb"
                               << "a\tb";
    QTest::newRow("blanks around a removed line feed pair up") << "a \n b"
                                                               << "ab";
    QTest::newRow("ad push removed mid-sentence") << "맛집" + ad + "강남"
                                                  << "맛집강남";
    // The ad pushes must go before blanks are paired. Without them the text is "x  y", whose two
    // blanks now touch and are removed together, giving "xy".
    QTest::newRow("ad push removed twice, blanks around it then paired") << "x " + ad + " y" + ad << "xy";
    QTest::newRow("ad push broken by a line feed is joined first")
        << "(adsbygoogle = window.adsbygoogle ||\n []).push({});"
        << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestNounFrequency::cleaning()
{
    QFETCH(QString, text);
    QFETCH(QString, cleaned);
    QCOMPARE(blogpost::cleanBodyText(text), cleaned);
}

void TestNounFrequency::frequencyOrder_data()
{
    QTest::addColumn<QStringList>("nouns");
    QTest::addColumn<NounFrequencyList>("expected");
    QTest::newRow("A,B,A,C,B,A") << QStringList{"A", "B", "A", "C", "B", "A"}
                                 << NounFrequencyList{{"A", 3}, {"B", 2}, {"C", 1}};
    QTest::newRow("tie: first occurrence first")
        << QStringList{"B", "A", "A", "B"} << NounFrequencyList{{"B", 2}, {"A", 2}};
    // z reaches two before y does, but y occurs first, so y stays ahead at equal counts.
    QTest::newRow("later noun overtakes, ties keep first occurrence")
        << QStringList{"x", "y", "z", "z", "y", "w", "w", "w"}
        << NounFrequencyList{{"w", 3}, {"y", 2}, {"z", 2}, {"x", 1}};
    QTest::newRow("exact text, no case folding")
        << QStringList{"a", "A", "a"} << NounFrequencyList{{"a", 2}, {"A", 1}};
    QTest::newRow("none") << QStringList{} << NounFrequencyList{};
}

void TestNounFrequency::frequencyOrder()
{
    QFETCH(QStringList, nouns);
    QFETCH(NounFrequencyList, expected);
    QCOMPARE(blogpost::countNouns(nouns), expected);
}

void TestNounFrequency::frequencyFromAnalyser()
{
    blogpost::NounAnalyser analyser(QStringLiteral(TESSARO_FIXTURE_DIC));
    // 친구 and 강남 tie at 2: 친구 occurs first.
    QCOMPARE(blogpost::nounFrequencyList(analyser, QStringLiteral("친구 강남 맛집 강남 친구 맛집 맛집")),
             (NounFrequencyList{{"맛집", 3}, {"친구", 2}, {"강남", 2}}));
    QCOMPARE(blogpost::nounFrequencyList(analyser, QString()), NounFrequencyList{});
}

// Runs without a GUI application. The moc file is included below because the Q_OBJECT class is
// declared in a source file.
QTEST_GUILESS_MAIN(TestNounFrequency)
#include "tst_nounfrequency.moc"
