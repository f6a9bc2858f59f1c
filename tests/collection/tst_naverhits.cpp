/*
 * Runs the naverHits worker thread against local fakes and checks what it reports, how long it
 * asks to wait, which requests it sends and what it leaves in the workbook. FakeServices answers
 * both lookups from per-keyword scripts, and Harness gives the worker an environment whose waits,
 * alerts and folder openings are recorded instead of carried out. A typical test writes a fixture
 * workbook and key file, runs the worker to its end, then compares the reports and reads the saved
 * file back through pyxlsx::dump. Scripts and hooks must be set before Harness::run, because other
 * threads read them without a lock.
 */
#include "collection/CollectionTexts.h"
#include "collection/NaverHitsWorker.h"
#include "collection/VolumesWorkerHooks.h"
#include "searchad/Connector/restapi/RestApi.h"
#include "support/FakeHttpServer.h"
#include "support/FakePlatform.h"
#include "support/SignedFake.h"
#include "support/TempWorkDir.h"
#include "xlsx/PythonXlsx.h"
#include "xlsx/XlsxReader.h"
#include "xlsx/XlsxWriter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QMutex>
#include <QMutexLocker>
#include <QUrl>
#include <QtTest>

#include <functional>
#include <map>

using testsupport::FakeHttpServer;
using testsupport::FakeReply;
using testsupport::FakeRequest;

namespace {

// Written into the key file and used again to check request signatures. If the two uses differ,
// every keyword lookup gets status 403.
const QByteArray kSecret = "volumes-secret";
// The order fixes the columns: index 0 is column A and index 5 is column F. Fixtures are written
// from this list and the saved header row is compared with it.
const QStringList kHeaders = {QStringLiteral("키워드"),       QStringLiteral("PC조회수"),
                              QStringLiteral("모바일조회수"), QStringLiteral("합계"),
                              QStringLiteral("문서수"),       QStringLiteral("비율")};

// The worker's reports as the GUI thread receives them, one text per emission.
const QString kStarted = QStringLiteral("nowWorking naverhits true");
// Last report of a run that ends by itself. In a stopped run it comes earlier, before the two stop
// messages and kEnable.
const QString kEnded = QStringLiteral("nowWorking naverhits false");
const QString kDisable = QStringLiteral("buttonDisable");
const QString kEnable = QStringLiteral("buttonAable");
QString start(const QString &m)
{
    return QStringLiteral("startMessage ") + m;
}
QString line(const QString &m)
{
    return QStringLiteral("appendText ") + m;
}
// Every run opens with these four reports, even one that then fails on its key file or workbook.
// The list is built from constants above it, so it must stay below them: initialisation follows
// the order of definition.
const QStringList kAnnounce = {kStarted, kDisable, start(QStringLiteral("조회수 수집을 시작합니다.")),
                               line(QStringLiteral("초기화 중입니다.... 잠시만 기다려주세요."))};
const QString kSaved = line(QStringLiteral("작업이 완료되었습니다. 엑셀 파일을 확인하세요"));
const QString kUnknown = QStringLiteral("알수없음");

// Keyword tool and open search on one fake: the keyword tool checks the signature; both answer
// from per-keyword scripts. Handlers run in the server's threads.
class FakeServices
{
public:
    using Script = std::function<FakeReply(const QString &keyword)>;

    // The handler captures this, so the object has to stay where it was built. The settings need
    // the running server, and m_server is declared after them, so they are filled in the body,
    // when all members exist.
    FakeServices()
    {
        m_server.setHandler([this](const FakeRequest &r) { return handle(r); });
        settings = testsupport::fakeSettings(m_server);
    }

    // Default: both counts given as numbers; 570 searches, 12345 documents.
    Script keywordTool = [](const QString &keyword) { return keywordReply(keyword, "120", "450"); };
    // Ignores the keyword, so every row gets the same count unless a test replaces the script.
    // With the default lookup the ratio is 12345 / 570, rounded to 21.658.
    Script documents = [](const QString &) { return documentReply("12345"); };

    // Both counts are pasted in as raw JSON, so the caller picks the type: "120" becomes a number,
    // while "\"< 10\"" with its own quotes becomes a string.
    static FakeReply keywordReply(const QString &relKeyword, const QByteArray &pc, const QByteArray &mobile)
    {
        return FakeReply::json(R"({"keywordList":[{"relKeyword":")" + relKeyword.toUtf8() +
                               R"(","monthlyPcQcCnt":)" + pc + R"(,"monthlyMobileQcCnt":)" + mobile + "}]}");
    }
    static FakeReply documentReply(const QByteArray &total)
    {
        return FakeReply::text("<?xml version=\"1.0\"?><rss><channel><total>" + total +
                                   "</total><start>1</start></channel></rss>",
                               "text/xml;charset=utf-8");
    }

    // The queries come back still percent-encoded and in the order the server recorded them, so
    // tests can check the exact encoding as well as the number of calls.
    QStringList keywordToolQueries() const { return queries("/keywordstool"); }
    QStringList documentQueries() const { return queries("/v1/search/blog.xml"); }
    QList<FakeRequest> requests() const { return m_server.requests(); }

    net::Settings settings;

