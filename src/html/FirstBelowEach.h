#pragma once

#include "html/Element.h"

#include <QList>

#include <cstddef>
#include <vector>

namespace html {

// For each block, the first element below it in document order that `wanted` accepts, or a null
// Element. Blocks nest on hostile pages, so searching each block's subtree would cost the square
// of the page; instead one walk over the page keeps the path from the root to the current node,
// and the blocks on that path still waiting for their element. An accepted element is the first
// for every waiting block, which then waits no more, so each element is tested at most once.
// The blocks must come in document order from one page (as resultBlocks gives them); a block met
// out of that order is searched on its own.
template <typename Predicate> QList<Element> firstBelowEach(const QList<Element> &blocks, Predicate wanted)
{
    QList<html::Element> found;
    found.reserve(blocks.size());
    for (int i = 0; i < blocks.size(); ++i)
        found.append(html::Element());
    if (blocks.isEmpty())
        return found;

    html::Element root = blocks.first();
    while (html::Element up = root.parent())
        root = up;
    struct Waiting
    {
        std::size_t depth; // where the block stands on the path
        int block;
    };
    std::vector<html::Element> path{root};
    std::vector<Waiting> waiting;
    int next = 0;
    while (next < blocks.size() && blocks.at(next) == root)
        waiting.push_back({0, next++});
    for (const html::Node &node : root.descendantNodes()) {
        const html::Element parent = node.parent();
        while (!path.empty() && path.back() != parent)
            path.pop_back();
        while (!waiting.empty() && waiting.back().depth >= path.size())
            waiting.pop_back();
        const html::Element element = node.toElement();
        if (!element)
            continue;
        if (!waiting.empty() && wanted(element)) {
            for (const Waiting &w : waiting)
                found[w.block] = element;
            waiting.clear();
        }
        while (next < blocks.size() && blocks.at(next) == element)
            waiting.push_back({path.size(), next++});
        path.push_back(element);
    }
    for (int i = next; i < blocks.size(); ++i) {
        for (const html::Node &node : blocks.at(i).descendantNodes()) {
            const html::Element element = node.toElement();
            if (element && wanted(element)) {
                found[i] = element;
                break;
            }
        }
    }
    return found;
}

} // namespace html
