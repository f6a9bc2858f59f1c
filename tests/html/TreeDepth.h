#pragma once

#include "html/HtmlDocument.h"

#include <QList>
#include <QPair>

#include <algorithm>

// The depth of the deepest element of a parsed page (html at depth 1).
inline int deepestElement(const html::HtmlDocument &doc)
{
    int deepest = 0;
    QList<QPair<html::Element, int>> pending{{doc.root(), 1}};
    while (!pending.isEmpty()) {
        const auto [element, depth] = pending.takeLast();
        deepest = std::max(deepest, depth);
        for (const html::Element &child : element.children())
            pending.append({child, depth + 1});
    }
    return deepest;
}
