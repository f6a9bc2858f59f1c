/*
 * Checks the report on a user's own post: its lengths, the forbidden words in it, the nouns it
 * repeats and the nouns from search totals that it lacks. The helpers are tested alone with small
 * inputs, and checkOwnPost is tested as a whole, where the report parts follow one fixed order
 * under banner lines. Lengths and forbidden words are taken from the raw post, the noun passes
 * from a text with the notes cut out. One analyser on the fixture dictionary is shared by the
 * tests, and a failing analyser takes its place where the error lines are tested.
 */
#include "blogpost/ForbiddenWords.h"
#include "blogpost/NounAnalyser.h"
#include "blogpost/OwnPostChecker.h"

#include "FailingAnalyser.h"

#include <QSet>
#include <QtTest>

#include <limits>
#include <memory>

using blogpost::TotalCounter;
using Hits = QList<QPair<QString, int>>;
// QTest columns hold their values as metatypes, so this must come before the first addColumn or
// QFETCH of the type.
Q_DECLARE_METATYPE(std::optional<TotalCounter>)

class TestOwnPostChecker : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls a slot of this name once before the first test and runs none of the tests if
    // it fails, so they can use m_mecab without a null check.
    void initTestCase();
    void lengths_data();
    void lengths();
    void forbiddenHits_data();
    void forbiddenHits();
    void forbiddenHitsWithBuiltInList_data();
    void forbiddenHitsWithBuiltInList();
    void everydaySentencesHitNothing_data();
    void everydaySentencesHitNothing();
    void repeatedNouns_data();
    void repeatedNouns();
    void limit_data();
    void limit();
    void notesRemovedOnlyForNounPasses();
    void missingNouns_data();
    void missingNouns();
    void reportLayout();
    void profanityReported();
    void builtInListSections();
    void unanalysedPostIsReported_data();
    void unanalysedPostIsReported();

private:
    std::unique_ptr<blogpost::NounAnalyser> m_mecab;
};

void TestOwnPostChecker::initTestCase()
{
    m_mecab = std::make_unique<blogpost::NounAnalyser>(QStringLiteral(TESSARO_FIXTURE_DIC));
}

void TestOwnPostChecker::lengths_data()
{
    QTest::addColumn<QString>("post");
    QTest::addColumn<QString>("line");
    // Only the plain blank is taken off in the second number; the line feed counts in both. Three
    // syllables, one blank and one line feed give 5 and 4.
    QTest::newRow("blank and line feed")
        << QStringLiteral("가 나\n다") << QStringLiteral("글자수 : 5 / 공백제외 글자수 : 4\n");
    // A QString stores the emoji as two UTF-16 units, so size() would give 5 here. Counting code
    // points gives 4, and 3 without the blank.
    QTest::newRow("emoji counts once")
        << QString::fromUtf8("a\xF0\x9F\x98\x80 b") << QStringLiteral("글자수 : 4 / 공백제외 글자수 : 3\n");
    QTest::newRow("tab and no-break space are no blanks")
        << QStringLiteral("a\tb") + QChar(0x00A0) + "c"
        << QStringLiteral("글자수 : 5 / 공백제외 글자수 : 5\n");
    QTest::newRow("empty") << QString() << QStringLiteral("글자수 : 0 / 공백제외 글자수 : 0\n");
}

void TestOwnPostChecker::lengths()
{
    QFETCH(QString, post);
    QFETCH(QString, line);
    QCOMPARE(blogpost::lengthLine(post), line);
}

void TestOwnPostChecker::forbiddenHits_data()
{
    QTest::addColumn<QString>("post");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<Hits>("hits");
    // The search goes on after the end of a match: "aa" is found at 0 and 2, and the overlapping
    // match at 1 is not counted.
    QTest::newRow("non-overlapping") << "aaaa" << QStringList{"aa"} << Hits{{"aa", 2}};
    QTest::newRow("case-sensitive") << "Apple apple" << QStringList{"apple"} << Hits{{"apple", 1}};
    // The result follows the word list, not the post: 담배 comes first although 술 occurs earlier in
    // the text. A word listed twice keeps its first place and is not counted again.
    QTest::newRow("duplicate list text reported once, list order")
        << QStringLiteral("술술 담배") << QStringList{"담배", "술", "담배", "술"}
        << Hits{{"담배", 1}, {"술", 2}};
    QTest::newRow("no hit") << QStringLiteral("맛집 강남") << QStringList{"술"} << Hits{};
}