private:
    // Finds one form value and decodes it, or returns an empty string if the key is absent.
    // Matching on the key plus '=' keeps a longer key with the same beginning from being taken for
    // it.
    static QString formValue(const QByteArray &query, const QByteArray &key)
    {
        for (const QByteArray &pair : query.split('&')) {
            if (pair.startsWith(key + '=')) {
                QByteArray v = pair.mid(key.size() + 1);
                // Must come before the percent decoding. Otherwise a real plus sent as %2B would
                // be decoded first and then turned into a blank.
                v.replace('+', ' ');
                return QUrl::fromPercentEncoding(v);
            }
        }
        return QString();
    }

    QStringList queries(const QByteArray &path) const
    {
        QStringList out;
        for (const FakeRequest &r : m_server.requests()) {
            if (r.path == path)
                out.append(QString::fromLatin1(r.query));
        }
        return out;
    }

    // Routes by path and checks credentials before any script runs, so a script is only reached by
    // a properly authenticated request. The expected ids are the lines writeKeyFile writes, which
    // means a passing run also shows that each line of the key file went to the right header.
    FakeReply handle(const FakeRequest &r)
    {
        if (r.path == "/keywordstool") {
            if (!signedfake::signatureMatches(r, kSecret) || r.header("X-API-KEY") != "license" ||
                r.header("X-Customer") != "777")
                return FakeReply::withStatus(403, R"({"title":"bad credentials"})");
            return keywordTool(formValue(r.query, "hintKeywords"));
        }
        if (r.path == "/v1/search/blog.xml") {
            if (r.header("X-Naver-Client-Id") != "open-id" ||
                r.header("X-Naver-Client-Secret") != "open-secret")
                return FakeReply::withStatus(401);
            return documents(formValue(r.query, "query"));
        }
        return FakeReply::withStatus(404);
    }

    // Declared last so that it is destroyed first, while the scripts its handler calls still
    // exist.
    FakeHttpServer m_server;
};

// One worker run with recorded waits, alerts, folder openings and reports.
class Harness : public QObject
{
public:
    // The environment's callbacks capture this and may be called from the worker's thread, so the
    // recorded lists are guarded by m_mutex. No Q_OBJECT is needed, as the signals are connected
    // to lambdas.
    explicit Harness(const net::Settings &settings)
    {
        m_env.settings = settings;
        // Records the wait and returns without sleeping, so retries cost no real time. The index
        // is taken after the append and so counts from 1: the first wait of a run is index 1.
        m_env.sleep = [this](int ms) {
            int index;
            {
                QMutexLocker lock(&m_mutex);
                m_waits.append(ms);
                index = m_waits.size();
            }
            // Called after the lock is released, so a hook may call waits() without deadlocking on
            // the non-recursive mutex.
            if (onSleep)
                onSleep(index, ms);
        };
        // The hook runs before the alert returns. A test can therefore remove the cause of the
        // alert here, and the worker finds it gone when it goes on.
        m_env.alert = [this](const QString &text) {
            {
                QMutexLocker lock(&m_mutex);
                m_alerts.append(text);
            }
            if (onAlert)
                onAlert(text);
        };
        m_env.openFolder = [this](const QString &folder) {
            // Tells on which thread the latest call ran. The thread of the application object
            // stands in for the GUI thread.
            folderOpenedInGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            platform.openFolder(folder);
        };
    }

