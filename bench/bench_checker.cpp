// The own-post checker over a long post (20,000 characters): the forbidden-word
// pass alone, the same pass with a list of 1,906 distinct texts (the size of the
// complete list; synthetic texts that never occur), and the whole check with
// the built-in dictionary.
#include "blogpost/ForbiddenWords.h"
#include "blogpost/NounAnalyser.h"
#include "blogpost/OwnPostChecker.h"
#include "text/TextRules.h"

#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

QString longPost(int codePoints)
{
    const QStringList sentences = {
        QStringLiteral("캠핑 텐트와 의자를 샀습니다."),
        QStringLiteral("오늘은 강남 맛집에 다녀왔어요! 가격도 착하고 할인도 해줬어요."),
        QStringLiteral("이 카페는 커피가 정말 맛있고 분위기도 좋아요."),
        QStringLiteral("주말에 가족들과 함께 제주도 여행을 갔습니다."),
        QStringLiteral("대표사진 삭제"),
        QStringLiteral("블로그에 사진을 올리고 후기를 작성했다. 출처 입력"),
        QStringLiteral("재택부업으로 용돈을 버는 방법도 추천합니다."),
        QStringLiteral("아이들이 공원에서 자전거를 탔어요."),
        QStringLiteral("새로 산 노트북으로 포스팅을 하고 있습니다."),
        QStringLiteral("날씨가 좋아서 산책을 했는데 꽃이 많이 피었네요."),
    };
    QString text;
    for (int i = 0; text::codePointLength(text) < codePoints; ++i) {
        text += sentences[i % sentences.size()];
        text += (i % 5 == 4) ? QStringLiteral("\n") : QStringLiteral(" ");
    }
    return text.left(codePoints);
}

QStringList fullSizeList()
{
    QStringList words = blogpost::forbiddenWords;
    for (int i = 0; words.size() < 1906; ++i)
        words << QStringLiteral("없는말%1").arg(i, 4, 10, QLatin1Char('0'));
    return words;
}

void BM_ForbiddenWordPass20000(benchmark::State &state)
{
    const QString post = longPost(20000);
    for (auto _ : state)
        benchmark::DoNotOptimize(blogpost::forbiddenWordHits(post, blogpost::forbiddenWords));
    state.counters["texts"] = double(blogpost::forbiddenWords.size());
}
BENCHMARK(BM_ForbiddenWordPass20000)->Unit(benchmark::kMillisecond);

void BM_ForbiddenWordPass20000FullSizeList(benchmark::State &state)
{
    const QString post = longPost(20000);
    const QStringList words = fullSizeList();
    for (auto _ : state)
        benchmark::DoNotOptimize(blogpost::forbiddenWordHits(post, words));
    state.counters["texts"] = double(words.size());
}
BENCHMARK(BM_ForbiddenWordPass20000FullSizeList)->Unit(benchmark::kMillisecond);

void BM_CheckOwnPost20000(benchmark::State &state)
{
    const blogpost::NounAnalyser analyser(QStringLiteral(TESSARO_DEFAULT_DIC));
    const QString post = longPost(20000);
    blogpost::TotalCounter totals;
    for (int i = 0; i < 300; ++i)
        totals.append({QStringLiteral("단어%1").arg(i), 300 - i});
    totals.append({QStringLiteral("캠핑"), 1});
    for (auto _ : state)
        benchmark::DoNotOptimize(
            blogpost::checkOwnPost(post, 15, analyser, totals, blogpost::forbiddenWords));
}
BENCHMARK(BM_CheckOwnPost20000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
