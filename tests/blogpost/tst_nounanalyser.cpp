#include "blogpost/NounAnalyser.h"
#include "net/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <stdexcept>

using blogpost::NounAnalyser;
using blogpost::PieceBounds;

Q_DECLARE_METATYPE(PieceBounds)

namespace {

// A blog post of the usual kind: paragraphs on lines of their own, sentences
// ending in ".", "!", "?", "~", numbers with units, Latin words, an emoji and tags.
const QString kBlogPost = QStringLiteral(
    "주말에 가족들과 함께 제주도 여행을 갔습니다. 3박 4일 일정으로 다녀왔는데 날씨가 정말 좋았어요!\n"
    "첫날은 공항 근처 맛집에서 점심을 먹고 렌터카를 빌려서 숙소로 이동했습니다. 숙소는 바다가 보이는 "
    "펜션이었는데 가격도 저렴하고 사장님도 친절하셨어요~\n"
    "\n"
    "둘째 날에는 캠핑장에 가서 텐트를 치고 의자를 펼쳐 놓고 커피를 마셨습니다. 아이들이 공원에서 "
    "자전거를 타는 동안 저는 블로그에 올릴 사진을 찍었어요. 캠핑 의자는 새로 산 제품인데 튼튼하고 "
    "가벼워서 만족합니다!\n"
    "셋째 날은 비가 와서 카페에 갔어요. 이 카페는 커피가 정말 맛있고 분위기도 좋아요. 디저트로 "
    "치즈케이크를 시켰는데 양도 많고 맛도 훌륭했습니다 \U0001F600\n"
    "마지막 날에는 시장에 들러 기념품과 귤을 샀습니다. 가격은 5만원 정도였고 배송도 빨라서 좋았어요.\n"
    "다들 어떻게 생각하시나요? 댓글로 알려주세요~ 다음 포스팅에서는 서울 강남 맛집 후기를 "
    "작성하겠습니다.\n"
    "#제주도 #여행 #캠핑 #맛집 #카페 Jeju trip 2024\n");

} // namespace

class TestNounAnalyser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void nounsOnFixture_data();
    void nounsOnFixture();

    void unusableFolderThrows_data();
    void unusableFolderThrows();

    void defaultDictionaryFindsNouns_data();
    void defaultDictionaryFindsNouns();

    void piecesKeepTheText_data();
    void piecesKeepTheText();
    void piecesEndAtBlanks_data();
    void piecesEndAtBlanks();
    void piecedNounsMatchWholeText_data();
    void piecedNounsMatchWholeText();
    void longRunIsCutOutsideWords_data();
    void longRunIsCutOutsideWords();
    void hugeTextsAreAnalysed_data();
    void hugeTextsAreAnalysed();
    void mecabFailureIsAnAnalysisError();

    void resolveDictDir();
    void resolveDictDirFromSettings();

private:
    std::unique_ptr<NounAnalyser> m_fixture;
};

void TestNounAnalyser::initTestCase()
{
    m_fixture = std::make_unique<NounAnalyser>(QStringLiteral(TESSARO_FIXTURE_DIC));
}

