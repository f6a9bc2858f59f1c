#pragma once

// A generated post page and the post-metric rules, shared by the benchmarks: a head with scripts
// and styles, a date line, a body container with paragraphs of Korean text in nested spans,
// images, stickers and videos, comments and zero-width spaces, and a second, unused container.

#include "competition/PostRules.h"
#include "html/HtmlDocument.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>

namespace benchpages {

// A post page of about `bytes` bytes.
inline QByteArray makePostPage(int bytes)
{
    QByteArray page;
    page.reserve(bytes + 100 * 1024);
    page += "<!DOCTYPE html><html lang=\"ko\"><head><meta charset=\"utf-8\">"
            "<meta property=\"og:url\" content=\"https://blog.example.test/someone/223\"><title>post</title>";
    for (int i = 0; i < 30; ++i) {
        page += "<script>var cfg" + QByteArray::number(i) +
                " = {\"html\": \"<p class='se_date'>x</p>\", \"n\": [";
        for (int j = 0; j < 100; ++j)
            page += QByteArray::number(j) + ",";
        page += "0]};</script><style>.s" + QByteArray::number(i) + " { color: #333; }</style>";
    }
    page += "</head><body><div id=\"whole-body\"><div class=\"se-viewer\">"
            "<div class=\"se-documentTitle\"><span class=\"se_publishDate pcol2\">2024. 3. 1. 10:00</span>"
            "<p class=\"se_date\"> 2024. 3. 1. 10:00 </p></div>"
            "<div class=\"se-main-container\">";
    int i = 0;
    while (page.size() < bytes) {
        const QByteArray n = QByteArray::number(i++);
        page +=
            "<div class=\"se-component se-text\"><div class=\"se-module se-module-text\">"
            "<p class=\"se-text-paragraph\"><span class=\"se-fs- se-ff-\">강남 맛집 " +
            n +
            "번째 이야기입니다. 오늘은 캠핑 의자와 텐트를 챙겨서&nbsp;강남&#8203;맛집을 찾아갔어요.</span>"
            "<span><b>맛집</b> <i>추천</i> &amp; 후기\n</span></p><!-- paragraph " +
            n + " --></div></div>";
        if (i % 5 == 0)
            page += "<div class=\"se-component se-image\"><div class=\"se-module se-module-image\">"
                    "<img class=\"se-image-resource egjs-visible\" src=\"/i" +
                    n + ".jpg\" alt=\"\"><img class=\"se-sticker-image\" src=\"/s.png\"></div></div>";
        if (i % 40 == 0)
            page += "<div class=\"se-component se-video\"><div class=\"se-section se-section-video\">"
                    "<script>var v = 1;</script></div></div>";
    }
    page += "</div><div class=\"post_ct\"><span class=\"_img\"></span>unused old body</div>"
            "</div></div></body></html>";
    return page;
}

inline const QString kKeyword = QString::fromUtf8("강남 맛집");

// Every rule the post metrics apply to a metrics page.
inline void applyRules(const html::HtmlDocument &doc, benchmark::State &state)
{
    const competition::PostPage post = competition::readPostPage(doc);
    const QString date = competition::postDateRule(post);
    const QString letters = competition::letterCountRule(post.body);
    const QString keyword = competition::keywordCountRule(post.body, kKeyword);
    const QString images = competition::imageCountRule(post.body);
    const QString videos = competition::videoCountRule(post);
    benchmark::DoNotOptimize(date);
    benchmark::DoNotOptimize(letters);
    benchmark::DoNotOptimize(keyword);
    benchmark::DoNotOptimize(images);
    benchmark::DoNotOptimize(videos);
    if (letters.toInt() == 0 || keyword.toInt() == 0 || images.toInt() == 0 || videos.toInt() == 0)
        state.SkipWithError("the rules found nothing on the page");
}

} // namespace benchpages
