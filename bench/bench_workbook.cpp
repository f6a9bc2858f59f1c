// Writing the result workbook of 10,000 keywords and reading it back, as a collection run and
// the keyword table do.

#include "collection/KeywordFile.h"
#include "collection/ResultWorkbook.h"
#include "xlsx/XlsxReader.h"
#include "xlsx/XlsxWriter.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Times building and saving a result sheet, reading its column A back, and removing duplicates
// from a keyword list. The benchmarks share one generator, whose running number makes the entries
// of a list distinct, and take their size from the registered argument. Workbooks lie in a
// temporary folder that goes away when the benchmark function returns.
QStringList keywords(int n)
{
    QStringList list;
    list.reserve(n);
    for (int i = 0; i < n; ++i)
        list.append(QStringLiteral("맛집 추천 %1 서울 카페").arg(i));
    return list;
}

void BM_WriteResultWorkbook(benchmark::State &state)
{
    const QStringList list = keywords(int(state.range(0)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("result.xlsx"));
    // The list is ready beforehand, so the time covers sheet building and saving; from the second
    // pass on, the save meets an existing file.
    for (auto _ : state) {
        const xlsx::Sheet sheet = collection::resultSheet(list);
        if (!xlsx::XlsxWriter::save(sheet, path))
            state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ReadResultWorkbook(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("result.xlsx"));
    xlsx::XlsxWriter::save(collection::resultSheet(keywords(int(state.range(0)))), path);
    for (auto _ : state) {
        const QVariantList values = collection::columnAValues(xlsx::XlsxReader::readActiveSheet(path));
        benchmark::DoNotOptimize(values.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RemoveDuplicates(benchmark::State &state)
{
    QStringList list = keywords(int(state.range(0)));
    // For the argument 10,000 this gives 20,000 entries: each keyword twice, its copies 10,000
    // places apart.
    list += keywords(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(collection::removeDuplicates(list).size());
}

} // namespace

BENCHMARK(BM_WriteResultWorkbook)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadResultWorkbook)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveDuplicates)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