    // Runs the worker to its end and delivers every queued report.
    void run(const QString &workbook, const QString &keyFile)
    {
        worker.reset(new ::naverHits(workbook, keyFile, m_env));
        ::naverHits *w = worker.get();
        // The harness is the context object of each connection, so signals emitted in the worker's
        // thread are queued to the harness's own thread. That is why reports needs no lock.
        connect(w, &::naverHits::nowWorking, this, [this](const QString &type, bool on) {
            reports.append(QStringLiteral("nowWorking %1 %2").arg(type, on ? "true" : "false"));
        });
        connect(w, &::naverHits::buttonDisable, this, [this] { reports.append(kDisable); });
        connect(w, &::naverHits::buttonAable, this, [this] { reports.append(kEnable); });
        connect(w, &::naverHits::startMessage, this, [this](const QString &m) { reports.append(start(m)); });
        connect(w, &::naverHits::appendText, this, [this](const QString &m) { reports.append(line(m)); });
        w->start();
        // This thread is blocked here and handles no events, so queued reports pile up until the
        // worker has finished.
        QVERIFY(w->wait(120000));
        // Delivers the waiting reports in the order they were emitted. Without it, reports would
        // still be missing entries when the test compares them.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // Returns a copy made under the lock, since the worker's thread appends to the list.
    QVector<int> waits() const
    {
        QMutexLocker lock(&m_mutex);
        return m_waits;
    }
    QStringList alerts() const
    {
        QMutexLocker lock(&m_mutex);
        return m_alerts;
    }

    // Called for every wait with its 1-based index, which lets a test act at an exact point of the
    // run.
    std::function<void(int index, int ms)> onSleep;
    std::function<void(const QString &text)> onAlert;
    // Public so that hooks can set stopHits in the middle of a run. The object stays alive after
    // run returns, until the next run or the end of the harness.
    std::unique_ptr<::naverHits> worker;
    QStringList reports;
    FakePlatform platform;
    // Starts as false, so a check for true also fails when no folder was opened at all.
    bool folderOpenedInGuiThread = false;

private:
    collection::VolumesEnvironment m_env;
    mutable QMutex m_mutex;
    QVector<int> m_waits;
    QStringList m_alerts;
};

// Returns void because QVERIFY leaves the function with a plain return.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Gives an empty array both for an empty file and for one that can't be opened, so callers that
// care about the difference check for existence themselves.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The key file of these tests: the keyword tool's three values, then the open search pair.
QString writeKeyFile(const testsupport::TempWorkDir &dir)
{
    // Five lines in a fixed order, matching what FakeServices::handle expects: X-Customer,
    // X-API-KEY, the signing secret, then the open search id and secret.
    const QString path = dir.filePath(QStringLiteral("key.txt"));
    writeFile(path, "777\nlicense\n" + kSecret + "\nopen-id\nopen-secret\n");
    return path;
}

// A result workbook as collection saves it, made with the project's writer.
QString writeResultWorkbook(const testsupport::TempWorkDir &dir, const QStringList &keywords)
{
    // Headers go to row 1 and keywords to column A from row 2, so index 0 lands in A2. Columns B
    // to F stay empty below the headers, and an empty list gives a workbook with headers only.
    xlsx::Sheet s;
    for (int c = 1; c <= kHeaders.size(); ++c)
        s.setText(1, c, kHeaders.at(c - 1));
    // Two widths that differ from 10, so a test can tell what the run does to them: A must keep
    // its 20, while C must go from 13 to 10.
    s.setColumnWidth(1, 20);
    s.setColumnWidth(3, 13);
    for (int i = 0; i < keywords.size(); ++i)
        s.setText(i + 2, 1, keywords.at(i));
    const QString path = dir.filePath(QStringLiteral("result.xlsx"));
    if (!xlsx::XlsxWriter::save(s, path))
        qWarning("could not write the fixture workbook");
    return path;
}

// A cell that is not in the dump gives an empty object rather than an error.
QJsonObject cellAt(const QJsonObject &dump, const QString &ref)
{
    return dump.value(QStringLiteral("cells")).toObject().value(ref).toObject();
}

// For a cell missing from the dump the result is undefined, which isNull() does not accept. A
// check with isNull() therefore demands that the cell is listed with an explicit null value.
QJsonValue valueAt(const QJsonObject &dump, const QString &ref)
{
    return cellAt(dump, ref).value(QStringLiteral("value"));
}

// Both directions must be centred. A cell missing from the dump counts as not centred.
bool centred(const QJsonObject &dump, const QString &ref)
{
    const QJsonObject c = cellAt(dump, ref);
    return c.value(QStringLiteral("horizontal")).toString() == QLatin1String("center") &&
           c.value(QStringLiteral("vertical")).toString() == QLatin1String("center");
}

// Silences diagnostics for the length of a scope and puts the previous sink back at its end.
// Declare it before the Harness, so that it is destroyed after the worker.
class QuietDiagnostics
{
public:
    QuietDiagnostics()
    {
        m_previous = searchad::setDiagnosticSink([](const QString &) {});
    }
    ~QuietDiagnostics() { searchad::setDiagnosticSink(m_previous); }

private:
    searchad::DiagnosticSink m_previous;
};

} // namespace

// Each slot builds its own directory, services and harness as it needs them, so the tests share no
// state and can run alone or in any order.
class TestNaverHits : public QObject
{
    Q_OBJECT

private slots:
    void twoKeywordsFirstAttempts();
    void ratio_data();
    void ratio();
    void lookupFailsFiveTimes_data();
    void lookupFailsFiveTimes();
    void countStatus204();
    void stopBeforeSecondRowsSecondAttempt();
    void stopDuringLastRowsSuccessfulAttempt();
    void headerOnlyWorkbook();
    void saveFailureThenSuccess();
    void loadFailure_data();
    void loadFailure();
    void oversizedWorkbook();
    void unreadableKeyFileEndsEarly();
    void emptyKeywordRowsDeleted();
    void handOverHooksMakeThisWorker();
};