void TestOwnPostChecker::forbiddenHits()
{
    QFETCH(QString, post);
    QFETCH(QStringList, words);
    QFETCH(Hits, hits);
    QCOMPARE(blogpost::forbiddenWordHits(post, words), hits);
}

void TestOwnPostChecker::forbiddenHitsWithBuiltInList_data()
{
    QTest::addColumn<QString>("post");
    QTest::addColumn<Hits>("hits");
    // Each word is counted over the whole post by itself. A match uses up no text for the other
    // words, so 부업 is also found inside 재택부업.
    QTest::newRow("compound and its part both counted")
        << QStringLiteral("재택부업으로 시작했어요") << Hits{{"재택부업", 1}, {"부업", 1}};
    QTest::newRow("one-syllable word inside longer words")
        << QStringLiteral("돈가스 먹고 용돈 받은 날") << Hits{{"돈", 2}};
    QTest::newRow("word and its longer form")
        << QStringLiteral("돈버는 법") << Hits{{"돈버는", 1}, {"돈", 1}};
    QTest::newRow("nothing") << QStringLiteral("캠핑의자 후기") << Hits{};
    // Three words in the post give four hits, because 개새 is a list text of its own and also the
    // start of 개새끼.
    QTest::newRow("profanity section") << QStringLiteral("개새끼 개소리 기레기")
                                       << Hits{{"개새", 1}, {"개새끼", 1}, {"개소리", 1}, {"기레기", 1}};
    // Blanks in the post are not skipped when matching, so this spelling is found only through its
    // own list text and 개새끼 gets no hit.
    QTest::newRow("spaced-out spelling") << QStringLiteral("개 새 끼") << Hits{{"개 새 끼", 1}};
    QTest::newRow("one-character texts kept: no ordinary word holds them")
        << QStringLiteral("좆같네 앰프 소리 🖕") << Hits{{"좆", 1}, {"🖕", 1}};
    // The first 로린 is followed by 이 and does not match; only the second, with a blank after it,
    // does. Trimming the list texts would turn this into two hits.
    QTest::newRow("a text with a closing blank needs the blank")
        << QStringLiteral("로린이, 로린 말고") << Hits{{"로린 ", 1}};
    QTest::newRow("everyday words of the package left out")
        << QStringLiteral("뚝배기 불고기, 오크 원목 식탁, 시바 이누와 산책, 문이 삐걱")
        << Hits{};
}

void TestOwnPostChecker::forbiddenHitsWithBuiltInList()
{
    QFETCH(QString, post);
    QFETCH(Hits, hits);
    const Hits found = blogpost::forbiddenWordHits(post, blogpost::forbiddenWords);
    // The report order is free: compare as sets.
    using HitSet = QSet<QPair<QString, int>>;
    // Sets drop duplicates, so a pair reported twice would still pass this comparison. The size
    // check after it catches that case.
    QCOMPARE(HitSet(found.begin(), found.end()), HitSet(hits.begin(), hits.end()));
    QCOMPARE(found.size(), hits.size());
}

void TestOwnPostChecker::everydaySentencesHitNothing_data()
{
    QTest::addColumn<QString>("sentence");
    // Ordinary blog sentences holding, inside everyday words or their inflected
    // forms, texts that the public profanity list has and the built-in list leaves out.
    const char *sentences[] = {
        "가방을 다 뒤졌는데 지갑이 없었어요",
        "비싼 제품에 뒤질 게 없어요",
        "서랍을 뒤져야 찾을 수 있어요",
        "옷장을 다 뒤져요",
        "성능이 뒤진다는 평도 있어요",
        "한파가 몰아닥친 날",
        "멸치는 대가리와 내장을 떼고 볶아요",
        "속싸개와 겉싸개를 샀어요",
        "허허벌판에 나무 한 그루",
        "아빠의 십팔번은 트로트예요",
        "군대에서 행정병으로 일했어요",
        "나쓰메 소세키의 소설을 읽었어요",
        "모든 생명은 존귀하다",
        "모종나무를 심었어요",
        "최근 5개년 기출문제를 풀었어요",
        "생명존중 캠페인에 참여했어요",
        "가족까지 함께 갔어요",
        "왼쪽발목이 시큰거려요",
        "분리수거를 하고 보니 온통 쓰레기네요",
        "이건 재활용이 안 되는 쓰레기다",
        "질기디질긴 고기였어요",
    };
    // Each sentence is also its row's name, so a failing row shows at once which text was hit.
    for (const char *sentence : sentences)
        QTest::newRow(sentence) << QString::fromUtf8(sentence);
}

