// Noun counting over 100 KB of Korean blog-like text with the built-in dictionary:
// one analysis of the whole text, then the counts per noun, as a top-blog search
// does for each post.
#include "blogpost/NounAnalyser.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

QString koreanText(int minBytes)
{
    const QStringList sentences = {
        QStringLiteral("캠핑 텐트와 의자를 샀습니다."),
        QStringLiteral("오늘은 강남 맛집에 다녀왔어요!"),
        QStringLiteral("이 카페는 커피가 정말 맛있고 분위기도 좋아요."),
        QStringLiteral("주말에 가족들과 함께 제주도 여행을 갔습니다."),
        QStringLiteral("가격도 저렴하고 배송도 빨라서 만족합니다."),
        QStringLiteral("블로그에 사진을 올리고 후기를 작성했다."),
        QStringLiteral("내가 좋아하는 음식은 김치찌개입니다."),
        QStringLiteral("아이들이 공원에서 자전거를 탔어요."),
        QStringLiteral("새로 산 노트북으로 포스팅을 하고 있습니다."),
        QStringLiteral("날씨가 좋아서 산책을 했는데 꽃이 많이 피었네요."),
    };
    QString text;
    for (int i = 0; text.toUtf8().size() < minBytes; ++i) {
        text += sentences[i % sentences.size()];
        text += (i % 7 == 6) ? QStringLiteral("\n") : QStringLiteral(" ");
    }
    return text;
}

void BM_NounCount100KB(benchmark::State &state)
{
    const blogpost::NounAnalyser analyser(QStringLiteral(TESSARO_DEFAULT_DIC));
    const QString text = koreanText(100 * 1024);
    const qint64 bytes = text.toUtf8().size();
    qint64 nouns = 0;
    for (auto _ : state) {
        QHash<QString, int> counts;
        const QStringList found = analyser.nouns(text);
        for (const QString &noun : found)
            ++counts[noun];
        nouns = found.size();
        benchmark::DoNotOptimize(counts);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["nouns"] = double(nouns);
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_NounCount100KB)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