// The full successful path with two keywords, covering number and text counts, a keyword with a
// blank, rounding, alignment and column widths.
void TestNaverHits::twoKeywordsFirstAttempts()
{
    testsupport::TempWorkDir dir;
    FakeServices services;
    // The second keyword arrives here without its blank. Its PC count is the text "< 10", which
    // the worker must treat as 0, so the sum is 0 + 16 = 16.
    services.keywordTool = [](const QString &keyword) {
        if (keyword == QStringLiteral("캠핑의자"))
            return FakeServices::keywordReply(keyword, "120", "450");
        return FakeServices::keywordReply(keyword, "\"< 10\"", "16");
    };
    services.documents = [](const QString &keyword) {
        return FakeServices::documentReply(keyword == QStringLiteral("캠핑의자") ? "12345" : "1");
    };
    const QString workbook =
        writeResultWorkbook(dir, {QStringLiteral("캠핑의자"), QStringLiteral("캠핑 텐트")});
    {
        // A note beside the table must survive the run.
        xlsx::Sheet s = xlsx::XlsxReader::readActiveSheet(workbook);
        // Column 8 is H, outside the six columns of the table.
        s.setText(2, 8, QStringLiteral("메모"));
        QVERIFY(xlsx::XlsxWriter::save(s, workbook));
    }

    Harness h(services.settings);
    h.run(workbook, writeKeyFile(dir));

    // The report shows the keyword as it was looked up, without the blank, although A3 keeps its
    // blank.
    QCOMPARE(h.reports,
             (kAnnounce + QStringList{line(QStringLiteral("캠핑의자 120 450 570")),
                                      line(QStringLiteral("캠핑텐트 0 16 16")), kSaved, kEnable, kEnded}));
    // One wait of 1000 ms for each row's attempt, and none after a success.
    QCOMPARE(h.waits(), (QVector<int>{1000, 1000}));
    QVERIFY(h.alerts().isEmpty());
    QVERIFY(h.platform.openedFolders().isEmpty());

    // The lookup without the blank, the document count with it.
    QCOMPARE(services.keywordToolQueries(),
             (QStringList{
                 "hintKeywords=" + QUrl::toPercentEncoding(QStringLiteral("캠핑의자")) + "&showDetail=1",
                 "hintKeywords=" + QUrl::toPercentEncoding(QStringLiteral("캠핑텐트")) + "&showDetail=1"}));
    QCOMPARE(services.documentQueries(),
             (QStringList{"query=" + QUrl::toPercentEncoding(QStringLiteral("캠핑의자")),
                          "query=" + QUrl::toPercentEncoding(QStringLiteral("캠핑 텐트"))}));

    const QJsonObject d = pyxlsx::dump(workbook);
    QVERIFY(!d.isEmpty());
    QCOMPARE(d.value("max_row").toInt(), 3);
    for (int c = 0; c < kHeaders.size(); ++c) {
        // Builds the references A1 to F1 from c = 0 to 5.
        const QString ref = QString(QChar('A' + c)) + "1";
        QCOMPARE(valueAt(d, ref).toString(), kHeaders.at(c));
        QVERIFY2(centred(d, ref), qPrintable(ref));
    }
    QCOMPARE(valueAt(d, "A2").toString(), QStringLiteral("캠핑의자"));
    QCOMPARE(valueAt(d, "A3").toString(), QStringLiteral("캠핑 텐트"));
    QCOMPARE(valueAt(d, "H2").toString(), QStringLiteral("메모"));
    // The document count is stored as text, just as it was received, while the other figures are
    // numbers. F2 is 12345 / 570 = 21.6578..., stored as 21.658, and F3 is 1 / 16 = 0.0625, stored
    // as 0.062.
    const struct
    {
        const char *ref;
        QJsonValue value;
        const char *type;
    } expected[] = {
        {"B2", 120, "n"}, {"C2", 450, "n"}, {"D2", 570, "n"}, {"E2", "12345", "s"}, {"F2", 21.658, "n"},
        {"B3", 0, "n"},   {"C3", 16, "n"},  {"D3", 16, "n"},  {"E3", "1", "s"},     {"F3", 0.062, "n"},
    };
    for (const auto &e : expected) {
        QCOMPARE(valueAt(d, e.ref), e.value);
        QCOMPARE(cellAt(d, e.ref).value("type").toString(), QString(e.type));
        QVERIFY2(centred(d, e.ref), e.ref);
    }
    // Below the header row only B to F are centred; the keywords and the note beside the table are
    // left as they were.
    QVERIFY(!centred(d, "A2"));
    QVERIFY(!centred(d, "A3"));
    QVERIFY(!centred(d, "H2"));

    // Only A keeps its width. The 10 also has to hold for G to I, past the last column of the
    // table.
    const QJsonObject widths = d.value("widths").toObject();
    QCOMPARE(widths.value("A").toDouble(), 20.0);
    for (const char *col : {"B", "C", "D", "E", "F", "G", "H", "I"})
        QCOMPARE(widths.value(col).toDouble(), 10.0);
}

