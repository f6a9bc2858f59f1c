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

QTEST_GUILESS_MAIN(TestNounAnalyser)
#include "tst_nounanalyser.moc"
