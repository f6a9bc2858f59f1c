/*
 * Runs the autoKeywords worker from start to end and checks the signals it emits, the queries it
 * sends and the workbook it leaves. A run reads targets from a text file or a workbook, asks the
 * autocomplete service for each target followed by each of fourteen consonants, and saves the
 * suggestions and then the targets without duplicates. makeWorker ties the worker to a fake
 * service, a platform without a browser and a recording alert callback; runWorker starts it and
 * waits for its end. Results are read back through Python and openpyxl. The fake service, the work
 * folder and the hooks are renewed around each test, while the source workbooks are made once.
 */
#include "CollectionTestSupport.h"
#include "collection/CollectionTexts.h"
#include "collection/ResultWorkbook.h"
#include "collection/autoKeywords.h"
#include "support/FakePlatform.h"
#include "support/LockedFolder.h"
#include "support/TempWorkDir.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace testsupport;
namespace texts = collection::texts;

namespace {

// Takes the code as a number so that look-alike letters cannot be mixed up in the source: 0x3131
// gives "ㄱ".
QString jamo(ushort code)
{
    return QString(QChar(code));
}

// Written out here instead of calling collection::ganada(), so the expected queries do not depend
// on the code under test. The order counts, because queries are compared as ordered lists.
QStringList consonants()
{
    QStringList list;
    // The codes are not a plain range: 0x3132 and 0x3133, for example, are double or compound
    // consonants and are left out.
    for (ushort c : {0x3131, 0x3134, 0x3137, 0x3139, 0x3141, 0x3142, 0x3145, 0x3147, 0x3148, 0x314A, 0x314B,
                     0x314C, 0x314D, 0x314E})
        list.append(jamo(c));
    return list;
}

// All consonants of one target come before the next target. Two targets give 28 texts: 0 to 13
// belong to the first, 14 to 27 to the second.
QStringList expansionsOf(const QStringList &targets)
{
    QStringList out;
    for (const QString &t : targets)
        for (const QString &c : consonants())
            out.append(t + c);
    return out;
}

// Runs the Python dump script on the workbook and parses the JSON it prints. A failed script gives
// an empty object and a warning, not a test failure, so the caller's comparison has to catch it.
QJsonObject dumpWorkbook(const QString &file)
{
    QByteArray out;
    QString why;
    if (!ctest::runPython(
            QString::fromUtf8(ctest::readFile(QStringLiteral(TESSARO_TEST_DATA "/xlsx/dump_workbook.py"))),
            {file}, &out, &why)) {
        qWarning().noquote() << why;
        return {};
    }
    return QJsonDocument::fromJson(out).object();
}

// Column A from row 2 as openpyxl reads it ("" for an empty cell).
QStringList keywordsOf(const QJsonObject &dump)
{
    QStringList list;
    const QJsonObject cells = dump.value("cells").toObject();
    // max_row is inclusive: 6 gives the five entries A2 to A6. An empty dump has no max_row, which
    // reads as 0, so the loop does not run and the list is empty.
    for (int row = 2; row <= dump.value("max_row").toInt(); ++row)
        list.append(cells.value("A" + QString::number(row)).toObject().value("value").toString());
    return list;
}

} // namespace

// Qt Test calls initTestCase() once, and init() and cleanup() around each test and each data row.
// A slot ending in _data fills the table for the test of the same name.
class tst_CollectionWorker : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void consonantsAndExpansions();
    void removeDuplicates_data();
    void removeDuplicates();
    void fullRunFromTextFile();
    void workbookTargets_data();
    void workbookTargets();
    void targetAlsoSuggestedIsWrittenOnce();
    void unholdableKeywordLeavesItsCellEmpty();
    void earlyEnds_data();
    void earlyEnds();
    void failedExpansionCountsAsNoSuggestions();
    void failedRequestsAreCountedInTheLog_data();
    void failedRequestsAreCountedInTheLog();
    void saveRetriedAfterAlert();
    void lockedFolderSavesWithoutAlert();
    void stopDuringSaveRetryEndsWithoutSaving();
    void stopDuringTheSaveWritesNothing_data();
    void stopDuringTheSaveWritesNothing();