void TestOwnPostChecker::everydaySentencesHitNothing()
{
    QFETCH(QString, sentence);
    QCOMPARE(blogpost::forbiddenWordHits(sentence, blogpost::forbiddenWords), Hits{});
}

void TestOwnPostChecker::repeatedNouns_data()
{
    QTest::addColumn<QString>("cleaned");
    QTest::addColumn<Hits>("counts");
    // The analyser only decides which nouns are looked for; the numbers come from searching the
    // text. 캠핑 stands alone once and inside 캠핑의자 twice, which makes 3.
    QTest::newRow("substring count, not analyser count")
        << QStringLiteral("캠핑 캠핑의자 캠핑의자") << Hits{{"캠핑", 3}, {"캠핑의자", 2}};
    QTest::newRow("one-syllable nouns left out") << QStringLiteral("나 것 셋 맛집") << Hits{{"맛집", 1}};
    QTest::newRow("ties keep first occurrence")
        << QStringLiteral("친구 강남 강남 친구 사과") << Hits{{"친구", 2}, {"강남", 2}, {"사과", 1}};
    QTest::newRow("pronoun with particle is one noun") << QStringLiteral("내가 내가") << Hits{{"내가", 2}};
    QTest::newRow("empty") << QString() << Hits{};
}

void TestOwnPostChecker::repeatedNouns()
{
    QFETCH(QString, cleaned);
    QFETCH(Hits, counts);
    // The nouns must come from the same cleaned text they are counted in, as checkOwnPost is
    // expected to do it.
    QCOMPARE(blogpost::repeatedNounCounts(cleaned, m_mecab->nouns(cleaned)), counts);
}

void TestOwnPostChecker::limit_data()
{
    // The limit is exclusive: a noun is listed when its count is greater than the limit. At 15 the
    // noun with 16 is listed and the one with 15 is not; at 0 even a single occurrence is enough.
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<QStringList>("listed");
    // 맛집 16 times, 강남 15 times, 친구 once.
    QTest::newRow("15: 16 listed, 15 not") << qint64(15) << QStringList{"맛집 - 중복 16개"};
    QTest::newRow("14") << qint64(14) << QStringList{"맛집 - 중복 16개", "강남 - 중복 15개"};
    QTest::newRow("0 lists every kept noun")
        << qint64(0) << QStringList{"맛집 - 중복 16개", "강남 - 중복 15개", "친구 - 중복 1개"};
    QTest::newRow("negative lists every kept noun")
        << qint64(-3) << QStringList{"맛집 - 중복 16개", "강남 - 중복 15개", "친구 - 중복 1개"};
    // The limit has to stay 64 bits wide. Cut down to a 32-bit int, this value would become -1 and
    // list every noun instead of none.
    QTest::newRow("largest limit lists none") << std::numeric_limits<qint64>::max() << QStringList{};
}

void TestOwnPostChecker::limit()
{
    QFETCH(qint64, limit);
    QFETCH(QStringList, listed);
    const QString post = QStringLiteral("맛집 ").repeated(16) + QStringLiteral("강남 ").repeated(15) + "친구";
    const auto out = blogpost::checkOwnPost(post, limit, *m_mecab, TotalCounter{}, {});
    const int banner =
        out.report.indexOf(QStringLiteral("\n* * * * * * * * * * 중복 단어 * * * * * * * * * *"));
    // indexOf gives -1 for a missing banner, and mid(0) would then compare the whole report.
    // Stopping here makes the cause clear.
    QVERIFY(banner > 0);
    QCOMPARE(out.report.mid(banner + 1), listed);
}