void TestNounAnalyser::nounsOnFixture_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("nouns");

    QTest::newRow("empty text") << QString() << QStringList();
    QTest::newRow("blanks only") << QStringLiteral("  \n\t ") << QStringList();
    QTest::newRow("sentence: compound, proper noun, particles, stem and ending")
        << QStringLiteral("캠핑의자는 강남 맛집이 좋다")
        << QStringList{QStringLiteral("캠핑의자"), QStringLiteral("강남"), QStringLiteral("맛집")};
    QTest::newRow("parts of a compound apart")
        << QStringLiteral("캠핑 의자") << QStringList{QStringLiteral("캠핑"), QStringLiteral("의자")};
    QTest::newRow("bound noun, numeral, pronoun")
        << QStringLiteral("것 셋 나")
        << QStringList{QStringLiteral("것"), QStringLiteral("셋"), QStringLiteral("나")};
    QTest::newRow("NP+JKS counts as one noun with its particle")
        << QStringLiteral("내가 맛집을") << QStringList{QStringLiteral("내가"), QStringLiteral("맛집")};
    QTest::newRow("counting unit after digits")
        << QStringLiteral("사과 3개") << QStringList{QStringLiteral("사과"), QStringLiteral("개")};
    QTest::newRow("every occurrence, in order")
        << QStringLiteral("맛집 강남 맛집")
        << QStringList{QStringLiteral("맛집"), QStringLiteral("강남"), QStringLiteral("맛집")};
    QTest::newRow("noun suffix and root are not nouns")
        << QStringLiteral("친구들 깨끗하다") << QStringList{QStringLiteral("친구")};
    QTest::newRow("unknown Hangul is not a noun") << QStringLiteral("모르는말") << QStringList();
    QTest::newRow("Latin and digits are not nouns") << QStringLiteral("abc 123 ABC") << QStringList();
    QTest::newRow("nouns glued to Latin and digits")
        << QStringLiteral("abc맛집123강남") << QStringList{QStringLiteral("맛집"), QStringLiteral("강남")};
    QTest::newRow("line feeds, tabs, no-break spaces")
        << QStringLiteral("맛집\n강남\t캠핑\u00A0의자")
        << QStringList{QStringLiteral("맛집"), QStringLiteral("강남"), QStringLiteral("캠핑"),
                       QStringLiteral("의자")};
    QTest::newRow("NUL character between nouns")
        << (QStringLiteral("맛집") + QChar(0) + QStringLiteral("강남"))
        << QStringList{QStringLiteral("맛집"), QStringLiteral("강남")};
    QTest::newRow("emoji between nouns") << QString::fromUtf8("맛집\xF0\x9F\x98\x80강남")
                                         << QStringList{QStringLiteral("맛집"), QStringLiteral("강남")};
}

void TestNounAnalyser::nounsOnFixture()
{
    QFETCH(QString, text);
    QFETCH(QStringList, nouns);
    QCOMPARE(m_fixture->nouns(text), nouns);
}

void TestNounAnalyser::unusableFolderThrows_data()
{
    QTest::addColumn<QString>("setup");
    QTest::newRow("missing folder") << QStringLiteral("missing");
    QTest::newRow("empty folder") << QStringLiteral("empty");
    QTest::newRow("broken dictionary files") << QStringLiteral("broken");
    QTest::newRow("no folder named") << QStringLiteral("none");
}