private:
    // Path of a generated source workbook. The folder is shared by all tests, so a test must leave
    // these files as they are.
    QString book(const QString &name) const { return m_books.filePath(name); }
    std::unique_ptr<autoKeywords> makeWorker(const QString &keywordFile, const QString &saveFile);
    QStringList runWorker(autoKeywords &worker, ctest::SignalRecorder &recorder);

    // Lives as long as the test object, unlike m_work, because initTestCase() fills it only once.
    QTemporaryDir m_books;
    std::unique_ptr<TempWorkDir> m_work;
    std::unique_ptr<ctest::FakeAutocomplete> m_fake;
    FakePlatform m_platform; // no browser
    // Texts of the alerts raised in the current test, in order. An empty list means that the save
    // never had to ask.
    QStringList m_alerts;
    // Called from the alert callback at the moment of the alert, so it may be set before or after
    // makeWorker(), as long as the worker has not started.
    std::function<void()> m_onAlert;
    // Handed over inside makeWorker(); setting it afterwards has no effect on a worker already
    // built.
    std::function<void()> m_beforeCommit;
};

void tst_CollectionWorker::initTestCase()
{
    net::globalInit();
    QString why;
    // Checked on its own first, so that a missing Python package is reported by name. A failure in
    // initTestCase() keeps Qt Test from running the tests.
    QVERIFY2(ctest::runPython("import openpyxl", {}, nullptr, &why), qPrintable("openpyxl: " + why));
    // The script receives the folder as its argument and writes the workbooks there that book()
    // later finds by name.
    QVERIFY2(ctest::runPython(
                 QString::fromUtf8(ctest::readFile(TESSARO_TEST_DATA "/collection/make_keyword_books.py")),
                 {m_books.path()}, nullptr, &why),
             qPrintable(why));
}

// The hooks are cleared because the tests store lambdas that capture their own locals by
// reference; one left over from an earlier test would refer to variables that no longer exist.
void tst_CollectionWorker::init()
{
    m_work = std::make_unique<TempWorkDir>();
    m_fake = std::make_unique<ctest::FakeAutocomplete>();
    m_alerts.clear();
    m_onAlert = nullptr;
    m_beforeCommit = nullptr;
}

// Workers are locals of the test functions, so they are gone before the service and the folder
// they use are taken away here.
void tst_CollectionWorker::cleanup()
{
    m_fake.reset();
    m_work.reset();
}

// Needs the m_fake made by init(), whose server address goes into the settings. The worker is
// returned unstarted, so that a SignalRecorder can be attached before the first signal.
std::unique_ptr<autoKeywords> tst_CollectionWorker::makeWorker(const QString &keywordFile,
                                                               const QString &saveFile)
{
    collection::CollectionEnvironment env;
    env.settings = fakeSettings(m_fake->server());
    env.platform = &m_platform;
    env.alert = [this](const QString &text) {
        // The text is stored before the hook runs, so a hook that looks at m_alerts.size() already
        // counts the current alert.
        m_alerts.append(text);
        if (m_onAlert)
            m_onAlert();
    };
    env.beforeResultCommit = m_beforeCommit;
    return std::make_unique<autoKeywords>(keywordFile, saveFile, env);
}

// The recorder must have been built on the same worker before this call, or the first signals are
// missing from the log.
QStringList tst_CollectionWorker::runWorker(autoKeywords &worker, ctest::SignalRecorder &recorder)
{
    worker.start();
    // A worker that hangs ends the whole program. Returning instead would let the test destroy a
    // worker that is still running and using the test's objects.
    if (!worker.wait(120000))
        qFatal("worker did not end");
    return recorder.log();
}

void tst_CollectionWorker::consonantsAndExpansions()
{
    QCOMPARE(collection::ganada(), consonants());
    // Pins the exact letters as UTF-8 bytes, three for each letter: U+3131 is e3 84 b1. This does
    // not rest on the list that consonants() builds above.
    QCOMPARE(
        collection::ganada().join(QString()).toUtf8().toHex(),
        QByteArray("e384b1e384b4e384b7e384b9e38581e38582e38585e38587e38588e3858ae3858be3858ce3858de3858e"));
    // 2 targets × 14 consonants = 28. Index 14 is therefore the first expansion of "b", which
    // shows that the target is the outer loop.
    QCOMPARE(collection::expansions({"a", "b"}).size(), 28);
    QCOMPARE(collection::expansions({"a", "b"}).at(14), QString("b") + jamo(0x3131));
}

