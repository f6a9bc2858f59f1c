#pragma once

// Internal: searches below a scope node (an element or the document node),
// the scope itself excluded, in document order.

#include "html/Element.h"
#include "html/GumboTree.h"
#include "html/SelectorData.h"

#include <QList>
#include <QString>

#include <string>
#include <vector>

namespace html::detail {

const GumboNode *findFirstByTagAndClass(const GumboNode *scope, const QString &tag, const QString &classText);
std::vector<const GumboNode *> findAllByTagAndClass(const GumboNode *scope, const QString &tag,
                                                    const QString &classText);
// For each pattern, its matches in document order, and with withText the first match's text
// (UTF-8); one walk for all.
struct FoundNodes
{
    std::vector<const GumboNode *> nodes;
    std::string text;
};
std::vector<FoundNodes> findEachByTagAndClass(const GumboNode *scope, const QList<FindPattern> &patterns);

const GumboNode *selectFirstIn(const GumboNode *scope, const SelectorData &selector);
std::vector<const GumboNode *> selectAllIn(const GumboNode *scope, const SelectorData &selector);

} // namespace html::detail
