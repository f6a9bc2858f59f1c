// Parsing a large page and the lookups the page readers make on it.
//
// The page is generated: a head with scripts and styles, a result list shaped
// like a search page (result blocks deep under a classed container, title
// spans under "fdr-" blocks), a post body with paragraphs, images and videos,
// and a visitor-counter style list of unknown elements, about 1 MB in all.

#include "PostPage.h"
#include "competition/PostRules.h"
#include "html/HtmlDocument.h"

#include <benchmark/benchmark.h>
#include <gumbo.h>
#include <gumbo_pristine.h>

#include <QByteArray>
#include <QString>

namespace {

QByteArray makePage()
{
    QByteArray page;
    page.reserve(1100 * 1024);
    page += "<!DOCTYPE html><html lang=\"ko\"><head><meta charset=\"utf-8\">"
            "<meta property=\"og:url\" content=\"https://blog.example.test/someone/223\">"
            "<meta class=\"_og_tag _author\" content=\"blog | someone\"><title>bench page</title>";
    for (int i = 0; i < 40; ++i) {
        page += "<script>var data" + QByteArray::number(i) + " = {\"a\": \"<div class='x'>\", \"n\": [";
        for (int j = 0; j < 100; ++j)
            page += QByteArray::number(j) + ",";
        page +=
            "0]};</script><style>.c" + QByteArray::number(i) + " { color: #333; margin: 0 auto; }</style>";
    }
    page += "</head><body><div id=\"wrap\">";

    // Result list: 300 blocks below five plain divs and the classed container.
    page += "<div><div><div><div><div>"
            "<div class=\"sds-comps-vertical-layout sds-comps-full-layout Zq7IYs74tsqHy66YkUcL\">";
    for (int i = 0; i < 300; ++i) {
        const QByteArray n = QByteArray::number(i);
        page += "<div class=\"block\"><div class=\"head\"><a href=\"https://blog.example.test/user" + n +
                "/" + n + "\" class=\"profile\"><img src=\"/p" + n +
                ".png\" alt=\"\"></a></div>"
                "<div class=\"body\"><a class=\"title_link\" href=\"https://blog.example.test/user" +
                n + "/" + n + "\">제목 " + n + " 강남 맛집 추천</a><p class=\"desc\">설명 문장 " + n +
                " 강남 맛집 이야기와 여러 가지 내용 &amp; 사진</p></div></div>";
    }
    page += "</div></div></div></div></div></div>";

    // Top-blog list: 300 blocks under an "fdr-" id with title spans.
    page += "<div id=\"fdr-top\">";
    for (int i = 0; i < 300; ++i) {
        const QByteArray n = QByteArray::number(i);
        page += "<div><div><div><div class=\"item\"><a href=\"https://m.blog.example.test/u" + n + "/" + n +
                "\"><span class=\"sds-comps-text sds-comps-text-ellipsis sds-comps-text-ellipsis-1 "
                "sds-comps-text-type-headline1 sds-comps-text-weight-sm\">글 제목 <mark>" +
                n + "</mark></span></a><span class=\"sds-comps-text\">다른 글</span></div></div></div></div>";
    }
    page += "</div>";

    // Post body: paragraphs, images and videos inside the main container.
    page += "<div class=\"se-main-container\">";
    for (int i = 0; i < 1500; ++i) {
        const QByteArray n = QByteArray::number(i);
        page += "<div class=\"se-component se-text\"><p class=\"se-text-paragraph\"><span>강남 맛집 문단 " +
                n + " 입니다.&nbsp;오늘은 날씨가 좋아서 맛집에 갔습니다. &#8203;</span></p></div>";
        if (i % 10 == 0)
            page += "<div class=\"se-component se-image\"><img class=\"se-image-resource\" src=\"/i" + n +
                    ".jpg\"></div>";
        if (i % 100 == 0)
            page += "<div class=\"se-section-video\"><iframe src=\"/v" + n + "\"></iframe></div>";
    }
    page += "</div>";

    page += "<visitorcnts>";
    for (int i = 0; i < 200; ++i)
        page += "<visitorcnt id=\"2024030" + QByteArray::number(i % 10) + "\" cnt=\"" +
                QByteArray::number(i * 7) + "\"/>";
    page += "</visitorcnts>";

    page += "<p class=\"blog_date\">2024. 3. 5. 13:20</p><span class=\"se_publishDate pcol2\">x</span>";
    page +=
        "<a class=\"naver-splugin\" data-canonical-url=\"https://blog.example.test/someone/223\">share</a>";
    // Filler up to about 1 MB: nested boxes of text.
    while (page.size() < 1024 * 1024)
        page +=
            "<div class=\"footer-box\"><ul><li><a href=\"/f\">링크</a></li><li>항목 텍스트</li></ul></div>";
    page += "</div></body></html>";
    return page;
}

const QByteArray &page()
{
    static const QByteArray p = makePage();
    return p;
}

const html::HtmlDocument &parsed()
{
    static const html::HtmlDocument doc(page());
    return doc;
}

// One gumbo (the reference, released gumbo with its stack-safety fixes, or the bounded one the
// program uses) parsing the page bare, each tree freed by gumbo itself.
struct Gumbo
{
    const GumboOptions &defaults;
    GumboOutput *(*parse)(const GumboOptions *, const char *, size_t);
    void (*destroy)(const GumboOptions *, GumboOutput *);
};
const Gumbo kReference{gumbo_pristine_kGumboDefaultOptions, gumbo_pristine_gumbo_parse_with_options,
                      gumbo_pristine_gumbo_destroy_output};
const Gumbo kBounded{kGumboDefaultOptions, gumbo_parse_with_options, gumbo_destroy_output};

void parseBare(benchmark::State &state, const Gumbo &gumbo, const QByteArray &p)
{
    for (auto _ : state) {
        GumboOptions options = gumbo.defaults;
        options.max_errors = 0;
        GumboOutput *out = gumbo.parse(&options, p.constData(), std::size_t(p.size()));
        benchmark::DoNotOptimize(out);
        gumbo.destroy(&options, out);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * p.size());
}

void BM_GumboParseBare(benchmark::State &state)
{
    parseBare(state, kBounded, page());
}
BENCHMARK(BM_GumboParseBare)->Unit(benchmark::kMillisecond);

// Post pages of 1 MB and 5 MB: the reference gumbo, the bounded gumbo the program uses, and what
// the program does with such a page (parse, then every post-metric rule).
const QByteArray &postPage(int megabytes)
{
    static QByteArray pages[6];
    QByteArray &page = pages[megabytes];
    if (page.isEmpty())
        page = benchpages::makePostPage(megabytes * 1024 * 1024);
    return page;
}

void BM_PostPageReferenceGumbo(benchmark::State &state)
{
    parseBare(state, kReference, postPage(int(state.range(0))));
}
BENCHMARK(BM_PostPageReferenceGumbo)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_PostPageBoundedGumbo(benchmark::State &state)
{
    parseBare(state, kBounded, postPage(int(state.range(0))));
}
BENCHMARK(BM_PostPageBoundedGumbo)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_PostPageHtmlDocument(benchmark::State &state)
{
    const QByteArray &p = postPage(int(state.range(0)));
    for (auto _ : state) {
        const html::HtmlDocument doc(p);
        benchmark::DoNotOptimize(doc.root());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * p.size());
}
BENCHMARK(BM_PostPageHtmlDocument)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_PostPageRules(benchmark::State &state)
{
    const html::HtmlDocument doc(postPage(int(state.range(0))));
    for (auto _ : state)
        benchpages::applyRules(doc, state);
    state.SetBytesProcessed(int64_t(state.iterations()) * postPage(int(state.range(0))).size());
}
BENCHMARK(BM_PostPageRules)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_PostPageParseAndRules(benchmark::State &state)
{
    const QByteArray &p = postPage(int(state.range(0)));
    for (auto _ : state) {
        const html::HtmlDocument doc(p);
        benchpages::applyRules(doc, state);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * p.size());
}
BENCHMARK(BM_PostPageParseAndRules)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

// Pages held at the open-element bound: a run of one element (nested divs, which the bound sets
// aside as they come) against runs whose elements decide the insertion mode, where making room
// has to choose among them. The same size each, so the times compare directly; arguments are the
// shape and the size in MiB.
const char *const kBoundShapes[] = {"<div>", "<template><ul>", "<table><td>", "<x-a><table><td><isindex>"};

const QByteArray &boundPage(int shape, int megabytes)
{
    static QByteArray pages[4][9];
    QByteArray &page = pages[shape][megabytes];
    if (page.isEmpty()) {
        const QByteArray unit(kBoundShapes[shape]);
        page = "<body>";
        while (page.size() + unit.size() <= megabytes * 1024 * 1024)
            page += unit;
    }
    return page;
}

void boundShapeArgs(benchmark::internal::Benchmark *b)
{
    for (int megabytes : {1, 8})
        for (int shape = 0; shape < 4; ++shape)
            b->Args({shape, megabytes});
}

void BM_BoundPageBoundedGumbo(benchmark::State &state)
{
    state.SetLabel(kBoundShapes[state.range(0)]);
    parseBare(state, kBounded, boundPage(int(state.range(0)), int(state.range(1))));
}
BENCHMARK(BM_BoundPageBoundedGumbo)->Apply(boundShapeArgs)->Unit(benchmark::kMillisecond);

// The same pages read as the program reads a post: parsed into an HtmlDocument, then every
// post-metric rule (which finds nothing on them).
void BM_BoundPageParseAndRules(benchmark::State &state)
{
    state.SetLabel(kBoundShapes[state.range(0)]);
    const QByteArray &p = boundPage(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        const html::HtmlDocument doc(p);
        const competition::PostPage post = competition::readPostPage(doc);
        benchmark::DoNotOptimize(competition::postDateRule(post));
        benchmark::DoNotOptimize(competition::letterCountRule(post.body));
        benchmark::DoNotOptimize(competition::keywordCountRule(post.body, QStringLiteral("x")));
        benchmark::DoNotOptimize(competition::imageCountRule(post.body));
        benchmark::DoNotOptimize(competition::videoCountRule(post));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * p.size());
}
BENCHMARK(BM_BoundPageParseAndRules)->Args({0, 1})->Args({1, 1})->Args({2, 1})->Args({3, 1})
    ->Unit(benchmark::kMillisecond);

void BM_HtmlDocumentParse(benchmark::State &state)
{
    const QByteArray &p = page();
    for (auto _ : state) {
        html::HtmlDocument doc(p);
        benchmark::DoNotOptimize(doc.root());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * p.size());
}
BENCHMARK(BM_HtmlDocumentParse)->Unit(benchmark::kMillisecond);

void BM_SelectResultBlocks(benchmark::State &state)
{
    const html::Selector blocks(
        "div > div > div > div > div > "
        "div.sds-comps-vertical-layout.sds-comps-full-layout.Zq7IYs74tsqHy66YkUcL > div");
    const html::Selector titleLink("div a.title_link");
    for (auto _ : state) {
        const QList<html::Element> found = parsed().select(blocks);
        int kinds = 0;
        for (const html::Element &block : found) {
            kinds += block.selectOne("a").attribute("href").contains("blog.example.test");
            kinds += !block.selectOne(titleLink).isNull();
        }
        benchmark::DoNotOptimize(kinds);
        if (found.size() != 300)
            state.SkipWithError("wrong block count");
    }
}
BENCHMARK(BM_SelectResultBlocks)->Unit(benchmark::kMillisecond);

void BM_SelectFdrTitles(benchmark::State &state)
{
    const html::Selector blocks("div[id^=\"fdr-\"] > div > div > div > div");
    const html::Selector title("a > span.sds-comps-text.sds-comps-text-ellipsis.sds-comps-text-ellipsis-1."
                               "sds-comps-text-type-headline1.sds-comps-text-weight-sm");
    for (auto _ : state) {
        int kept = 0;
        for (const html::Element &block : parsed().select(blocks)) {
            const html::Element span = block.selectOne(title);
            if (span && span.parent().attribute("href").contains("blog.example.test") &&
                !span.text().isEmpty())
                ++kept;
        }
        benchmark::DoNotOptimize(kept);
    }
}
BENCHMARK(BM_SelectFdrTitles)->Unit(benchmark::kMillisecond);

// The metric lookups the post readers make on this page: the canonical address, the post rules
// and the visitor entries.
void BM_PostMetricLookups(benchmark::State &state)
{
    const QString keyword = QString::fromUtf8("맛집");
    for (auto _ : state) {
        const html::HtmlDocument &doc = parsed();
        const QString canonical = doc.selectOne("meta[property=\"og:url\"]").attribute("content");
        const competition::PostPage post = competition::readPostPage(doc);
        const QString date = competition::postDateRule(post);
        const QString letters = competition::letterCountRule(post.body);
        const QString keywordCount = competition::keywordCountRule(post.body, keyword);
        const int visitors = competition::visitorEntriesRule(doc).size();
        benchmark::DoNotOptimize(canonical);
        benchmark::DoNotOptimize(date);
        benchmark::DoNotOptimize(letters);
        benchmark::DoNotOptimize(keywordCount);
        benchmark::DoNotOptimize(post.body.imageCount + post.videoCount + visitors);
        if (visitors != 200 || post.body.imageCount == 0)
            state.SkipWithError("the lookups found nothing on the page");
    }
}
BENCHMARK(BM_PostMetricLookups)->Unit(benchmark::kMillisecond);

void BM_WholePageText(benchmark::State &state)
{
    for (auto _ : state) {
        const QString t = parsed().root().text();
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_WholePageText)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