void TestNaverHits::ratio_data()
{
    QTest::addColumn<QString>("documents");
    QTest::addColumn<qint64>("sum");
    QTest::addColumn<QVariant>("ratio"); // invalid: "INF."

    QTest::newRow("12345/570") << "12345" << qint64(570) << QVariant(21.658);
    // The sixteenths are exact in binary, so these are true ties at the third decimal: 0.0625 goes
    // to 0.062 and 0.3125 to 0.312, where rounding half up would give 0.063 and 0.313. 0.1875 goes
    // to 0.188 either way.
    QTest::newRow("1/16 half to even") << "1" << qint64(16) << QVariant(0.062);
    QTest::newRow("5/16 half to even") << "5" << qint64(16) << QVariant(0.312);
    QTest::newRow("3/16 half to even up") << "3" << qint64(16) << QVariant(0.188);
    // No documents is a valid result of 0, unlike a sum of 0, which leaves no ratio at all.
    QTest::newRow("0/570") << "0" << qint64(570) << QVariant(0.0);
    QTest::newRow("blanks around") << " 42 " << qint64(8) << QVariant(5.25);
    QTest::newRow("Error") << "Error" << qint64(570) << QVariant();
    // Only whole numbers count as a document total, so this gives no ratio instead of 0.5.
    QTest::newRow("fraction text") << "1.5" << qint64(3) << QVariant();
    QTest::newRow("empty text") << "" << qint64(3) << QVariant();
    QTest::newRow("7/0") << "7" << qint64(0) << QVariant();
}

void TestNaverHits::ratio()
{
    QFETCH(QString, documents);
    QFETCH(qint64, sum);
    QFETCH(QVariant, ratio);
    // Presence is compared first. QCOMPARE leaves the test on a mismatch, so the value is only
    // read when both sides agree that there is one.
    const std::optional<double> r = collection::documentRatio(documents, sum);
    QCOMPARE(r.has_value(), ratio.isValid());
    if (r)
        QCOMPARE(*r, ratio.toDouble());
}

void TestNaverHits::lookupFailsFiveTimes_data()
{
    // The second column is the text E2 must hold afterwards. A status of 200 selects a reply with
    // a count of 98; any other status is sent as it is.
    QTest::addColumn<int>("countStatus");
    QTest::addColumn<QString>("documents");
    QTest::newRow("last count answers") << 200 << "98";
    QTest::newRow("last count fails too") << 500 << kUnknown;
}

// A lookup that keeps failing is tried five times, each with 1000 ms before and 3000 ms after,
// which makes the ten recorded waits. The row gets no report line of its own, and the run still
// ends as a normal one.
void TestNaverHits::lookupFailsFiveTimes()
{
    QFETCH(int, countStatus);
    QFETCH(QString, documents);

    testsupport::TempWorkDir dir;
    FakeServices services;
    services.keywordTool = [](const QString &) { return FakeReply::withStatus(500, "{}"); };
    services.documents = [countStatus](const QString &) {
        return countStatus == 200 ? FakeServices::documentReply("98") : FakeReply::withStatus(countStatus);
    };
    const QString workbook = writeResultWorkbook(dir, {QStringLiteral("의자")});
    QuietDiagnostics quiet;
    Harness h(services.settings);
    h.run(workbook, writeKeyFile(dir));

    QCOMPARE(h.reports, (kAnnounce + QStringList{kSaved, kEnable, kEnded}));
    QCOMPARE(h.waits(), (QVector<int>{1000, 3000, 1000, 3000, 1000, 3000, 1000, 3000, 1000, 3000}));
    QCOMPARE(services.keywordToolQueries().size(), 5);
    // The failed attempts don't ask for the document count each time; it is requested once for the
    // whole row.
    QCOMPARE(services.documentQueries().size(), 1);

    const QJsonObject d = pyxlsx::dump(workbook);
    // F2 is unknown even when the count of 98 arrived, because there is no sum to divide by.
    for (const char *ref : {"B2", "C2", "D2", "F2"})
        QCOMPARE(valueAt(d, ref).toString(), kUnknown);
    QCOMPARE(valueAt(d, "E2").toString(), documents);
    QCOMPARE(cellAt(d, "E2").value("type").toString(), QStringLiteral("s"));
}

// A 204 from the document search is taken as an answer, not as a failed attempt: there is one wait
// and no retry. E2 becomes "Error", which has no ratio, so F2 reads "INF.".
void TestNaverHits::countStatus204()
{
    testsupport::TempWorkDir dir;
    FakeServices services;
    services.documents = [](const QString &) { return FakeReply::withStatus(204); };
    const QString workbook = writeResultWorkbook(dir, {QStringLiteral("의자")});
    Harness h(services.settings);
    h.run(workbook, writeKeyFile(dir));

    QCOMPARE(h.reports,
             (kAnnounce + QStringList{line(QStringLiteral("의자 120 450 570")),
                                      line(QStringLiteral("Error Code:204")), kSaved, kEnable, kEnded}));
    QCOMPARE(h.waits(), (QVector<int>{1000}));
    const QJsonObject d = pyxlsx::dump(workbook);
    QCOMPARE(valueAt(d, "D2"), QJsonValue(570));
    QCOMPARE(valueAt(d, "E2").toString(), QStringLiteral("Error"));
    QCOMPARE(valueAt(d, "F2").toString(), QStringLiteral("INF."));
}

