#include "html/Search.h"

namespace html::detail {

namespace {

template <typename Predicate> const GumboNode *firstMatch(const GumboNode *scope, Predicate &&predicate)
{
    if (!scope)
        return nullptr;
    for (const GumboNode *n = firstInScope(scope); n; n = nextInScope(n, scope)) {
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
    for (const GumboNode *n = firstInScope(scope); n; n = nextInScope(n, scope)) {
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

const GumboNode *selectFirstIn(const GumboNode *scope, const SelectorData &selector)
{
    return firstMatch(scope, [&](const GumboNode *n) { return selector.matches(n); });
}

std::vector<const GumboNode *> selectAllIn(const GumboNode *scope, const SelectorData &selector)
{
    return allMatches(scope, [&](const GumboNode *n) { return selector.matches(n); });
}

} // namespace html::detail
