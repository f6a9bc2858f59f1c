// The own-post checker on a post text, with the nouns of a top-blog search taken from a second
// text, and the noun count of post analysis, both through MeCab with the small test dictionary.
// Input: one byte for the repetition limit, the post, then (after a NUL) the top posts' text;
// without the NUL no top-blog search has completed.

#include "FuzzSupport.h"

#include "blogpost/ForbiddenWords.h"
#include "blogpost/NounAnalyser.h"
#include "blogpost/NounFrequency.h"
#include "blogpost/OwnPostChecker.h"
#include "blogpost/TopBlogSearch.h"
#include "text/Utf8.h"

#include <optional>

namespace {

const blogpost::NounAnalyser &analyser()
{
    static const blogpost::NounAnalyser instance(QStringLiteral(TESSARO_FUZZ_DIC));
    return instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const std::int64_t limit = data[0] % 8;
    const fuzz::Split input = fuzz::splitAt(fuzz::bytesOf(data + 1, size - 1), '\0');
    const QString post = text::decodeUtf8Lossy(input.head);

    std::optional<blogpost::TotalCounter> totals;
    if (input.head.size() < int(size) - 1) { // the NUL is there
        const QString topPosts = text::decodeUtf8Lossy(input.tail);
        totals = blogpost::sumNounLists({blogpost::nounFrequencyList(analyser(), topPosts)});
    }

    const blogpost::OwnPostReport report =
        blogpost::checkOwnPost(post, limit, analyser(), totals, blogpost::forbiddenWords);
    fuzz::check(!report.report.isEmpty(), "an empty report");
    fuzz::check(totals.has_value() || report.notUsed.size() == 1, "no search yet but several lines");

    const blogpost::NounFrequencyList nouns =
        blogpost::nounFrequencyList(analyser(), blogpost::cleanBodyText(post));
    for (int i = 1; i < nouns.size(); ++i)
        fuzz::check(nouns.at(i - 1).second >= nouns.at(i).second, "noun counts out of order");
    return 0;
}