// A stop request takes effect at the next attempt, even in the middle of a row's retries. Results
// gathered so far are saved, the third keyword is never looked up, and the workbook's folder is
// opened.
void TestNaverHits::stopBeforeSecondRowsSecondAttempt()
{
    testsupport::TempWorkDir dir;
    FakeServices services;
    // The second keyword's count drops the connection: its first attempt fails after the lookup.
    services.documents = [](const QString &keyword) {
        FakeReply r = FakeServices::documentReply("12345");
        if (keyword == QStringLiteral("둘"))
            r.cutAfter = 3;
        return r;
    };
    const QString workbook =
        writeResultWorkbook(dir, {QStringLiteral("하나"), QStringLiteral("둘"), QStringLiteral("셋")});
    Harness h(services.settings);
    // Waits: 1000 (row 2), 1000 (row 3, first attempt), 3000 (after its failure): stop there.
    h.onSleep = [&h](int index, int ms) {
        // Checking the length too makes sure the third wait is the one after the failure, not the
        // wait before another attempt.
        if (index == 3 && ms == 3000)
            h.worker->stopHits = true;
    };
    h.run(workbook, writeKeyFile(dir));

    QCOMPARE(
        h.reports,
        (kAnnounce +
         QStringList{line(QStringLiteral("하나 120 450 570")), line(QStringLiteral("둘 120 450 570")), kSaved,
                     kEnded, line(QStringLiteral("수집중지 - 중지가 완료되었습니다")),
                     line(QStringLiteral("수집중지 - 수집했던 내용까지는 정상 저장되었습니다")), kEnable}));
    QCOMPARE(h.waits(), (QVector<int>{1000, 1000, 3000}));
    QCOMPARE(services.keywordToolQueries().size(), 2);
    QCOMPARE(h.platform.openedFolders(), QStringList{QFileInfo(workbook).absolutePath()});
    QVERIFY(h.folderOpenedInGuiThread);

    const QJsonObject d = pyxlsx::dump(workbook);
    QCOMPARE(valueAt(d, "F2"), QJsonValue(21.658));
    // The failed attempt's numbers stay; its count never arrived.
    QCOMPARE(valueAt(d, "B3"), QJsonValue(120));
    QCOMPARE(valueAt(d, "D3"), QJsonValue(570));
    QVERIFY(valueAt(d, "E3").isNull());
    QVERIFY(valueAt(d, "F3").isNull());
    // The row after it is untouched apart from the centring.
    QCOMPARE(valueAt(d, "A4").toString(), QStringLiteral("셋"));
    for (const char *ref : {"B4", "C4", "D4", "E4", "F4"}) {
        QVERIFY2(valueAt(d, ref).isNull(), ref);
        QVERIFY2(centred(d, ref), ref);
    }
}

// The second wait belongs to the last row's only attempt, which has already begun when the flag is
// set. The attempt completes and no later one reads the flag, so the run ends like an unstopped
// one, without stop messages or an opened folder.
void TestNaverHits::stopDuringLastRowsSuccessfulAttempt()
{
    testsupport::TempWorkDir dir;
    FakeServices services;
    const QString workbook = writeResultWorkbook(dir, {QStringLiteral("하나"), QStringLiteral("둘")});
    Harness h(services.settings);
    h.onSleep = [&h](int index, int) {
        if (index == 2)
            h.worker->stopHits = true;
    };
    h.run(workbook, writeKeyFile(dir));

    QCOMPARE(h.reports,
             (kAnnounce + QStringList{line(QStringLiteral("하나 120 450 570")),
                                      line(QStringLiteral("둘 120 450 570")), kSaved, kEnable, kEnded}));
    QVERIFY(h.platform.openedFolders().isEmpty());
    QCOMPARE(valueAt(pyxlsx::dump(workbook), "F3"), QJsonValue(21.658));
}

// With no keywords there is no attempt, so nothing is waited for or requested, yet the workbook is
// still saved with its headers centred.
void TestNaverHits::headerOnlyWorkbook()
{
    testsupport::TempWorkDir dir;
    FakeServices services;
    const QString workbook = writeResultWorkbook(dir, {});
    Harness h(services.settings);
    h.run(workbook, writeKeyFile(dir));
    // A stop request set now would change nothing either: the flag is read only before attempts.
    QCOMPARE(h.reports, (kAnnounce + QStringList{kSaved, kEnable, kEnded}));
    QVERIFY(h.waits().isEmpty());
    QVERIFY(services.requests().isEmpty());
    const QJsonObject d = pyxlsx::dump(workbook);
    QCOMPARE(d.value("max_row").toInt(), 1);
    QVERIFY(centred(d, "A1"));
    QVERIFY(centred(d, "F1"));
}