void TestOwnPostChecker::notesRemovedOnlyForNounPasses()
{
    // "대표사진 삭제" splits 강남 in two: its removal joins the halves for the noun passes only.
    const QString post = QStringLiteral("강대표사진 삭제남 강남 출처 입력");
    // The raw post holds 강남 once; with the note cut out, 강 and 남 meet and make it 2, which is
    // above the limit of 1. 사진 and 입력 still count as forbidden words because that pass reads the
    // raw post, whose 18 characters include 4 blanks.
    const auto out = blogpost::checkOwnPost(post, 1, *m_mecab,
                                            TotalCounter{{"강남", 9}, {"사진", 7}, {"입력", 5}, {"맛집", 2}},
                                            {"사진", "입력"});
    QCOMPARE(out.report,
             (QStringList{"* * * * * * * * * * 내글 정보 * * * * * * * * * *",
                          "글자수 : 18 / 공백제외 글자수 : 14\n",
                          "* * * * * * * * * * 금지 단어 * * * * * * * * * *", "사진 : 1개", "입력 : 1개",
                          "\n* * * * * * * * * * 중복 단어 * * * * * * * * * *", "강남 - 중복 2개"}));
    // Nouns found only inside the notes count as missing.
    QCOMPARE(out.notUsed, (QStringList{"사진 (7)", "입력 (5)", "맛집 (2)"}));
}

void TestOwnPostChecker::missingNouns_data()
{
    QTest::addColumn<std::optional<TotalCounter>>("total");
    QTest::addColumn<QStringList>("notUsed");
    // An absent total gives one line of advice, while a total that is present but has no nouns, as
    // in the next row, gives an empty list. Code that treats both as empty would lose the advice.
    QTest::newRow("no search yet")
        << std::optional<TotalCounter>()
        << QStringList{"일단 키워드 검색부터 해야 사용되지 않은 단어 리스트를 확인할 수 있습니다."};
    QTest::newRow("search found nothing") << std::optional<TotalCounter>(TotalCounter{}) << QStringList{};
    // The missing nouns keep the order of the totals and carry the total's count in brackets, not
    // a count from the post. 맛집 and 의자 are contained in the post and drop out.
    QTest::newRow("order of the totals, contained ones left out")
        << std::optional<TotalCounter>(TotalCounter{{"사과", 12}, {"맛집", 7}, {"의자", 3}, {"친구", 3}})
        << QStringList{"사과 (12)", "친구 (3)"};
    QTest::newRow("the empty text is contained in every post")
        << std::optional<TotalCounter>(TotalCounter{{"", 5}, {"강남", 4}, {"없는말", 1}})
        << QStringList{"없는말 (1)"};
}

void TestOwnPostChecker::missingNouns()
{
    QFETCH(std::optional<TotalCounter>, total);
    QFETCH(QStringList, notUsed);
    // 의자 only inside 캠핑의자 still counts as contained.
    const auto out = blogpost::checkOwnPost(QStringLiteral("강남 맛집 캠핑의자"), 15, *m_mecab, total, {});
    QCOMPARE(out.notUsed, notUsed);
}

void TestOwnPostChecker::reportLayout()
{
    const auto out = blogpost::checkOwnPost(QStringLiteral("맛집 맛집"), 1, *m_mecab, std::nullopt,
                                            blogpost::forbiddenWords);
    // The line feeds inside the entries belong to the expected text. A forbidden-word part without
    // hits keeps its banner and gets 없음!! as its only entry.
    QCOMPARE(out.report,
             (QStringList{"* * * * * * * * * * 내글 정보 * * * * * * * * * *",
                          "글자수 : 5 / 공백제외 글자수 : 4\n",
                          "* * * * * * * * * * 금지 단어 * * * * * * * * * *", "없음!!",
                          "\n* * * * * * * * * * 중복 단어 * * * * * * * * * *", "맛집 - 중복 2개"}));
}

void TestOwnPostChecker::profanityReported()
{
    const auto out = blogpost::checkOwnPost(QStringLiteral("개새끼 개소리 기레기"), 15, *m_mecab,
                                            std::nullopt, blogpost::forbiddenWords);
    const int from = out.report.indexOf("* * * * * * * * * * 금지 단어 * * * * * * * * * *");
    const int to = out.report.indexOf("\n* * * * * * * * * * 중복 단어 * * * * * * * * * *");
    // With four hits the banners stand at 2 and 7, so mid(3, 4) takes just the entries between
    // them. A banner that is not found would give -1 and shift that slice.
    QVERIFY(from >= 0 && to > from);
    // The general words come first in the list, so "개새" is reported before the
    // profanity section's texts.
    QCOMPARE(out.report.mid(from + 1, to - from - 1),
             (QStringList{"개새 : 1개", "개새끼 : 1개", "개소리 : 1개", "기레기 : 1개"}));
}

