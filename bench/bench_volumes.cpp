// The volumes run over a 1,000-keyword result workbook against a local fake keyword tool and
// open search that answer at once, waits injected as zero. Beside it the bare round trip to the
// same fake, so the program's own cost per keyword (request building, signing, parsing, workbook
// update and save) is the difference.
#include "collection/NaverHitsWorker.h"
#include "keyfile/DocumentCount.h"
#include "net/HttpClient.h"
#include "searchad/Connector/restapi/RestApi.h"
#include "searchad/Object/RelKwdStat/RelKwdStatObject/RelKwdStatObject.h"
#include "support/FakeHttpServer.h"
#include "xlsx/XlsxReader.h"
#include "xlsx/XlsxWriter.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <stdexcept>

#include <time.h>

namespace {

constexpr int kKeywords = 1000;

using testsupport::FakeHttpServer;
using testsupport::FakeReply;
using testsupport::FakeRequest;

struct Fixture
{
    Fixture()
    {
        server.setHandler([](const FakeRequest &r) {
            if (r.path == "/keywordstool")
                return FakeReply::json(
                    R"({"keywordList":[{"relKeyword":"캠핑의자","monthlyPcQcCnt":120,"monthlyMobileQcCnt":450,)"
                    R"("monthlyAvePcClkCnt":1.5,"monthlyAveMobileClkCnt":7.2,"monthlyAvePcCtr":0.9,)"
                    R"("monthlyAveMobileCtr":1.1,"plAvgDepth":15,"compIdx":"높음"}]})");
            return FakeReply::text(
                "<?xml version=\"1.0\"?><rss><channel><title>t</title>"
                "<total>12345</total><start>1</start><display>10</display></channel></rss>",
                "text/xml;charset=utf-8");
        });
        settings = testsupport::fakeSettings(server);
        keyFile = dir.filePath(QStringLiteral("key.txt"));
        QFile f(keyFile);
        if (!f.open(QIODevice::WriteOnly))
            throw std::runtime_error("key file");
        f.write("777\nlicense\nsecret\nopen-id\nopen-secret\n");
        f.close();

        xlsx::Sheet s;
        const QStringList headers = {QStringLiteral("키워드"),       QStringLiteral("PC조회수"),
                                     QStringLiteral("모바일조회수"), QStringLiteral("합계"),
                                     QStringLiteral("문서수"),       QStringLiteral("비율")};
        for (int c = 1; c <= headers.size(); ++c)
            s.setText(1, c, headers.at(c - 1));
        for (int i = 0; i < kKeywords; ++i)
            s.setText(i + 2, 1, QStringLiteral("캠핑 의자 추천 %1").arg(i));
        workbook = dir.filePath(QStringLiteral("result.xlsx"));
        if (!xlsx::XlsxWriter::save(s, workbook))
            throw std::runtime_error("workbook");
        searchad::setDiagnosticSink([](const QString &) {});
    }

