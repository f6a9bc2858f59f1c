// A blog post's pages and the rules read from them, all on one document (the reply decoded by its
// declared charset): post date, body container, letter, keyword, image and video counts (their
// one walk checked against separate finds), the blog id of the canonical address, the frame
// address, the visitor counter's entries and mean,
// the post list's post count, the history page's opening date, the body text chosen by the
// noun markers and its cleaning, and the five-post summary with its date conversions.

#include "Reply.h"

#include "blogpost/NounFrequency.h"
#include "blogpost/PostAnalysis.h"
#include "blogpost/PostText.h"
#include "competition/PostFetch.h"
#include "competition/PostRules.h"
#include "competition/ReplyText.h"
#include "competition/Summary.h"
#include "PageRead.h"
#include "html/HtmlDocument.h"
#include "net/Settings.h"
#include "text/TextRules.h"

#include <QDateTime>

namespace {

const competition::Clock fixedClock = [] { return QDateTime(QDate(2024, 3, 1), QTime(12, 0)); };

void checkBodyText(const std::optional<QString> &body)
{
    if (body)
        fuzz::check(!body->contains(QLatin1Char('\n')), "cleaned body text holds a line feed");
}

// The post rules read a page in one walk; it must give what the finds made one by one give.
void checkOneWalk(const html::HtmlDocument &page, const competition::PostPage &post)
{
    const char *const dates[3][2] = {{"p", "blog_date"}, {"p", "se_date"}, {"span", "se_publishDate pcol2"}};
    for (int i = 0; i < 3; ++i)
        fuzz::check(post.dates[i] == page.find(QLatin1String(dates[i][0]), QLatin1String(dates[i][1])),
                    "one walk found another date element");
    fuzz::check(post.videoCount ==
                    page.findAll(QStringLiteral("div"), QStringLiteral("se-section-video")).size(),
                "one walk counted other videos");
    html::Element container = page.find(QStringLiteral("div"), QStringLiteral("se-main-container"));
    QString image[2] = {QStringLiteral("img"), QStringLiteral("se-image-resource")};
    if (!container) {
        container = page.find(QStringLiteral("div"), QStringLiteral("post_ct"));
        image[0] = QStringLiteral("span");
        image[1] = QStringLiteral("_img");
    }
    fuzz::check(post.body.element == container, "one walk found another body container");
    if (!container)
        return;
    fuzz::check(post.body.imageCount == container.findAll(image[0], image[1]).size(),
                "one walk counted other images");
    QString text = container.text();
    text.remove(QChar(0x200B));
    text.remove(QLatin1Char('\n'));
    fuzz::check(post.body.cleanedText == text::trimWhiteSpace(text), "one walk read another body text");
    text.remove(QLatin1Char(' '));
    fuzz::check(competition::letterCountRule(post.body) ==
                    QString::number(text::codePointLength(text::trimWhiteSpace(text))),
                "letters counted without blanks differ");
}

} // namespace

namespace {

int readPage(const uint8_t *data, size_t size)
{
    static const net::Settings settings;
    const QString pageText = competition::decodeReplyText(fuzz::replyOf(fuzz::bytesOf(data, size)));
    const html::HtmlDocument page(pageText);

    competition::PostMetrics metrics;
    const competition::PostPage post = competition::readPostPage(page);
    checkOneWalk(page, post);
    metrics.postupdated = competition::postDateRule(post);
    (void)competition::postDateRule(post, competition::PostDateKinds::BlogAndSeDate);
    const competition::BodyContainer &body = post.body;
    metrics.letterCnt = competition::letterCountRule(body);
    metrics.kwdCnt = competition::keywordCountRule(body, QStringLiteral("캠핑"));
    (void)competition::keywordCountRule(body, QStringLiteral(" "));
    metrics.imageCnt = competition::imageCountRule(body);
    metrics.movieCnt = competition::videoCountRule(post);

    const html::Element plugin = page.find(QStringLiteral("a"), QStringLiteral("naver-splugin"));
    const QString canonical = plugin.attribute(QStringLiteral("data-canonical-url"));
    (void)competition::blogIdRule(canonical);
    const html::Element ogUrl = page.selectOne(QStringLiteral("meta[property=\"og:url\"]"));
    (void)competition::blogIdRule(ogUrl.attribute(QStringLiteral("content")));
    (void)competition::onBlogService(page.find(QStringLiteral("iframe")).attribute(QStringLiteral("src")),
                                     settings);

    const std::optional<QString> average = competition::visitorAverageRule(page);
    metrics.visitorsAvg = average.value_or(QStringLiteral("확인불가"));
    const QStringList visitors = blogpost::visitorLabelTexts(competition::visitorEntriesRule(page));
    fuzz::check(visitors.size() == 5, "not five visitor labels");
    (void)blogpost::totalPostsRule(page);
    (void)blogpost::blogOpenDayRule(page);

    checkBodyText(blogpost::chooseBodyText(pageText, page, canonical, blogpost::checkNounsTypeList(),
                                           blogpost::MarkerTest::QuotedClassName));
    checkBodyText(blogpost::chooseBodyText(pageText, page, canonical, blogpost::postAnalysisTypeList(),
                                           blogpost::MarkerTest::BareClassName));

    (void)competition::readPostDate(metrics.postupdated);
    try {
        (void)competition::convertRelativeDate(metrics.postupdated, fixedClock);
        const QList<competition::PostMetrics> five = {
            metrics, metrics, competition::PostMetrics::placeholder(), metrics, metrics};
        const competition::Summary summary = competition::summarize(five, fixedClock);
        fuzz::check(summary.dates.size() == 5, "summary lost a date");
    } catch (const competition::AnalysisError &) {
        // A relative date that does not read ends the analysis with its alert.
    }
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzz::readPageOrRefusal([&] { return readPage(data, size); });
}
