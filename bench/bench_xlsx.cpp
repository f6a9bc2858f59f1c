// Result workbook of 10,000 keywords: build and save it, read it back, and the volumes run's
// read-change-save cycle over it.
#include "xlsx/XlsxReader.h"
#include "xlsx/XlsxWriter.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <stdexcept>

using namespace xlsx;

namespace {

// Times the xlsx reader and writer on one synthetic workbook. The same builder supplies the sheet
// for every benchmark, either inside the timed loop or once before it, and all saves go through
// one helper that turns a failure into an exception. Rates count keywords, so the header row is
// left out.
constexpr int kKeywords = 10000;

Sheet resultSheet()
{
    Sheet s;
    const QStringList headers = {QStringLiteral("키워드"),       QStringLiteral("PC조회수"),
                                 QStringLiteral("모바일조회수"), QStringLiteral("합계"),
                                 QStringLiteral("문서수"),       QStringLiteral("비율")};
    for (int c = 1; c <= headers.size(); ++c)
        s.setText(1, c, headers.at(c - 1));
    // Nine widths for six headers: columns 7 to 9 get a width and a centred first row but no text.
    // The loop bound must match the array's length.
    const double widths[] = {20, 10, 13, 10, 10, 10, 10, 10, 10};
    for (int c = 1; c <= 9; ++c) {
        s.setColumnWidth(c, widths[c - 1]);
        s.centre(1, c);
    }
    for (int i = 0; i < kKeywords; ++i) {
        // Row 1 holds the headers, so keyword 0 goes to row 2 and the last, 9999, to row 10001.
        s.setText(i + 2, 1, QStringLiteral("캠핑 의자 추천 %1").arg(i));
        for (int c = 2; c <= 6; ++c)
            s.centre(i + 2, c);
    }
    return s;
}

void fillVolumes(Sheet &s)
{
    // Values vary with the row and column 4 stays the sum of 2 and 3: row 2 gets 122, 452 and 574.
    // Column 5 is text, as in "12347".
    for (int r = 2; r <= s.lastRow(); ++r) {
        s.setNumber(r, 2, 120 + r);
        s.setNumber(r, 3, 450 + r);
        s.setNumber(r, 4, 570 + 2 * r);
        s.setText(r, 5, QString::number(12345 + r));
        s.setNumber(r, 6, 21.658);
    }
}

// Nothing here catches the exception, so a failed save ends the program instead of being timed.
void save(const Sheet &s, const QString &path)
{
    QString error;
    if (!XlsxWriter::save(s, path, &error))
        throw std::runtime_error(error.toStdString());
}

void BM_WriteResultWorkbook(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("result.xlsx"));
    for (auto _ : state) {
        Sheet s = resultSheet();
        save(s, path);
    }
    state.SetItemsProcessed(state.iterations() * kKeywords);
}
BENCHMARK(BM_WriteResultWorkbook)->Unit(benchmark::kMillisecond);

void BM_ReadResultWorkbook(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("result.xlsx"));
    save(resultSheet(), path);
    for (auto _ : state) {
        const Sheet s = XlsxReader::readActiveSheet(path);
        benchmark::DoNotOptimize(s.columnValues(1).size());
    }
    state.SetItemsProcessed(state.iterations() * kKeywords);
}
BENCHMARK(BM_ReadResultWorkbook)->Unit(benchmark::kMillisecond);

void BM_WriteAndReadBack(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("result.xlsx"));
    for (auto _ : state) {
        save(resultSheet(), path);
        const Sheet s = XlsxReader::readActiveSheet(path);
        // 10,000 keywords and the header make 10,001 rows.
        if (s.lastRow() != kKeywords + 1)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kKeywords);
}
BENCHMARK(BM_WriteAndReadBack)->Unit(benchmark::kMillisecond);

// Read the collected workbook, drop empty rows, fill B to F of every row, save in place.
void BM_VolumesReadChangeSave(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("result.xlsx"));
    const Sheet collected = resultSheet();
    for (auto _ : state) {
        // The previous pass left its filled sheet in this file. Saving the collected one again,
        // off the clock, makes every pass start from empty volume cells.
        state.PauseTiming();
        save(collected, path);
        state.ResumeTiming();
        Sheet s = XlsxReader::readActiveSheet(path);
        // Every row has text in column 1 here, so no row is without a value.
        s.deleteRowsWithoutValue(1);
        fillVolumes(s);
        save(s, path);
    }
    state.SetItemsProcessed(state.iterations() * kKeywords);
}
BENCHMARK(BM_VolumesReadChangeSave)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
