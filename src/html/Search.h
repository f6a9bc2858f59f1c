#pragma once

// Internal: searches below a scope node (an element or the document node),
// the scope itself excluded, in document order.

#include "html/GumboTree.h"
#include "html/SelectorData.h"

#include <QString>

#include <vector>

namespace html::detail {

const GumboNode *findFirstByTagAndClass(const GumboNode *scope, const QString &tag, const QString &classText);
std::vector<const GumboNode *> findAllByTagAndClass(const GumboNode *scope, const QString &tag,
                                                    const QString &classText);
const GumboNode *selectFirstIn(const GumboNode *scope, const SelectorData &selector);
std::vector<const GumboNode *> selectAllIn(const GumboNode *scope, const SelectorData &selector);

} // namespace html::detail