    FakeHttpServer server;
    net::Settings settings;
    QTemporaryDir dir;
    QString keyFile;
    QString workbook;
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Wall time per keyword includes the fake's own time to answer (it runs in this process, a thread
// per connection). The worker thread's CPU time from the first keyword's attempt to the last one's
// is the program's own cost: request building, signing, the transfer's system calls, parsing and
// the row's cells. The load before and the save after are measured by BM_LoadChangeSave.
void BM_VolumesRun(benchmark::State &state)
{
    Fixture &f = fixture();
    double firstCpu = 0, lastCpu = 0, ownCpu = 0;
    int calls = 0;
    collection::VolumesEnvironment env;
    env.settings = f.settings;
    env.sleep = [&](int) {
        const double now = threadCpuSeconds();
        if (calls++ == 0)
            firstCpu = now;
        lastCpu = now;
    };
    env.alert = [](const QString &) { throw std::runtime_error("save failed"); };
    for (auto _ : state) {
        calls = 0;
        ::naverHits worker(f.workbook, f.keyFile, env);
        worker.start();
        worker.wait();
        if (calls != kKeywords)
            state.SkipWithError("an attempt failed");
        ownCpu += (lastCpu - firstCpu) / (kKeywords - 1);
    }
    state.counters["wall_per_keyword"] = benchmark::Counter(
        double(state.iterations()) * kKeywords, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["own_cpu_per_keyword_us"] = ownCpu / double(state.iterations()) * 1e6;
}
BENCHMARK(BM_VolumesRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Two bare GETs to the same fake: the floor that any keyword pays on this machine's loopback.
void BM_TwoRoundTrips(benchmark::State &state)
{
    Fixture &f = fixture();
    const net::HttpClient client(f.settings);
    for (auto _ : state) {
        benchmark::DoNotOptimize(client.get(f.settings.searchAdApiUrl.toUtf8() + "/keywordstool?x=1"));
        benchmark::DoNotOptimize(
            client.get(f.settings.openSearchApiUrl.toUtf8() + "/v1/search/blog.xml?query=x"));
    }
}
BENCHMARK(BM_TwoRoundTrips)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The run's one-off workbook part: load 1,000 rows, drop empty rows, fill, centre, save.
void BM_LoadChangeSave(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        xlsx::Sheet s = xlsx::XlsxReader::readActiveSheet(f.workbook);
        s.deleteRowsWithoutValue(1);
        for (int r = 2; r <= s.lastRow(); ++r) {
            s.setNumber(r, 2, 120);
            s.setNumber(r, 3, 450);
            s.setNumber(r, 4, 570);
            s.setText(r, 5, QStringLiteral("12345"));
            s.setNumber(r, 6, 21.658);
            for (int c = 2; c <= 6; ++c)
                s.centre(r, c);
        }
        if (!xlsx::XlsxWriter::save(s, f.dir.filePath(QStringLiteral("copy.xlsx"))))
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_LoadChangeSave)->Unit(benchmark::kMillisecond);

// One keyword's own work without the transfer: the signed headers and the query of the lookup,
// its reply parsed into records, the count's address and reply read, the ratio, the row's cells.
void BM_KeywordWithoutTransfer(benchmark::State &state)
{
    const QByteArray lookupReply =
        R"({"keywordList":[{"relKeyword":"캠핑의자","monthlyPcQcCnt":120,"monthlyMobileQcCnt":450,)"
        R"("monthlyAvePcClkCnt":1.5,"monthlyAveMobileClkCnt":7.2,"monthlyAvePcCtr":0.9,)"
        R"("monthlyAveMobileCtr":1.1,"plAvgDepth":15,"compIdx":"높음"}]})";
    const QByteArray countReply = "<?xml version=\"1.0\"?><rss><channel><title>t</title>"
                                  "<total>12345</total><start>1</start><display>10</display></channel></rss>";
    xlsx::Sheet sheet;
    int row = 2;
    for (auto _ : state) {
        const searchad::RestApi api(QStringLiteral("http://127.0.0.1:1"), QStringLiteral("license"),
                                    QStringLiteral("secret"), QStringLiteral("777"));
        QString hint = QStringLiteral("캠핑 의자 추천");
        hint.remove(QChar(0x20));
        benchmark::DoNotOptimize(api.get_header(QStringLiteral("GET"), QStringLiteral("/keywordstool")));
        benchmark::DoNotOptimize(searchad::RestApi::build_http_query(
            {{QStringLiteral("hintKeywords"), hint}, {QStringLiteral("showDetail"), QStringLiteral("1")}}));
        const nlohmann::json json = nlohmann::json::parse(lookupReply.constData());
        const searchad::RelKwdStatObject first(json.at("keywordList").at(0));
        benchmark::DoNotOptimize(first);
        benchmark::DoNotOptimize(
            keyfile::docCountUrl(QStringLiteral("http://127.0.0.1:1"), QStringLiteral("캠핑 의자 추천")));
        const QString total = *keyfile::readFirstTotal(countReply);
        sheet.setNumber(row, 2, 120);
        sheet.setNumber(row, 3, 450);
        sheet.setNumber(row, 4, 570);
        sheet.setText(row, 5, total);
        sheet.setNumber(row, 6, *collection::documentRatio(total, 570));
        row = row % 1000 + 2;
    }
}
BENCHMARK(BM_KeywordWithoutTransfer)->Unit(benchmark::kMicrosecond);

// Everything of one keyword that does not touch the network: the row's ratio.
void BM_Ratio(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(collection::documentRatio(QStringLiteral("12345"), 570));
}
BENCHMARK(BM_Ratio);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    net::globalInit();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