void tst_CollectionWorker::removeDuplicates_data()
{
    QTest::addColumn<QStringList>("in");
    QTest::addColumn<QStringList>("out");
    // Two texts are duplicates when they match after their blanks are removed; the form that came
    // first is kept, spelled as it was. Here three spellings of one keyword shrink to the first.
    QTest::newRow("blank forms") << QStringList{"맛집 추천", "맛집추천", "맛집 추천", "카페"}
                                 << QStringList{"맛집 추천", "카페"};
    QTest::newRow("first form stays") << QStringList{"맛집추천", "맛집 추천"} << QStringList{"맛집추천"};
    QTest::newRow("exact") << QStringList{"a", "b", "a"} << QStringList{"a", "b"};
    // A tab or an ideographic space (U+3000) inside a text still tells it apart, so all three
    // entries stay.
    QTest::newRow("only U+0020 removed") << QStringList{"a\tb", "ab", QString("a") + QChar(0x3000) + "b"}
                                         << QStringList{"a\tb", "ab", QString("a") + QChar(0x3000) + "b"};
    // At the ends of a text other white space is dropped too: U+3000 followed by "a" compares
    // equal to "a".
    QTest::newRow("trimmed after removal")
        << QStringList{"a", QString(QChar(0x3000)) + "a"} << QStringList{"a"};
    // An empty text is not thrown away: "", " " and "" all compare as "", and the first one stays.
    QTest::newRow("empty texts") << QStringList{"", " ", ""} << QStringList{""};
}

void tst_CollectionWorker::removeDuplicates()
{
    QFETCH(QStringList, in);
    QFETCH(QStringList, out);
    QCOMPARE(collection::removeDuplicates(in), out);
}

// Targets 맛집, (blank line), "  카페 " from a text file: the 28 expansions in order, never a bare
// target; suggestions, then the targets, in the workbook laid out as the volumes run expects it;
// every signal in order.
void tst_CollectionWorker::fullRunFromTextFile()
{
    const QString kw = m_work->filePath("kw.txt");
    ctest::writeFile(kw, QStringLiteral("맛집\n\n  카페 \n").toUtf8());
    // Suggestions are set on the very first query (맛집 with ㄱ) and on the very last (카페 with ㅎ,
    // number 28), so a run that skips either end loses a keyword.
    m_fake->setSuggestions(QStringLiteral("맛집") + jamo(0x3131),
                           {QStringLiteral("맛집 가게"), QStringLiteral("맛집 추천")});
    m_fake->setSuggestions(QStringLiteral("카페") + jamo(0x314E), {QStringLiteral("카페 후기")});
    const QString out = m_work->filePath("result.xlsx");
    auto worker = makeWorker(kw, out);
    ctest::SignalRecorder recorder(worker.get());
    const QStringList log = runWorker(*worker, recorder);

    // An exact comparison: a bare target, a query for the blank line, untrimmed blanks around 카페
    // or a repeated request would each break it.
    QCOMPARE(m_fake->queries(), expansionsOf({QStringLiteral("맛집"), QStringLiteral("카페")}));
    // Looks at the raw query string, before any decoding: q comes first and holds the
    // percent-encoded UTF-8 of 맛집 (EB A7 9B EC A7 91) and ㄱ (E3 84 B1).
    const QByteArray firstQuery = m_fake->server().requests().first().query;
    QVERIFY(firstQuery.startsWith("q=%EB%A7%9B%EC%A7%91%E3%84%B1&"));

    // The chromeMissing lines appear because the platform offers no browser; they come again,
    // joined, in failureLines. No line counts failed requests, since none failed. setfilepath,
    // loadkwd and naverhit are expected only after a finished save.
    const QStringList expectedLog = {
        "nowWorking:autokeywords,true",
        "buttonDisable",
        "startMessage:" + texts::runStart,
        "appendText:" + texts::runInit,
        QStringLiteral("appendText:맛집 가게"),
        QStringLiteral("appendText:맛집 추천"),
        QStringLiteral("appendText:카페 후기"),
        "appendText:" + texts::chromeMissing1,
        "appendText:" + texts::chromeMissing2,
        "failureLines:" + texts::chromeMissing1 + '|' + texts::chromeMissing2,
        "appendText:" + texts::finishing,
        "appendText:" + texts::saving,
        "appendText:" + texts::runDone,
        "buttonAable",
        "setfilepath",
        "loadkwd",
        "naverhit",
        "nowWorking:autokeywords,false",
    };
    QCOMPARE(log, expectedLog);
    QVERIFY(m_alerts.isEmpty());

    const QJsonObject dump = dumpWorkbook(out);
    QVERIFY(!dump.isEmpty());
    QCOMPARE(dump.value("sheets").toArray().size(), 1);
    QCOMPARE(keywordsOf(dump),
             (QStringList{QStringLiteral("맛집 가게"), QStringLiteral("맛집 추천"),
                          QStringLiteral("카페 후기"), QStringLiteral("맛집"), QStringLiteral("카페")}));
    // One header row, three suggestions and two targets make 6 rows.
    QCOMPARE(dump.value("max_row").toInt(), 6);
    const QJsonObject cells = dump.value("cells").toObject();
    const QStringList header = {"키워드", "PC조회수", "모바일조회수", "합계", "문서수", "비율"};
    // Nine columns are formatted in the header row, but only the first six have a title; G1 to I1
    // must exist as centred cells without a value.
    const QString columns = "ABCDEFGHI";
    for (int c = 0; c < 9; ++c) {
        const QJsonObject cell = cells.value(columns.mid(c, 1) + "1").toObject();
        if (c < 6)
            QCOMPARE(cell.value("value").toString(), header.at(c));
        else
            QVERIFY(cell.value("value").isNull());
        QCOMPARE(cell.value("horizontal").toString(), QStringLiteral("center"));
        QCOMPARE(cell.value("vertical").toString(), QStringLiteral("center"));
    }
    // In the keyword rows column A holds text without alignment, while B to F are empty but
    // already centred. Column G must have no cell at all here, unlike in the header row.
    for (int row = 2; row <= 6; ++row) {
        const QJsonObject a = cells.value("A" + QString::number(row)).toObject();
        QVERIFY(a.value("horizontal").isNull());
        for (const QString col : {"B", "C", "D", "E", "F"}) {
            const QJsonObject cell = cells.value(col + QString::number(row)).toObject();
            QVERIFY2(cell.value("value").isNull(), qPrintable(col));
            QCOMPARE(cell.value("horizontal").toString(), QStringLiteral("center"));
            QCOMPARE(cell.value("vertical").toString(), QStringLiteral("center"));
        }
        QVERIFY(!cells.contains("G" + QString::number(row)));
    }
    const QJsonObject widths = dump.value("widths").toObject();
    // In the order of the columns A to I. A column whose width is not in the dump reads as 0 and
    // fails the comparison.
    const double expectedWidths[] = {20, 10, 13, 10, 10, 10, 10, 10, 10};
    for (int c = 0; c < 9; ++c)
        QCOMPARE(widths.value(columns.mid(c, 1)).toDouble(), expectedWidths[c]);
}

