// The post-metric rules on a large saved-style post page, beside a bare gumbo parse of the same
// bytes: what reading the metrics costs over parsing the page.
// The page (PostPage.h) is about 1 MB.

#include "PostPage.h"
#include "competition/PostRules.h"
#include "html/HtmlDocument.h"

#include <benchmark/benchmark.h>
#include <gumbo.h>

#include <QByteArray>
#include <QString>

namespace {

using benchpages::applyRules;

const QByteArray &postPage()
{
    static const QByteArray page = benchpages::makePostPage(1000 * 1024);
    return page;
}

void BM_BareGumboParse(benchmark::State &state)
{
    const QByteArray &page = postPage();
    for (auto _ : state) {
        GumboOutput *output =
            gumbo_parse_with_options(&kGumboDefaultOptions, page.constData(), size_t(page.size()));
        benchmark::DoNotOptimize(output->root);
        gumbo_destroy_output(&kGumboDefaultOptions, output);
    }
    state.SetBytesProcessed(state.iterations() * page.size());
}
BENCHMARK(BM_BareGumboParse)->Unit(benchmark::kMillisecond);

// The rules alone, on a page parsed once.
void BM_PostMetricRules(benchmark::State &state)
{
    const html::HtmlDocument doc(postPage());
    for (auto _ : state)
        applyRules(doc, state);
    state.SetBytesProcessed(state.iterations() * postPage().size());
}
BENCHMARK(BM_PostMetricRules)->Unit(benchmark::kMillisecond);

// What reading one metrics page costs in the program: parse, then every rule.
void BM_ParseAndPostMetricRules(benchmark::State &state)
{
    for (auto _ : state) {
        const html::HtmlDocument doc(postPage());
        applyRules(doc, state);
    }
    state.SetBytesProcessed(state.iterations() * postPage().size());
}
BENCHMARK(BM_ParseAndPostMetricRules)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