// When the workbook can't be written, the worker raises an alert and then tries again, so one
// alert followed by a normal ending is expected.
void TestNaverHits::saveFailureThenSuccess()
{
    testsupport::TempWorkDir dir;
    FakeServices services;
    const QString workbook = writeResultWorkbook(dir, {QStringLiteral("하나")});
    const QString moved = dir.filePath(QStringLiteral("moved.xlsx"));
    Harness h(services.settings);
    // Once the workbook is loaded, a folder takes its place, so the save cannot put a file there.
    h.onSleep = [&](int index, int) {
        // Acts on the first wait only, when the workbook is already in memory. The inner folder
        // makes the blocking folder non-empty, so a plain remove can't clear it.
        if (index == 1) {
            QVERIFY(QFile::rename(workbook, moved));
            QVERIFY(QDir().mkpath(workbook + "/inside"));
        }
    };
    // The text is judged inside the callback but verified afterwards in the test itself, where a
    // failed check ends the test.
    bool textRight = false;
    h.onAlert = [&](const QString &text) {
        textRight = text == workbook + QStringLiteral(" 파일이 열려있습니다") + "\n" +
                                QStringLiteral("파일을 닫고 확인 버튼을 눌러주세요");
        // Clears the path before the alert returns, so the next save succeeds.
        QDir(workbook).removeRecursively();
    };
    h.run(workbook, writeKeyFile(dir));

    QCOMPARE(h.alerts().size(), 1);
    QVERIFY(textRight);
    QCOMPARE(h.reports,
             (kAnnounce + QStringList{line(QStringLiteral("하나 120 450 570")), kSaved, kEnable, kEnded}));
    QCOMPARE(valueAt(pyxlsx::dump(workbook), "F2"), QJsonValue(21.658));
    // Hidden files are listed as well, to show that the failed save left no temporary file behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{"key.txt", "moved.xlsx", "result.xlsx"}));
}

// The bytes matter only when the file exists. A missing, a damaged and an empty file must all lead
// to the same reports.
void TestNaverHits::loadFailure_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("missing file") << false << QByteArray();
    QTest::newRow("not a zip") << true << QByteArray("PK? this is no workbook\n");
    QTest::newRow("empty file") << true << QByteArray();
}

void TestNaverHits::loadFailure()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, bytes);

    testsupport::TempWorkDir dir;
    FakeServices services;
    const QString workbook = dir.filePath(QStringLiteral("result.xlsx"));
    if (exists)
        writeFile(workbook, bytes);
    Harness h(services.settings);
    h.run(workbook, writeKeyFile(dir));

    QCOMPARE(h.reports,
             (kAnnounce + QStringList{line(QStringLiteral("파일 로드 실패")),
                                      line(QStringLiteral("파일의 존재 또는 손상 여부를 확인하세요")),
                                      kEnable, kEnded}));
    // A failed load must neither create a missing file nor change a damaged one.
    QCOMPARE(QFile::exists(workbook), exists);
    if (exists)
        QCOMPARE(bytesOf(workbook), bytes);
    QVERIFY(services.requests().isEmpty());
    QVERIFY(h.waits().isEmpty());
}

// A workbook over the reader's size bounds is told apart from a damaged one.
void TestNaverHits::oversizedWorkbook()
{
    // 65<<20 is 68,157,440 blanks, placed in front of the root element of the styles part. They
    // compress well, so the file on disk stays small and only the unpacked size is over the bound.
    testsupport::TempWorkDir dir;
    FakeServices services;
    const QString workbook = dir.filePath(QStringLiteral("result.xlsx"));
    // Styles that unpack to 65 MiB of blanks, over the reader's bound on a part.
    const QString script = QStringLiteral(
        "import openpyxl,sys,zipfile\n"
        "wb=openpyxl.Workbook(); wb.active['A1']='키워드'; wb.active['A2']='맛집'; wb.save(sys.argv[1])\n"
        "z=zipfile.ZipFile(sys.argv[1]); parts={n:z.read(n) for n in z.namelist()}; z.close()\n"
        "s=parts['xl/styles.xml']\n"
        "parts['xl/styles.xml']=s.replace(b'<styleSheet',b' '*(65<<20)+b'<styleSheet',1)\n"
        "z=zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_DEFLATED)\n"
        "for n,d in parts.items(): z.writestr(n,d)\n"
        "z.close()\n");
    QByteArray out;
    QString why;
    // With -c, the workbook path becomes sys.argv[1] in the script.
    QVERIFY2(pyxlsx::run({QStringLiteral("-c"), script, workbook}, &out, &why), qPrintable(why));
    const QByteArray before = bytesOf(workbook);

    Harness h(services.settings);
    h.run(workbook, writeKeyFile(dir));

    // The first line is the same as for a damaged file; only the second line tells the user that
    // size is the reason.
    QCOMPARE(h.reports,
             (kAnnounce + QStringList{line(QStringLiteral("파일 로드 실패")),
                                      line(collection::texts::workbookTooLarge), kEnable, kEnded}));
    QCOMPARE(bytesOf(workbook), before);
    QVERIFY(services.requests().isEmpty());
}