void tst_CollectionWorker::workbookTargets_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("targets");
    QTest::newRow("gaps skipped") << "gaps.xlsx" << QStringList{"맛집", "카페"};
    // The targets come from the active sheet, not from the first one.
    QTest::newRow("second sheet active") << "two_sheets.xlsx" << QStringList{"둘째", "시트"};
    // The header is recognised even with a blank at either end; otherwise it would become a target
    // and add 14 queries.
    QTest::newRow("header with trailing blank dropped") << "header_trail_blank.xlsx" << QStringList{"맛집"};
    QTest::newRow("header with leading blank dropped") << "header_lead_blank.xlsx" << QStringList{"맛집"};
    // A formula is taken as its own text, not as its result, and a whole number has no decimal
    // part: "123", not "123.0".
    QTest::newRow("number and formula as text") << "numbers.xlsx" << QStringList{"123", "=A1&\"x\"", "1.5"};
}

void tst_CollectionWorker::workbookTargets()
{
    QFETCH(QString, file);
    QFETCH(QStringList, targets);
    // Kept to show at the end that the run only reads its source workbook and leaves it byte for
    // byte the same.
    const QByteArray before = ctest::readFile(book(file));
    auto worker = makeWorker(book(file), m_work->filePath("r.xlsx"));
    ctest::SignalRecorder recorder(worker.get());
    runWorker(*worker, recorder);
    QCOMPARE(m_fake->queries(), expansionsOf(targets));
    // No suggestions are set in this test, so the result holds just the targets, in their source
    // order.
    QCOMPARE(keywordsOf(dumpWorkbook(m_work->filePath("r.xlsx"))), targets);
    QCOMPARE(ctest::readFile(book(file)), before);
}

void tst_CollectionWorker::targetAlsoSuggestedIsWrittenOnce()
{
    const QString kw = m_work->filePath("kw.txt");
    // 맛집 stands last on purpose: suggestions are written before targets, so it is the later of the
    // two spellings and the one to be dropped. Two suggestions and two targets leave three rows.
    ctest::writeFile(kw, QStringLiteral("카페\n맛집\n").toUtf8());
    m_fake->setSuggestions(QStringLiteral("카페") + jamo(0x3131),
                           {QStringLiteral("x"), QStringLiteral("맛 집")});
    auto worker = makeWorker(kw, m_work->filePath("r.xlsx"));
    ctest::SignalRecorder recorder(worker.get());
    runWorker(*worker, recorder);
    // 맛집 is the blank-free form of the suggestion "맛 집", which was written first.
    QCOMPARE(keywordsOf(dumpWorkbook(m_work->filePath("r.xlsx"))),
             (QStringList{"x", QStringLiteral("맛 집"), QStringLiteral("카페")}));
}

