/*
 * Turns a parsed blog post and a parsed visitor counter reply into metric texts. readPostPage
 * gathers dates, body container, images and videos in one search, and the small post rules then
 * work on the PostPage or BodyContainer it returns. The visitor rules stand apart:
 * visitorAverageRule averages what visitorEntriesRule lists.
 */
#include "competition/PostRules.h"

#include "competition/CompetitionTexts.h"
#include "text/Numbers.h"
#include "text/TextRules.h"

#include <utility>

namespace competition {

PostPage readPostPage(const html::HtmlDocument &page)
{
    // Each enumerator is the index of its pattern in the findEach list below, so both must keep
    // the same order. The three dates come first because they also index PostPage::dates, and
    // MainContainer and PostContent name the pattern an image must lie within.
    enum { BlogDate, SeDate, PublishDate, MainContainer, PostContent, Video, MainImage, PostImage };
    auto first = [](const char *tag, const char *classText) {
        return html::FindPattern{QLatin1String(tag), QLatin1String(classText), true};
    };
    auto container = [](const char *classText) {
        return html::FindPattern{QStringLiteral("div"), QLatin1String(classText), true, -1, true};
    };
    auto every = [](const char *tag, const char *classText, int within) {
        return html::FindPattern{QLatin1String(tag), QLatin1String(classText), false, within};
    };
    QList<html::Element::Found> found = page.findEach({
        first("p", "blog_date"),
        first("p", "se_date"),
        first("span", "se_publishDate pcol2"),
        container("se-main-container"),
        container("post_ct"),
        every("div", "se-section-video", -1),
        every("img", "se-image-resource", MainContainer),
        every("span", "_img", PostContent),
    });
    PostPage out;
    for (int kind : {BlogDate, SeDate, PublishDate})
        out.dates[kind] = found.at(kind).elements.value(0);
    out.videoCount = found.at(Video).elements.size();

    int containerAt;
    int imagesAt;
    BodyContainer &body = out.body;
    if (!found.at(MainContainer).elements.isEmpty()) {
        body.kind = BodyContainer::Kind::MainContainer;
        containerAt = MainContainer;
        imagesAt = MainImage;
    } else if (!found.at(PostContent).elements.isEmpty()) {
        body.kind = BodyContainer::Kind::PostContent;
        containerAt = PostContent;
        imagesAt = PostImage;
    } else {
        return out;
    }
    body.element = found.at(containerAt).elements.first();
    QString text = std::move(found[containerAt].text);
    text.remove(QChar(0x200B));
    // Line feeds vanish rather than become blanks, so the lines "ab" and "cd" become "abcd" and a
    // keyword can match across the break. Trimming comes last to catch blanks that the removals
    // leave at an end.
    text.remove(QLatin1Char('\n'));
    body.cleanedText = text::trimWhiteSpace(text);
    body.imageCount = found.at(imagesAt).elements.size();
    return out;
}

QString postDateRule(const PostPage &page, PostDateKinds kindsTried)
{
    const int count = kindsTried == PostDateKinds::All ? 3 : 2;
    for (int i = 0; i < count; ++i) {
        // Presence decides, not content: a blank p.blog_date gives the empty text and p.se_date is
        // not tried.
        if (page.dates[i])
            return text::trimWhiteSpace(page.dates[i].text());
    }
    return texts::unreadable;
}

QString letterCountRule(const BodyContainer &body)
{
    if (body.kind == BodyContainer::Kind::None)
        return texts::unreadable;
    // The cleaned text begins and ends with a letter that is not white space, so taking its
    // blanks out leaves nothing to strip.
    const QString &t = body.cleanedText;
    // Only U+0020 is taken out: "a b c" has 5 code points and 2 blanks, so 3, while an inner tab
    // still counts.
    return QString::number(text::codePointLength(t) - int(t.count(QLatin1Char(' '))));
}

QString keywordCountRule(const BodyContainer &body, const QString &keyword)
{
    if (body.kind == BodyContainer::Kind::None)
        return texts::unreadable;
    return QString::number(text::countOccurrences(body.cleanedText, keyword));
}

QString imageCountRule(const BodyContainer &body)
{
    if (body.kind == BodyContainer::Kind::None)
        return texts::unreadable;
    return QString::number(body.imageCount);
}

QString videoCountRule(const PostPage &page)
{
    return QString::number(page.videoCount);
}

std::optional<QString> blogIdRule(const QString &canonicalUrl)
{
    QString rest = canonicalUrl;
    // Left in, the scheme's slashes would make the second piece empty. With it gone, host/name/12
    // splits into host, name and 12, and name is returned.
    rest.remove(QStringLiteral("https://"));
    const QStringList pieces = rest.split(QLatin1Char('/'));
    if (pieces.size() < 2)
        return std::nullopt;
    return pieces.at(1);
}

std::optional<QString> visitorAverageRule(const html::HtmlDocument &counter)
{
    const QList<std::optional<QString>> entries = visitorEntriesRule(counter);
    if (entries.isEmpty())
        return texts::unreadable;
    std::int64_t sum = 0;
    for (const std::optional<QString> &cnt : entries) {
        if (!cnt)
            return std::nullopt;
        const std::optional<std::int64_t> n = text::readWholeNumber(*cnt);
        if (!n)
            return std::nullopt;
        sum = text::saturatingAdd(sum, *n);
    }
    // The list is not empty here, so the divisor is at least 1. Entries 3 and 4 give 3; -3 and -4
    // give -4.
    return QString::number(text::floorDiv(sum, entries.size()));
}

QList<std::optional<QString>> visitorEntriesRule(const html::HtmlDocument &counter)
{
    QList<std::optional<QString>> entries;
    for (const html::Element &entry : counter.findAll(QStringLiteral("visitorcnt"))) {
        // attribute() gives a null string for a missing cnt, so presence is asked first. The entry
        // without a value keeps an incomplete reply distinct from one with no entries.
        if (entry.hasAttribute(QStringLiteral("cnt")))
            entries.append(entry.attribute(QStringLiteral("cnt")));
        else
            entries.append(std::nullopt);
    }
    return entries;
}

} // namespace competition
