#pragma once

#include "html/HtmlDocument.h"

#include <QList>
#include <QString>

#include <optional>

// The rules by which the metrics of a blog post are read from its pages. Each works on a parsed
// page and never fails: what cannot be read gives "확인불가" (or no value where stated).
namespace competition {

// Body container: the first div.se-main-container, else the first div.post_ct, else none.
struct BodyContainer
{
    enum class Kind { None, MainContainer, PostContent };
    Kind kind = Kind::None;
    html::Element element;
    // The element's text without U+200B and line feeds, stripped at both ends.
    QString cleanedText;
    // img.se-image-resource inside a se-main-container; span._img inside a post_ct.
    int imageCount = 0;
};

// What the post rules read of a page, all found by one walk over it: on a large page each walk
// costs a good share of the parse.
struct PostPage
{
    // The first p.blog_date, p.se_date and span whose classes are exactly
    // "se_publishDate pcol2", in this order; null where the page has none.
    html::Element dates[3];
    BodyContainer body;
    // Every div.se-section-video of the page, inside the container or not.
    int videoCount = 0;
};
PostPage readPostPage(const html::HtmlDocument &page);

// Post date: the first kind present among p.blog_date, p.se_date and the "se_publishDate pcol2"
// span (the order of the kinds decides, not the document), the text of its first element with
// white space stripped at both ends; "확인불가" when none is present. With BlogAndSeDate only the
// first two kinds are tried (the single post analysis page).
enum class PostDateKinds { All, BlogAndSeDate };
QString postDateRule(const PostPage &page, PostDateKinds kinds = PostDateKinds::All);

// The container's cleaned text without blanks, in code points.
QString letterCountRule(const BodyContainer &body);
// Non-overlapping, case-sensitive occurrences of keyword in the container's cleaned text.
QString keywordCountRule(const BodyContainer &body, const QString &keyword);
// The container's image count.
QString imageCountRule(const BodyContainer &body);
// The page's video count.
QString videoCountRule(const PostPage &page);

// The canonical address without every "https://", split at "/": the second piece (empty for an
// http address). No value when no "/" is left.
std::optional<QString> blogIdRule(const QString &canonicalUrl);

// The visitor counter reply: the floor of the mean of the cnt attributes of every visitorcnt
// element, as decimal text; "확인불가" when there is none; no value when an entry has no cnt or
// one that is not a whole number.
std::optional<QString> visitorAverageRule(const html::HtmlDocument &counter);

// The visitor counter's day entries: the cnt attribute of every visitorcnt element, in document
// order, as written; no value for an entry without cnt.
QList<std::optional<QString>> visitorEntriesRule(const html::HtmlDocument &counter);

} // namespace competition