void tst_CollectionWorker::unholdableKeywordLeavesItsCellEmpty()
{
    const QString kw = m_work->filePath("kw.txt");
    ctest::writeFile(kw, "t\n");
    // U+0001 is not allowed in XML, and 40000 characters exceed the 32767 that an Excel cell can
    // hold. Each of the two stands before a good keyword, which would move up if the row were
    // dropped.
    m_fake->setSuggestions("t" + jamo(0x3131),
                           {QString("a") + QChar(1) + "b", "next", QString(40000, 'x'), "last"});
    auto worker = makeWorker(kw, m_work->filePath("r.xlsx"));
    ctest::SignalRecorder recorder(worker.get());
    runWorker(*worker, recorder);
    const QJsonObject dump = dumpWorkbook(m_work->filePath("r.xlsx"));
    QCOMPARE(keywordsOf(dump), (QStringList{"", "next", "", "last", "t"}));
    // The skipped keywords keep their rows: header, four suggestions and one target make 6.
    QCOMPARE(dump.value("max_row").toInt(), 6);
}

// A file name starting with "@" is taken from the generated workbooks, any other from the work
// folder. The lines are those expected between the opening and the closing signals.
void tst_CollectionWorker::earlyEnds_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("lines");
    // The ending is compared with its case. Both upper-case files have usable content, so only the
    // name can be the reason for the refusal.
    QTest::newRow("upper-case TXT") << "KW.TXT" << QStringList{texts::wrongKind};
    QTest::newRow("upper-case XLSX") << "KW.XLSX" << QStringList{texts::wrongKind};
    QTest::newRow("missing workbook")
        << "missing.xlsx" << QStringList{texts::loadFailed1, texts::loadFailed2};
    QTest::newRow("broken workbook") << "@broken.xlsx" << QStringList{texts::loadFailed1, texts::loadFailed2};
    // The size limit has its own second line in place of loadFailed2, so the user learns the
    // reason.
    QTest::newRow("workbook too large")
        << "@too_large.xlsx" << QStringList{texts::loadFailed1, texts::workbookTooLarge};
    QTest::newRow("header only") << "@header_only.xlsx" << QStringList{texts::noTarget};
    QTest::newRow("column A empty") << "@empty_a.xlsx" << QStringList{texts::noTarget};
    // A file that can be read but holds nothing except white space is no load failure; it ends
    // with noTarget, like a workbook with only a header.
    QTest::newRow("blank text file") << "blank.txt" << QStringList{texts::noTarget};
    QTest::newRow("text not UTF-8") << "cp949.txt" << QStringList{texts::loadFailed1, texts::loadFailed2};
}

void tst_CollectionWorker::earlyEnds()
{
    QFETCH(QString, file);
    QFETCH(QStringList, lines);
    // "@broken.xlsx" becomes broken.xlsx in the generated folder, while "missing.xlsx" points into
    // the work folder, where nothing writes it.
    QString path = file.startsWith('@') ? book(file.mid(1)) : m_work->filePath(file);
    ctest::writeFile(m_work->filePath("KW.TXT"), "맛집\n");
    ctest::writeFile(m_work->filePath("KW.XLSX"), ctest::readFile(book("gaps.xlsx")));
    ctest::writeFile(m_work->filePath("blank.txt"), " \r\n\t\n");
    // B8 is a continuation byte in UTF-8 and cannot begin a character, so decoding must fail at
    // the first byte.
    ctest::writeFile(m_work->filePath("cp949.txt"), QByteArray::fromHex("B8C0C1FD"));
    const QString out = m_work->filePath("r.xlsx");
    auto worker = makeWorker(path, out);
    ctest::SignalRecorder recorder(worker.get());
    const QStringList log = runWorker(*worker, recorder);
    QStringList expected = {"nowWorking:autokeywords,true", "buttonDisable",
                            "startMessage:" + texts::runStart, "appendText:" + texts::runInit};
    for (const QString &l : lines)
        expected.append("appendText:" + l);
    // An early end still gives the button back and reports the end of work, but without
    // setfilepath, loadkwd or naverhit, because there is no result to hand over.
    expected << "buttonAable"
             << "nowWorking:autokeywords,false";
    QCOMPARE(log, expected);
    QVERIFY(!QFileInfo::exists(out));
    // The input is judged before the first request goes out, so a bad file costs no network
    // traffic.
    QCOMPARE(m_fake->server().requestCount(), 0);
}

