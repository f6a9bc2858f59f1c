// The own-post check beside the noun analysis alone, over posts of 20,000 and
// 400,000 characters with a wide vocabulary (thousands of distinct nouns, as
// a long post of real writing has), so that the check's own share shows and
// its growth with the text can be read off: the check should stay within
// twice the noun analysis and grow linearly. Also the forbidden-word pass
// alone, with the built-in list and with a list of 1,906 distinct texts (the
// size of the complete list; synthetic texts that never occur).
//
// The dictionary is the fetched mecab-ko-dic when the build has it, else the
// built one; BENCH_MECAB_DIC names another folder.
#include "blogpost/ForbiddenWords.h"
#include "blogpost/NounAnalyser.h"
#include "blogpost/OwnPostChecker.h"
#include "text/TextRules.h"

#include <QFileInfo>
#include <QSet>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <random>

namespace {


// Words of two or three syllables drawn from common syllables: most are read as
// nouns or compounds of nouns, few repeat.
QString word(std::mt19937 &random)
{
    static const QString syllables = QStringLiteral("가나다라마바사아자차카타파하고노도로모보소오조초코토포호"
                                                    "구누두루무부수우주추쿠투푸후기니디리미비시이지치키티피히"
                                                    "강남산수정민영진현성준혜경은주연희서윤지호선미숙철동");
    std::uniform_int_distribution<int> pick(0, syllables.size() - 1);
    const int length = 2 + int(random() % 2);
    QString w;
    for (int i = 0; i < length; ++i)
        w += syllables[pick(random)];
    return w;
}

QString widePost(int codePoints);

const blogpost::NounAnalyser &analyser()
{
    static const blogpost::NounAnalyser instance([] {
        if (qEnvironmentVariableIsSet("BENCH_MECAB_DIC"))
            return qEnvironmentVariable("BENCH_MECAB_DIC");
        const QString fetched = QStringLiteral(TESSARO_FETCHED_DIC);
        return QFileInfo::exists(fetched + QStringLiteral("/sys.dic")) ? fetched
                                                                        : QStringLiteral(TESSARO_DEFAULT_DIC);
    }());
    // The first reading touches the dictionary's pages for the first time, which
    // takes seconds: done once before anything is measured.
    static const bool warm = !instance.nouns(widePost(400000)).isEmpty();
    Q_UNUSED(warm)
    return instance;
}

// A post of ordinary sentences around generated words, cut to the length.
QString widePost(int codePoints)
{
    std::mt19937 random(20000);
    const QStringList frames = {
        QStringLiteral("%1에 다녀왔는데 %2도 정말 좋았어요."),
        QStringLiteral("오늘은 %1 후기를 남기고 %2 사진도 올립니다!"),
        QStringLiteral("%1와 %2를 함께 샀습니다."),
        QStringLiteral("가격은 %1보다 저렴했고 %2 할인도 받았어요."),
    };
    QString text;
    for (int i = 0; text::codePointLength(text) < codePoints; ++i) {
        const QString &frame = frames[i % frames.size()];
        text += frame.arg(word(random), word(random));
        text += (i % 5 == 4) ? QStringLiteral("\n") : QStringLiteral(" ");
    }
    return text.left(codePoints);
}

// Nouns of a top-blog search: half of them occur in the post, half do not.
blogpost::TotalCounter totals(const QStringList &nouns)
{
    blogpost::TotalCounter counter;
    std::mt19937 random(7);
    for (int i = 0; i < 2000; ++i) {
        const QString noun = (i % 2 == 0 && !nouns.isEmpty()) ? nouns[int(random() % nouns.size())]
                                                              : word(random) + QStringLiteral("없는");
        counter.append({noun, 2000 - i});
    }
    return counter;
}

void setCounters(benchmark::State &state, const QString &post, const QStringList &nouns)
{
    const QStringList unique(QSet<QString>(nouns.begin(), nouns.end()).values());
    state.counters["characters"] = double(post.size());
    state.counters["distinct_nouns"] = double(unique.size());
    state.SetComplexityN(post.size());
}

void BM_NounAnalysis(benchmark::State &state)
{
    const QString post = blogpost::cleanOwnPost(widePost(int(state.range(0))));
    QStringList nouns;
    for (auto _ : state) {
        nouns = analyser().nouns(post);
        benchmark::DoNotOptimize(nouns);
    }
    setCounters(state, post, nouns);
}

void BM_OwnPostCheck(benchmark::State &state)
{
    const QString post = widePost(int(state.range(0)));
    const QStringList nouns = analyser().nouns(post);
    const blogpost::TotalCounter counter = totals(nouns);
    for (auto _ : state)
        benchmark::DoNotOptimize(blogpost::checkOwnPost(post, 15, analyser(), counter, blogpost::forbiddenWords));
    setCounters(state, post, nouns);
}

void sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(20000)->Arg(400000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

BENCHMARK(BM_NounAnalysis)->Apply(sizes);
BENCHMARK(BM_OwnPostCheck)->Apply(sizes);

QStringList fullSizeList()
{
    QStringList words = blogpost::forbiddenWords;
    for (int i = 0; words.size() < 1906; ++i)
        words << QStringLiteral("없는말%1").arg(i, 4, 10, QLatin1Char('0'));
    return words;
}

void BM_ForbiddenWordPass(benchmark::State &state, bool fullSize)
{
    const QString post = widePost(int(state.range(0)));
    const QStringList words = fullSize ? fullSizeList() : blogpost::forbiddenWords;
    for (auto _ : state)
        benchmark::DoNotOptimize(blogpost::forbiddenWordHits(post, words));
    state.counters["texts"] = double(words.size());
    state.SetComplexityN(post.size());
}
BENCHMARK_CAPTURE(BM_ForbiddenWordPass, built_in_list, false)->Apply(sizes);
BENCHMARK_CAPTURE(BM_ForbiddenWordPass, full_size_list, true)->Apply(sizes);

} // namespace

BENCHMARK_MAIN();