void TestNounAnalyser::unusableFolderThrows()
{
    QFETCH(QString, setup);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    QString dir = tmp.filePath(QStringLiteral("dic"));
    if (setup == QLatin1String("none")) {
        dir.clear();
    } else if (setup != QLatin1String("missing")) {
        QVERIFY(QDir().mkpath(dir));
    }
    if (setup == QLatin1String("broken")) {
        // A real dicrc beside dictionary files that are not dictionaries.
        QVERIFY(QFile::copy(QStringLiteral(TESSARO_FIXTURE_DIC "/dicrc"), dir + QStringLiteral("/dicrc")));
        for (const char *name : {"sys.dic", "unk.dic", "matrix.bin", "char.bin"}) {
            QFile f(dir + QLatin1Char('/') + QLatin1String(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
        }
    }

    try {
        NounAnalyser analyser(dir);
        QFAIL("the analyser was made without a usable dictionary");
    } catch (const std::runtime_error &e) {
        const QString message = QString::fromStdString(e.what());
        QVERIFY2(message.contains(QStringLiteral("MeCab")), qPrintable(message));
        if (!dir.isEmpty())
            QVERIFY2(message.contains(QDir::toNativeSeparators(dir)), qPrintable(message));
    }
}

void TestNounAnalyser::defaultDictionaryFindsNouns_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("nouns");

    QTest::newRow("camping") << QStringLiteral("캠핑 텐트와 의자를 샀습니다")
                             << QStringList{QStringLiteral("캠핑"), QStringLiteral("텐트"),
                                            QStringLiteral("의자")};
    QTest::newRow("restaurant") << QStringLiteral("오늘은 강남 맛집에 다녀왔어요")
                                << QStringList{QStringLiteral("오늘"), QStringLiteral("강남"),
                                               QStringLiteral("맛집")};
    QTest::newRow("trip") << QStringLiteral("주말에 가족들과 함께 제주도 여행을 갔습니다")
                          << QStringList{QStringLiteral("주말"), QStringLiteral("가족"),
                                         QStringLiteral("제주도"), QStringLiteral("여행")};
    QTest::newRow("noun before a verb suffix")
        << QStringLiteral("다들 어떻게 생각하시나요? 댓글로 알려주세요~")
        << QStringList{QStringLiteral("생각"), QStringLiteral("댓글")};
    QTest::newRow("counting units after numbers")
        << QStringLiteral("3박 4일 일정으로 일본 오사카에 다녀왔습니다")
        << QStringList{QStringLiteral("박"), QStringLiteral("일"), QStringLiteral("일정"),
                       QStringLiteral("일본"), QStringLiteral("오사카")};
}

void TestNounAnalyser::defaultDictionaryFindsNouns()
{
    QFETCH(QString, text);
    QFETCH(QStringList, nouns);
    static const NounAnalyser analyser(QStringLiteral(TESSARO_DEFAULT_DIC));
    QCOMPARE(analyser.nouns(text), nouns);
}

void TestNounAnalyser::resolveDictDir()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString leftover = tmp.filePath(QStringLiteral("leftover"));   // folder without a dictionary
    const QString installed = tmp.filePath(QStringLiteral("installed")); // folder with sys.dic
    const QString missing = tmp.filePath(QStringLiteral("missing"));
    QVERIFY(QDir().mkpath(leftover));
    QVERIFY(QDir().mkpath(installed));
    QFile sys(installed + QStringLiteral("/sys.dic"));
    QVERIFY(sys.open(QIODevice::WriteOnly));
    sys.close();
    const QString appDir = tmp.filePath(QStringLiteral("app"));

    QCOMPARE(blogpost::resolveMecabDictDir(QStringLiteral("/chosen/dic"), {installed}, appDir),
             QStringLiteral("/chosen/dic"));
    QCOMPARE(blogpost::resolveMecabDictDir(QString(), {missing, leftover, installed}, appDir), installed);
    QCOMPARE(blogpost::resolveMecabDictDir(QString(), {missing, leftover}, appDir),
             appDir + QStringLiteral("/mecab-ko-dic"));
}

void TestNounAnalyser::resolveDictDirFromSettings()
{
    net::Settings settings;
    settings.mecabDictDir = QStringLiteral(TESSARO_FIXTURE_DIC);
    QCOMPARE(blogpost::resolveMecabDictDir(settings), QStringLiteral(TESSARO_FIXTURE_DIC));

    settings.mecabDictDir.clear();
    QCOMPARE(blogpost::resolveMecabDictDir(settings),
             blogpost::resolveMecabDictDir(QString(), blogpost::mecabKoDicInstallPlaces(),
                                           QCoreApplication::applicationDirPath()));
}

void TestNounAnalyser::piecesKeepTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<PieceBounds>("bounds");
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    QTest::newRow("blog post, small pieces") << kBlogPost << PieceBounds{64, 32};
    QTest::newRow("blog post, default bounds") << kBlogPost.repeated(20) << PieceBounds{};
    QTest::newRow("run of emoji (surrogate pairs, 4 bytes each)")
        << emoji.repeated(100) << PieceBounds{64, 30};
    QTest::newRow("run of Hangul (3 bytes each)")
        << QStringLiteral("힣").repeated(300) << PieceBounds{64, 31};
    QTest::newRow("mixed run") << (QStringLiteral("가a1") + emoji).repeated(60) << PieceBounds{100, 33};
    QTest::newRow("blanks only") << QStringLiteral(" \n\t").repeated(100) << PieceBounds{64, 32};
    QTest::newRow("unpaired surrogate")
        << (QStringLiteral("맛집") + QChar(0xD800) + QStringLiteral("강남")) << PieceBounds{16, 16};
}