// A text file's first line "키워드" is a target like any other.
void tst_CollectionWorker::failedExpansionCountsAsNoSuggestions()
{
    const QString kw = m_work->filePath("kw.txt");
    ctest::writeFile(kw, QStringLiteral("키워드\n").toUtf8());
    // The first query fails, the second gets a valid but empty list and the third brings a
    // keyword. The run has to pass both to reach it.
    m_fake->setBroken(QStringLiteral("키워드") + jamo(0x3131));
    m_fake->setRawBody(QStringLiteral("키워드") + jamo(0x3134), 200, "{\"items\":[]}");
    m_fake->setSuggestions(QStringLiteral("키워드") + jamo(0x3137), {QStringLiteral("살아남음")});
    auto worker = makeWorker(kw, m_work->filePath("r.xlsx"));
    ctest::SignalRecorder recorder(worker.get());
    const QStringList log = runWorker(*worker, recorder);
    // All fourteen queries are there once and in order: the failed one is neither repeated nor
    // does it end the run.
    QCOMPARE(m_fake->queries(), expansionsOf({QStringLiteral("키워드")}));
    QVERIFY(log.contains("naverhit"));
    QCOMPARE(keywordsOf(dumpWorkbook(m_work->filePath("r.xlsx"))),
             (QStringList{QStringLiteral("살아남음"), QStringLiteral("키워드")}));
}

// Failed autocomplete requests (error status, a reply that is no suggestion list, no service at
// all) are counted in one log line after the last request, before the browser pass and the
// finishing line; the run still ends as usual.
void tst_CollectionWorker::failedRequestsAreCountedInTheLog_data()
{
    QTest::addColumn<QStringList>("targets");
    QTest::addColumn<QStringList>("broken");  // answered 500
    QTest::addColumn<QStringList>("garbage"); // answered 200 with a body that is not JSON
    QTest::addColumn<bool>("unreachable");
    QTest::addColumn<QString>("line");

    const QString m = QStringLiteral("맛집");
    QTest::newRow("one of fourteen") << QStringList{m} << QStringList{m + jamo(0x3131)} << QStringList()
                                     << false << QStringLiteral("자동완성 요청 14건 중 1건이 실패했습니다");
    // The two failures are neighbours across the targets: the last query of 맛집 and the first of
    // 카페. They differ in kind but add up in one count, 2 of 28.
    QTest::newRow("error status and garbage")
        << QStringList{m, QStringLiteral("카페")} << QStringList{m + jamo(0x314E)}
        << QStringList{QStringLiteral("카페") + jamo(0x3131)} << false
        << QStringLiteral("자동완성 요청 28건 중 2건이 실패했습니다");
    QTest::newRow("service unreachable")
        << QStringList{m, QStringLiteral("카페")} << QStringList() << QStringList() << true
        << QStringLiteral("자동완성 요청 28건 중 28건이 실패했습니다");
}

void tst_CollectionWorker::failedRequestsAreCountedInTheLog()
{
    QFETCH(QStringList, targets);
    QFETCH(QStringList, broken);
    QFETCH(QStringList, garbage);
    QFETCH(bool, unreachable);
    QFETCH(QString, line);

    const QString kw = m_work->filePath("kw.txt");
    ctest::writeFile(kw, targets.join('\n').toUtf8());
    for (const QString &q : broken)
        m_fake->setBroken(q);
    for (const QString &q : garbage)
        m_fake->setRawBody(q, 200, "<html>maintenance</html>");
    // The second query of the first target is not broken in any row, so one suggestion survives
    // unless the service cannot be reached.
    m_fake->setSuggestions(targets.first() + jamo(0x3134), {QStringLiteral("살아남음")});
    auto worker = makeWorker(kw, m_work->filePath("r.xlsx"));
    // The first worker is replaced before it was started. The new one is sent to a local port
    // where no service is expected; even 28 connection timeouts of 2000 ms add up to 56 seconds,
    // within the 120 that runWorker() allows.
    if (unreachable) {
        collection::CollectionEnvironment env;
        env.settings = fakeSettings(m_fake->server());
        env.settings.autocompleteServiceUrl = QStringLiteral("http://127.0.0.1:1");
        env.settings.connectTimeoutMs = 2000;
        env.platform = &m_platform;
        worker = std::make_unique<autoKeywords>(kw, m_work->filePath("r.xlsx"), env);
    }
    ctest::SignalRecorder recorder(worker.get());
    runWorker(*worker, recorder);

    QStringList expected;
    if (!unreachable)
        expected << QStringLiteral("살아남음");
    // The count comes after the last suggestion and before the browser lines. It is the only line
    // that differs from a run without failures.
    expected << line << texts::chromeMissing1 << texts::chromeMissing2 << texts::finishing << texts::saving
             << texts::runDone;
    QCOMPARE(recorder.lines(), QStringList{texts::runInit} + expected);
    // The last five signals other than text lines are those of a finished run, even when every
    // request failed.
    QCOMPARE(
        recorder.others().mid(recorder.others().size() - 5),
        (QStringList{"buttonAable", "setfilepath", "loadkwd", "naverhit", "nowWorking:autokeywords,false"}));
    // The hand-over is told what failed, to show it again after the volumes run.
    QVERIFY(recorder.others().contains(
        "failureLines:" + QStringList{line, texts::chromeMissing1, texts::chromeMissing2}.join('|')));
    QVERIFY(QFileInfo(m_work->filePath("r.xlsx")).isFile());
}