// Without keys the run ends before any request. The unchanged bytes show that the workbook isn't
// saved either, not even with centred headers.
void TestNaverHits::unreadableKeyFileEndsEarly()
{
    testsupport::TempWorkDir dir;
    FakeServices services;
    const QString workbook = writeResultWorkbook(dir, {QStringLiteral("하나")});
    const QByteArray before = bytesOf(workbook);
    Harness h(services.settings);
    h.run(workbook, dir.filePath(QStringLiteral("gone.txt")));

    QCOMPARE(h.reports,
             (kAnnounce +
              QStringList{
                  line(QStringLiteral("Key 파일이 없으므로 조회수를 수집할 수 없습니다 작업을 중단합니다")),
                  kEnable, kEnded}));
    QCOMPARE(bytesOf(workbook), before);
    QVERIFY(services.requests().isEmpty());
}

// Rows 3, 4 and 6 have no keyword and are deleted with whatever else they hold, so row 5 moves up
// to row 3. The two neighbouring rows matter: deleting from the top while counting on would skip
// the second.
void TestNaverHits::emptyKeywordRowsDeleted()
{
    testsupport::TempWorkDir dir;
    FakeServices services;
    const QString workbook = dir.filePath(QStringLiteral("made-by-openpyxl.xlsx"));
    // Shared strings, empty A cells with other columns filled, a run of two and one at the end.
    const QString script =
        QStringLiteral("import openpyxl,sys\n"
                       "wb=openpyxl.Workbook(); ws=wb.active\n"
                       "ws.append(%1)\n"
                       "ws['A2']='하나'\n"
                       "ws['B3']='x'; ws['C4']=5\n"
                       "ws['A5']='둘'; ws['G5']='note'\n"
                       "ws['F6']='y'\n"
                       "wb.save(sys.argv[1])\n")
            .arg(QStringLiteral("['키워드','PC조회수','모바일조회수','합계','문서수','비율']"));
    QByteArray out;
    QString why;
    QVERIFY2(pyxlsx::run({QStringLiteral("-c"), script, workbook}, &out, &why), qPrintable(why));

    Harness h(services.settings);
    h.run(workbook, writeKeyFile(dir));

    // Deleted rows are never looked up, so there are lines for two keywords only.
    QCOMPARE(h.reports,
             (kAnnounce + QStringList{line(QStringLiteral("하나 120 450 570")),
                                      line(QStringLiteral("둘 120 450 570")), kSaved, kEnable, kEnded}));
    const QJsonObject d = pyxlsx::dump(workbook);
    QCOMPARE(d.value("max_row").toInt(), 3);
    QCOMPARE(valueAt(d, "A2").toString(), QStringLiteral("하나"));
    QCOMPARE(valueAt(d, "A3").toString(), QStringLiteral("둘"));
    // The note was written to G5, so the whole row moves with its keyword, including cells beyond
    // the table.
    QCOMPARE(valueAt(d, "G3").toString(), QStringLiteral("note"));
    QCOMPARE(valueAt(d, "F3"), QJsonValue(21.658));
    QCOMPARE(valueAt(d, "C1").toString(), QStringLiteral("모바일조회수"));
}

// Checks that the installed hooks build a naverHits and can stop it. The worker is never started,
// so the service address is not contacted and the two file names need not exist.
void TestNaverHits::handOverHooksMakeThisWorker()
{
    collection::VolumesEnvironment env;
    env.settings.searchAdApiUrl = QStringLiteral("http://127.0.0.1:9");
    collection::installVolumesWorker(env);
    const collection::VolumesWorkerHooks &hooks = collection::volumesWorkerHooks();
    QVERIFY(hooks.create && hooks.requestStop);
    // The caller owns the new thread object. It must have no parent, as checked below, or it could
    // be deleted twice.
    std::unique_ptr<QThread> made(hooks.create(QStringLiteral("book.xlsx"), QStringLiteral("key.txt")));
    auto *worker = qobject_cast<::naverHits *>(made.get());
    QVERIFY(worker);
    QVERIFY(!worker->parent());
    QCOMPARE(worker->filename, QStringLiteral("book.xlsx"));
    QCOMPARE(worker->KEYfile, QStringLiteral("key.txt"));
    QVERIFY(!worker->stopHits);
    hooks.requestStop(worker);
    QVERIFY(worker->stopHits);
    // The hooks are shared by the whole process, so they are emptied again for whatever runs next.
    collection::setVolumesWorkerHooks({});
}

// Creates a QCoreApplication without a GUI; its thread is the one Harness treats as the GUI
// thread. The moc include below is needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestNaverHits)
#include "tst_naverhits.moc"