// The pieces put together give the text again; none is longer than the bound,
// none holds a longer stretch without blanks, and none begins inside a character.
void TestNounAnalyser::piecesKeepTheText()
{
    QFETCH(QString, text);
    QFETCH(PieceBounds, bounds);
    const NounAnalyser analyser(QStringLiteral(TESSARO_DEFAULT_DIC), bounds);
    const QStringList pieces = analyser.pieces(text);
    QCOMPARE(pieces.join(QString()), QString::fromUtf8(text.toUtf8()));
    for (const QString &piece : pieces) {
        const QByteArray bytes = piece.toUtf8();
        QVERIFY2(!bytes.isEmpty(), "empty piece");
        QVERIFY2(bytes.size() <= bounds.pieceBytes, bytes.constData());
        QVERIFY2(!piece.contains(QChar(0xFFFD)), "cut inside a character");
        for (const QString &stretch : piece.split(QRegularExpression(QStringLiteral("\\s"))))
            QVERIFY2(stretch.toUtf8().size() <= bounds.runBytes, qPrintable(stretch));
    }
}

void TestNounAnalyser::piecesEndAtBlanks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pieceBytes");
    QTest::addColumn<QStringList>("pieces");
    // "캠핑 " is 7 bytes, "맛집." 7, "강남" 6.
    QTest::newRow("at the last blank within the bound")
        << QStringLiteral("캠핑 캠핑 캠핑 캠핑") << 16 << QStringList{"캠핑 캠핑", " 캠핑 캠핑"};
    QTest::newRow("at a sentence end before later blanks")
        << QStringLiteral("맛집. 캠핑 캠핑 강남") << 24 << QStringList{"맛집.", " 캠핑 캠핑 강남"};
    QTest::newRow("at a line break before a sentence end")
        << QStringLiteral("캠핑\n맛집. 강남 캠핑") << 24 << QStringList{"캠핑", "\n맛집. 강남 캠핑"};
    QTest::newRow("no-break space is a blank to this dictionary")
        << QStringLiteral("캠핑\u00A0캠핑\u00A0캠핑") << 16 << QStringList{"캠핑\u00A0캠핑", "\u00A0캠핑"};
    QTest::newRow("a text within the bound stays whole")
        << QStringLiteral("캠핑\n맛집. 강남") << 64 << QStringList{"캠핑\n맛집. 강남"};
}

void TestNounAnalyser::piecesEndAtBlanks()
{
    QFETCH(QString, text);
    QFETCH(int, pieceBytes);
    QFETCH(QStringList, pieces);
    const NounAnalyser analyser(QStringLiteral(TESSARO_DEFAULT_DIC), PieceBounds{pieceBytes, 512});
    QCOMPARE(analyser.pieces(text), pieces);
}

void TestNounAnalyser::piecedNounsMatchWholeText_data()
{
    QTest::addColumn<int>("pieceBytes");
    for (const int bytes : {48, 100, 256, 1024})
        QTest::addRow("pieces of %d bytes", bytes) << bytes;
}

// Ordinary text gives the same nouns in small pieces as in one. (The fixture
// dictionary has no connection costs, so only the built one can tell.)
void TestNounAnalyser::piecedNounsMatchWholeText()
{
    QFETCH(int, pieceBytes);
    const NounAnalyser whole(QStringLiteral(TESSARO_DEFAULT_DIC), PieceBounds{1 << 30, 1 << 30});
    const NounAnalyser pieced(QStringLiteral(TESSARO_DEFAULT_DIC), PieceBounds{pieceBytes, 512});
    QVERIFY(pieced.pieces(kBlogPost).size() > 1);
    QCOMPARE(whole.pieces(kBlogPost).size(), 1);
    const QStringList expected = whole.nouns(kBlogPost);
    QVERIFY(expected.size() > 40);
    QCOMPARE(pieced.nouns(kBlogPost), expected);
}