void TestOwnPostChecker::builtInListSections()
{
    const QStringList &words = blogpost::forbiddenWords;
    for (const QString &word : words) {
        QVERIFY2(!word.isEmpty(), "empty text in the list");
        // A syllable can be stored composed or as separate jamo, which look the same but are
        // different code units. A list text in the other form would miss posts written in composed
        // syllables.
        QVERIFY2(word == word.normalized(QString::NormalizationForm_C), qPrintable(word));
    }
    // The general words, then the generated section (sorted, each text once),
    // then the four closing words.
    QVERIFY(words.size() > 98 + 4);
    // The general words take the indexes 0 to 97 and the sorted section starts at 98. Adding or
    // removing a general word means changing these numbers and the size check together.
    QCOMPARE(words.first(), QStringLiteral("통증"));
    QCOMPARE(words.at(97), QStringLiteral("좆팔"));
    QCOMPARE(words.mid(words.size() - 4), (QStringList{"자살", "음독", "청산가리", "청산가루"}));
    const QStringList section = words.mid(98, words.size() - 98 - 4);
    // Comparing as UCS-4 gives code point order. QString's own comparison goes by UTF-16 units and
    // would put an emoji before characters from U+E000 to U+FFFF. The strict "less than" also
    // proves that no text occurs twice in the section.
    for (int i = 1; i < section.size(); ++i)
        QVERIFY2(section.at(i - 1).toUcs4() < section.at(i).toUcs4(),
                 qPrintable(section.at(i - 1) + " / " + section.at(i)));
}

void TestOwnPostChecker::unanalysedPostIsReported_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("line");
    // The trigger is put into the post and decides which failure the analyser gives; each kind of
    // failure has its own line in the report.
    QTest::newRow("refused") << blogposttest::FailingAnalyser::trigger
                             << QStringLiteral("글을 분석하지 못해 중복 단어를 확인하지 못했습니다.");
    QTest::newRow("out of memory")
        << blogposttest::FailingAnalyser::memoryTrigger
        << QStringLiteral("메모리가 부족해 글을 분석하지 못했습니다. 중복 단어를 확인하지 못했습니다.");
}

// The repeated-noun part says why the post was not analysed; the parts that
// need no analyser are reported as usual.
void TestOwnPostChecker::unanalysedPostIsReported()
{
    QFETCH(QString, trigger);
    QFETCH(QString, line);
    const blogposttest::FailingAnalyser failing;
    const QString post = QStringLiteral("맛집 맛집 사기 ") + trigger;
    // 맛집 occurs twice with a limit of 1, so an analysed post would list it. The expected report
    // has the error line in that place instead.
    const auto out =
        blogpost::checkOwnPost(post, 1, failing, TotalCounter{{"강남", 4}, {"맛집", 2}}, {"사기", "통증"});
    // The fixed part of the post has 9 characters, 3 of them blanks, hence 9 and 6. Adding
    // trigger.size() to both holds as long as a trigger has no blank and no character that needs a
    // surrogate pair.
    const QString lengths = QStringLiteral("글자수 : %1 / 공백제외 글자수 : %2\n")
                                .arg(9 + trigger.size())
                                .arg(6 + trigger.size());
    QCOMPARE(out.report, (QStringList{"* * * * * * * * * * 내글 정보 * * * * * * * * * *", lengths,
                                      "* * * * * * * * * * 금지 단어 * * * * * * * * * *", "사기 : 1개",
                                      "\n* * * * * * * * * * 중복 단어 * * * * * * * * * *", line}));
    // Missing nouns are found by looking for the totals' texts in the post, which needs no
    // analyser: 맛집 is there, 강남 is not.
    QCOMPARE(out.notUsed, QStringList{"강남 (4)"});
}

QTEST_GUILESS_MAIN(TestOwnPostChecker)
#include "tst_ownpostchecker.moc"
