// The portal's blog-tab result page as both readers of it see it: the reply decoded by its
// declared charset, then the competition analysis's result blocks, chosen blog links and post
// kinds, and the top-blog search's found posts.

#include "Reply.h"

#include "blogpost/TopBlogSearch.h"
#include "competition/AnalizeKeywordRanks.h"
#include "competition/ReplyText.h"
#include "PageRead.h"
#include "html/HtmlDocument.h"
#include "net/Settings.h"

namespace {

int readPage(const uint8_t *data, size_t size)
{
    static const net::Settings settings;
    const QString pageText = competition::decodeReplyText(fuzz::replyOf(fuzz::bytesOf(data, size)));

    const html::HtmlDocument page(pageText);
    const QList<html::Element> blocks = competition::resultBlocks(page);
    const QList<competition::RankedLink> links = competition::chooseBlogLinks(blocks, settings);
    fuzz::check(links.size() <= 5, "more than five blog links chosen");
    int lastRank = 0;
    for (const competition::RankedLink &link : links) {
        fuzz::check(link.rank > lastRank && link.rank <= blocks.size(), "blog link ranks out of order");
        lastRank = link.rank;
    }
    fuzz::check(competition::postKinds(blocks, settings).size() <= blocks.size(), "more kinds than blocks");

    const QList<blogpost::FoundPost> posts = blogpost::findTopPosts(pageText, settings);
    fuzz::check(posts.size() <= blogpost::maxFoundPosts, "too many found posts");
    for (const blogpost::FoundPost &post : posts)
        (void)blogpost::shortenedLink(post.link, settings);
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzz::readPageOrRefusal([&] { return readPage(data, size); });
}