// A folder stands where the workbook goes: the alert shows the path and the notice; the alert's
// OK (the hook) removes the folder and the next attempt saves.
void tst_CollectionWorker::saveRetriedAfterAlert()
{
    const QString kw = m_work->filePath("kw.txt");
    ctest::writeFile(kw, "t\n");
    const QString out = m_work->filePath("r.xlsx");
    QVERIFY(QDir().mkpath(out));
    int calls = 0;
    // The first alert changes nothing, so the second attempt fails as well; the second alert
    // removes the folder and the third attempt saves. That makes exactly two alerts and shows that
    // the worker asks again after each failure.
    m_onAlert = [&] {
        if (++calls == 2)
            QDir(out).removeRecursively();
    };
    auto worker = makeWorker(kw, out);
    ctest::SignalRecorder recorder(worker.get());
    const QStringList log = runWorker(*worker, recorder);
    QCOMPARE(m_alerts.size(), 2);
    QCOMPARE(m_alerts.first(), out + QStringLiteral("\n파일이 열려 있습니다. 파일을 닫고 확인을 눌러주세요"));
    QVERIFY(QFileInfo(out).isFile());
    QCOMPARE(keywordsOf(dumpWorkbook(out)), QStringList{"t"});
    QCOMPARE(log.mid(log.size() - 6),
             (QStringList{"appendText:" + texts::runDone, "buttonAable", "setfilepath", "loadkwd", "naverhit",
                          "nowWorking:autokeywords,false"}));
    // Nothing but the workbook was left in the folder.
    QCOMPARE(QDir(m_work->path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
             (QStringList{"kw.txt", "r.xlsx"}));
}

// The result workbook exists and may be written, but its folder takes no new file: the save
// rewrites it in place instead of raising the "file is open" alert again and again.
void tst_CollectionWorker::lockedFolderSavesWithoutAlert()
{
    const QString kw = m_work->filePath("kw.txt");
    ctest::writeFile(kw, "t\n");
    QVERIFY(QDir().mkpath(m_work->filePath("out")));
    const QString out = m_work->filePath("out/r.xlsx");
    // Not a workbook at all, so the later dump can only succeed if the save replaced the whole
    // content.
    ctest::writeFile(out, "an older result");
    LockedFolder lock(m_work->filePath("out"));
    if (!lock.locked())
        QSKIP("this file system cannot refuse new files to this user");
    // Without this way out a failing save would go on until runWorker() aborts the program. With
    // it the run ends, and the check on m_alerts reports the three texts.
    m_onAlert = [&] {
        if (m_alerts.size() == 3)
            lock.unlock(); // ends the endless alerts of a save that cannot fall back
    };
    auto worker = makeWorker(kw, out);
    ctest::SignalRecorder recorder(worker.get());
    const QStringList log = runWorker(*worker, recorder);
    QCOMPARE(m_alerts, QStringList());
    // Shows that the save succeeded while the folder was still locked, not because the hook had
    // opened it.
    QVERIFY(lock.locked());
    QCOMPARE(log.mid(log.size() - 6, 1), QStringList{"appendText:" + texts::runDone});
    lock.unlock();
    QCOMPARE(keywordsOf(dumpWorkbook(out)), QStringList{"t"});
    // Hidden entries are listed too, so a temporary file left behind under a dotted name would be
    // noticed.
    QCOMPARE(QDir(m_work->filePath("out")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"r.xlsx"});
}

void tst_CollectionWorker::stopDuringSaveRetryEndsWithoutSaving()
{
    const QString kw = m_work->filePath("kw.txt");
    ctest::writeFile(kw, "t\n");
    const QString out = m_work->filePath("r.xlsx");
    QVERIFY(QDir().mkpath(out));
    auto worker = makeWorker(kw, out);
    autoKeywords *w = worker.get();
    // The stop comes first and then the obstacle goes away, so another attempt would succeed. That
    // no file appears shows that the worker looks at the stop before it tries again.
    m_onAlert = [&] {
        w->requestStop();
        QDir(out).removeRecursively();
    };
    ctest::SignalRecorder recorder(worker.get());
    const QStringList log = runWorker(*worker, recorder);
    QCOMPARE(m_alerts.size(), 1);
    QVERIFY(!QFileInfo::exists(out));
    // A stopped run falls silent: after the saving line there is neither runDone nor buttonAable
    // nor the closing nowWorking.
    QCOMPARE(log.last(), "appendText:" + texts::saving);
}

void tst_CollectionWorker::stopDuringTheSaveWritesNothing_data()
{
    QTest::addColumn<QByteArray>("earlier"); // what is at the path before the run; empty: nothing
    QTest::addColumn<bool>("lockedFolder");  // the folder takes no new file: the save goes in place
    QTest::newRow("new file") << QByteArray() << false;
    QTest::newRow("replacing a file") << QByteArray("an older result") << false;
    QTest::newRow("rewriting in place") << QByteArray("an older result") << true;
}

// The stop comes while the workbook is being saved: the save holds (the hook) until the stop is
// pressed, then nothing reaches the path, no alert is raised and no further signal is emitted.
void tst_CollectionWorker::stopDuringTheSaveWritesNothing()
{
    QFETCH(QByteArray, earlier);
    QFETCH(bool, lockedFolder);
    const QString kw = m_work->filePath("kw.txt");
    ctest::writeFile(kw, "t\n");
    QVERIFY(QDir().mkpath(m_work->filePath("out")));
    const QString out = m_work->filePath("out/r.xlsx");
    if (!earlier.isEmpty())
        ctest::writeFile(out, earlier);
    // Held by pointer because only one row locks the folder, and because the lock must be released
    // before the checks at the end.
    std::unique_ptr<LockedFolder> lock;
    if (lockedFolder) {
        lock = std::make_unique<LockedFolder>(m_work->filePath("out"));
        if (!lock->locked())
            QSKIP("this file system cannot refuse new files to this user");
    }

    QSemaphore saving;
    // Declared empty ahead of the hook, which refers to it, while makeWorker() needs the finished
    // hook. The hook runs only after start(), when the pointer is set.
    std::unique_ptr<autoKeywords> worker;
    // Runs inside the save: it reports that the save has got this far and then holds it until the
    // stop is seen. The limit of 60 seconds keeps the worker from waiting forever if the stop
    // never comes.
    m_beforeCommit = [&] {
        saving.release();
        QDeadlineTimer deadline(60000);
        while (!worker->stopRequested() && !deadline.hasExpired())
            QThread::msleep(5);
    };
    worker = makeWorker(kw, out);
    ctest::SignalRecorder recorder(worker.get());
    worker->start();
    // A failed QVERIFY returns from the function at once. The guard is declared last and so runs
    // first, ending the worker while the semaphore, the recorder and the lock it may touch still
    // exist. After a normal end it has nothing left to do.
    const auto endWorker = qScopeGuard([&] { // also when a check fails
        worker->requestStop();
        worker->wait(60000);
    });
    // Passes once the hook has been entered, so the stop below falls in the middle of the save and
    // not before it.
    QVERIFY(saving.tryAcquire(1, 60000));
    worker->requestStop();
    QVERIFY(worker->wait(60000));
    const QStringList log = recorder.log();
    lock.reset();

    // An earlier file must keep its exact bytes. For the row that rewrites in place, this means
    // that nothing may be cut or written before the hook returns and the stop is checked.
    if (earlier.isEmpty())
        QVERIFY(!QFileInfo::exists(out));
    else
        QCOMPARE(ctest::readFile(out), earlier);
    QCOMPARE(QDir(m_work->filePath("out")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             earlier.isEmpty() ? QStringList() : QStringList{"r.xlsx"});
    QCOMPARE(m_alerts, QStringList());
    QCOMPARE(log.last(), "appendText:" + texts::saving);
}

// Starts without a GUI application; the tests need none, since alerts go to the callback set in
// makeWorker().
QTEST_GUILESS_MAIN(tst_CollectionWorker)
#include "tst_collectionworker.moc"