void TestNounAnalyser::longRunIsCutOutsideWords_data()
{
    QTest::addColumn<QString>("dict");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("times");
    QTest::addColumn<QStringList>("nouns"); // of one word
    // Words written without blanks: a cut anywhere but between two of them splits one.
    QTest::newRow("compound nouns, fixture") << QStringLiteral(TESSARO_FIXTURE_DIC)
                                             << QStringLiteral("캠핑의자") << 150 << QStringList{"캠핑의자"};
    QTest::newRow("tag list, built dictionary")
        << QStringLiteral(TESSARO_DEFAULT_DIC) << QStringLiteral("#캠핑#텐트#제주도") << 60
        << QStringList{"캠핑", "텐트", "제주도"};
    QTest::newRow("the longest entry of the built dictionary")
        << QStringLiteral(TESSARO_DEFAULT_DIC)
        << QStringLiteral(
               "김수한무거북이와두루미삼천갑자동방삭치치카포사리사리센타워리워리세브리캉무드셀라구름위"
               "허리케인에담벼락서생원에고양이고양이는바둑이바둑이는돌돌이")
        << 20
        << QStringList{
               "김수한무거북이와두루미삼천갑자동방삭치치카포사리사리센타워리워리세브리캉무드셀라구름위"
               "허리케인에담벼락서생원에고양이고양이는바둑이바둑이는돌돌이"};
}

void TestNounAnalyser::longRunIsCutOutsideWords()
{
    QFETCH(QString, dict);
    QFETCH(QString, word);
    QFETCH(int, times);
    QFETCH(QStringList, nouns);
    const QString run = word.repeated(times);
    const NounAnalyser pieced(dict, PieceBounds{1 << 30, 512});
    QVERIFY(pieced.pieces(run).size() > 2);
    QStringList expected;
    for (int i = 0; i < times; ++i)
        expected << nouns;
    QCOMPARE(NounAnalyser(dict, PieceBounds{1 << 30, 1 << 30}).nouns(run), expected);
    QCOMPARE(pieced.nouns(run), expected);
}

void TestNounAnalyser::hugeTextsAreAnalysed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("nounCount");
    // Before it was analysed in pieces, MeCab refused the first as "too long sentence." and took
    // tens of seconds over the others.
    QTest::newRow("300,000 times a syllable and a blank") << QStringLiteral("힣 ").repeated(300000) << 0;
    QTest::newRow("200,000 letters") << QString(200000, QLatin1Char('a')) << 0;
    QTest::newRow("50,000 digits") << QString(50000, QLatin1Char('1')) << 0;
    QTest::newRow("100,000 nouns") << QStringLiteral("캠핑 ").repeated(100000) << 100000;
}

void TestNounAnalyser::hugeTextsAreAnalysed()
{
    QFETCH(QString, text);
    QFETCH(int, nounCount);
    static const NounAnalyser analyser(QStringLiteral(TESSARO_DEFAULT_DIC));
    const QStringList nouns = analyser.nouns(text);
    QCOMPARE(nouns.size(), nounCount);
    if (nounCount > 0)
        QCOMPARE(nouns.count(QStringLiteral("캠핑")), nounCount);
}

// What MeCab refuses comes out as NounAnalysisError, with MeCab's reason.
void TestNounAnalyser::mecabFailureIsAnAnalysisError()
{
    const NounAnalyser onePiece(QStringLiteral(TESSARO_DEFAULT_DIC), PieceBounds{1 << 30, 1 << 30});
    try {
        onePiece.nouns(QStringLiteral("힣 ").repeated(300000));
        QFAIL("MeCab analysed a text it refuses in one piece");
    } catch (const blogpost::NounAnalysisError &e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("too long")), e.what());
    }
}

QTEST_GUILESS_MAIN(TestNounAnalyser)
#include "tst_nounanalyser.moc"
