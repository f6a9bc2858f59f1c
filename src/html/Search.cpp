/*
 * Finds elements below a scope node by walking the gumbo tree, either by tag and class or by a
 * compiled selector. The single-pattern searches hand a predicate to one of two templates, which
 * differ in stopping at the first hit or gathering them all. The multi-pattern search keeps a
 * small state per pattern and updates it at each node, so one pattern can be confined to another's
 * first match and text can be gathered on the way. That state relies on nodes arriving in document
 * order with their depth. Results are plain pointers into the tree and own nothing.
 */
#include "html/Search.h"

#include <cstdint>

namespace html::detail {

namespace {

template <typename Predicate> const GumboNode *firstMatch(const GumboNode *scope, Predicate &&predicate)
{
    if (!scope)
        return nullptr;
    TreeWalk walk(scope);
    while (const GumboNode *n = walk.next()) {
        if (isElement(n) && predicate(n))
            return n;
    }
    return nullptr;
}

template <typename Predicate>
std::vector<const GumboNode *> allMatches(const GumboNode *scope, Predicate &&predicate)
{
    std::vector<const GumboNode *> out;
    if (!scope)
        return out;
    TreeWalk walk(scope);
    while (const GumboNode *n = walk.next()) {
        if (isElement(n) && predicate(n))
            out.push_back(n);
    }
    return out;
}

} // namespace

const GumboNode *findFirstByTagAndClass(const GumboNode *scope, const QString &tag, const QString &classText)
{
    const TagMatcher tagMatcher(tag.toStdString());
    const ClassMatcher classMatcher(classText);
    return firstMatch(scope,
                      [&](const GumboNode *n) { return tagMatcher.matches(n) && classMatcher.matches(n); });
}

std::vector<const GumboNode *> findAllByTagAndClass(const GumboNode *scope, const QString &tag,
                                                    const QString &classText)
{
    const TagMatcher tagMatcher(tag.toStdString());
    const ClassMatcher classMatcher(classText);
    return allMatches(scope,
                      [&](const GumboNode *n) { return tagMatcher.matches(n) && classMatcher.matches(n); });
}

std::vector<FoundNodes> findEachByTagAndClass(const GumboNode *scope, const QList<FindPattern> &patterns)
{
    // The state of one pattern during the walk. depth is set only for firstOnly patterns, so for
    // the others below() stays false and no text is gathered.
    struct Search
    {
        TagMatcher tag;
        ClassMatcher classes;
        const FindPattern &pattern;
        // Depth of the first match (0: none yet), and whether the walk has left its subtree.
        std::size_t depth = 0;
        bool left = false;
        // While gathering text: the depth of the element whose text is left out, if any.
        std::size_t excludedAt = SIZE_MAX;

        // A subtree is one unbroken run of deeper nodes: after a match at depth 3, nodes at 4 or 5
        // are inside until one at 3 or less arrives. left then keeps later nodes at depth 4, under
        // another parent, from counting.
        bool below(std::size_t d) const { return depth != 0 && !left && d > depth; }
    };
    std::vector<Search> searches;
    searches.reserve(std::size_t(patterns.size()));
    for (const FindPattern &p : patterns)
        searches.push_back({TagMatcher(p.tag.toStdString()), ClassMatcher(p.classText), p});
    // Null means the pattern can match nothing: its within index is past the end, or names a
    // pattern without firstOnly, which has no single subtree to search in.
    const auto scopeOf = [&](const Search &s) -> const Search * {
        const int w = s.pattern.within;
        if (w < 0)
            return &s; // stands for "anywhere"
        if (w >= int(searches.size()) || !searches[std::size_t(w)].pattern.firstOnly)
            return nullptr;
        return &searches[std::size_t(w)];
    };

    std::vector<FoundNodes> found(searches.size());
    TreeWalk walk(scope);
    while (const GumboNode *n = walk.next()) {
        const std::size_t depth = walk.depth();
        // This must come before the node is used, text nodes included, because the node that
        // leaves a subtree is already outside it.
        for (Search &s : searches) {
            if (s.depth != 0 && depth <= s.depth)
                s.left = true;
            if (depth <= s.excludedAt)
                s.excludedAt = SIZE_MAX;
        }
        if (isText(n)) {
            for (std::size_t i = 0; i < searches.size(); ++i) {
                const Search &s = searches[i];
                if (s.pattern.withText && s.below(depth) && s.excludedAt == SIZE_MAX)
                    found[i].text += n->v.text.text;
            }
            continue;
        }
        if (!isElement(n))
            continue;
        const bool excluded = excludedFromText(n);
        for (std::size_t i = 0; i < searches.size(); ++i) {
            Search &s = searches[i];
            // Only the outermost excluded element is recorded. If a nested one replaced it, text
            // following the inner element would be let in again.
            if (s.pattern.withText && s.below(depth) && s.excludedAt == SIZE_MAX && excluded)
                s.excludedAt = depth;
            if (s.pattern.firstOnly && s.depth != 0)
                continue;
            // below() asks for a greater depth, so the element that is the outer pattern's match
            // is not itself a candidate. This also makes the order of the patterns irrelevant.
            const Search *within = scopeOf(s);
            if (!within || (within != &s && !within->below(depth)))
                continue;
            if (!s.tag.matches(n) || !s.classes.matches(n))
                continue;
            found[i].nodes.push_back(n);
            if (s.pattern.firstOnly) {
                s.depth = depth;
                // If the match itself is of an excluded kind, its whole text is left out.
                s.excludedAt = excluded ? depth : SIZE_MAX;
            }
        }
    }
    return found;
}

const GumboNode *selectFirstIn(const GumboNode *scope, const SelectorData &selector)
{
    return firstMatch(scope, [&](const GumboNode *n) { return selector.matches(n); });
}

std::vector<const GumboNode *> selectAllIn(const GumboNode *scope, const SelectorData &selector)
{
    return allMatches(scope, [&](const GumboNode *n) { return selector.matches(n); });
}

} // namespace html::detail
