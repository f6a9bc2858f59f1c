/*
 * Counts the non-overlapping occurrences of many texts in a single pass over a haystack, using an
 * Aho-Corasick automaton. The constructor builds a trie of the distinct needles, sorts its nodes
 * by depth and then links each to its longest suffix in the trie. count walks those links without
 * changing the object. A needle that cannot overlap itself is counted by summing node visits; one
 * that can is counted greedily from left to right.
 */
#include "blogpost/SubstringCounter.h"

#include <QHash>

#include <algorithm>

namespace blogpost {

namespace {

// The unit fills the low 16 bits and the node the bits above, so no two edges share a key: node 2
// with 'A' (0x41) gives 0x20041.
std::uint64_t edgeKey(int node, char16_t unit)
{
    return (std::uint64_t(unsigned(node)) << 16) | unit;
}

// Whether a proper prefix of the text is also a suffix of it (the prefix
// function of its last unit).
bool hasBorder(const QString &text)
{
    const int n = text.size();
    std::vector<int> border(size_t(n), 0);
    for (int i = 1; i < n; ++i) {
        int k = border[size_t(i - 1)];
        while (k > 0 && text[i] != text[k])
            k = border[size_t(k - 1)];
        if (text[i] == text[k])
            ++k;
        border[size_t(i)] = k;
    }
    // "abab" builds the borders 0, 0, 1, 2 and so can overlap itself; "abc" ends on 0 and cannot,
    // which makes all its occurrences non-overlapping.
    return n > 0 && border[size_t(n - 1)] > 0;
}

} // namespace

SubstringCounter::SubstringCounter(const QStringList &needles)
{
    // Needed only while building. Entry v describes m_nodes[v], so both vectors must grow
    // together; the root has parent -1.
    struct Built
    {
        int parent;
        char16_t unit;
    };
    std::vector<Built> built{{-1, 0}};
    m_nodes.emplace_back();

    QHash<QString, int> distinct;
    m_needleOf.reserve(size_t(needles.size()));
    for (const QString &needle : needles) {
        if (needle.isEmpty()) {
            m_needleOf.push_back(-1);
            continue;
        }
        const auto found = distinct.constFind(needle);
        if (found != distinct.constEnd()) {
            m_needleOf.push_back(*found);
            continue;
        }
        // Ids are dense indexes into m_endOf and m_hasBorder, so each new needle must append
        // exactly one entry to both.
        const int id = int(m_endOf.size());
        distinct.insert(needle, id);
        m_needleOf.push_back(id);

        int node = 0;
        for (const QChar c : needle) {
            const char16_t unit = c.unicode();
            int to = child(node, unit);
            if (to < 0) {
                to = int(m_nodes.size());
                Node added;
                added.depth = m_nodes[size_t(node)].depth + 1;
                m_nodes.push_back(added);
                built.push_back({node, unit});
                m_children.emplace(edgeKey(node, unit), to);
            }
            node = to;
        }
        m_nodes[size_t(node)].needle = id;
        m_endOf.push_back(node);
        m_hasBorder.push_back(hasBorder(needle));
    }

    // Breadth-first order: by depth, a counting sort.
    int maxDepth = 0;
    for (const Node &node : m_nodes)
        maxDepth = std::max(maxDepth, node.depth);
    // After the sums below, firstAt[d] is the first slot for depth d: depths 0, 1, 1, 2 give the
    // starts 0, 1 and 3.
    std::vector<int> firstAt(size_t(maxDepth) + 2, 0);
    for (const Node &node : m_nodes)
        ++firstAt[size_t(node.depth) + 1];
    for (size_t d = 1; d < firstAt.size(); ++d)
        firstAt[d] += firstAt[d - 1];
    m_byDepth.assign(m_nodes.size(), 0);
    for (int v = 0; v < int(m_nodes.size()); ++v)
        m_byDepth[size_t(firstAt[size_t(m_nodes[size_t(v)].depth)]++)] = v;

    // Failure links: the longest proper suffix of a node's text that is a node too.
    for (const int v : m_byDepth) {
        Node &node = m_nodes[size_t(v)];
        const int parent = built[size_t(v)].parent;
        // The root and its direct children are left out: a search from the root for a child's unit
        // would find the child itself and link it to itself. For deeper nodes the depth order
        // ensures that the shallower links used here are already final.
        if (parent > 0) {
            int f = m_nodes[size_t(parent)].fail;
            const char16_t unit = built[size_t(v)].unit;
            int to = child(f, unit);
            while (to < 0 && f != 0) {
                f = m_nodes[size_t(f)].fail;
                to = child(f, unit);
            }
            node.fail = to < 0 ? 0 : to;
        }
        if (v == 0)
            continue;
        // The nearest node on the failure chain, this one included, that ends a self-overlapping
        // needle. With "aa" and "baa", the node of "baa" points to that of "aa".
        node.bordered = node.needle >= 0 && m_hasBorder[size_t(node.needle)]
                            ? v
                            : m_nodes[size_t(node.fail)].bordered;
    }
}

int SubstringCounter::child(int node, char16_t unit) const
{
    const auto it = m_children.find(edgeKey(node, unit));
    return it == m_children.end() ? -1 : it->second;
}

int SubstringCounter::next(int node, char16_t unit) const
{
    for (;;) {
        const int to = child(node, unit);
        if (to >= 0)
            return to;
        if (node == 0)
            return 0;
        node = m_nodes[size_t(node)].fail;
    }
}

std::vector<int> SubstringCounter::count(const QString &haystack) const
{
    std::vector<int> ends(m_nodes.size(), 0);
    std::vector<int> counted(m_endOf.size(), 0);
    std::vector<int> lastEnd(m_endOf.size(), 0);

    int state = 0;
    const int n = haystack.size();
    const QChar *units = haystack.constData();
    for (int i = 0; i < n; ++i) {
        state = next(state, units[i].unicode());
        ++ends[size_t(state)];
        for (int b = m_nodes[size_t(state)].bordered; b > 0;
             b = m_nodes[size_t(m_nodes[size_t(b)].fail)].bordered) {
            const Node &node = m_nodes[size_t(b)];
            // An occurrence counts only if it starts at or after the end of the last counted one.
            // For "aa" in "aaaa" the ends 2 and 4 count, while end 3 starts at 1 and is skipped.
            if (i + 1 - node.depth >= lastEnd[size_t(node.needle)]) {
                ++counted[size_t(node.needle)];
                lastEnd[size_t(node.needle)] = i + 1;
            }
        }
    }
    // A text ends wherever a text it is a suffix of ends: deepest nodes first.
    for (size_t k = m_byDepth.size(); k-- > 1;) {
        // With "she" and "he", a visit to "she" is passed on to "he" here. The loop stops before
        // index 0, the root, which ends no needle.
        const int v = m_byDepth[k];
        ends[size_t(m_nodes[size_t(v)].fail)] += ends[size_t(v)];
    }

    std::vector<int> result;
    result.reserve(m_needleOf.size());
    for (const int id : m_needleOf) {
        if (id < 0)
            result.push_back(0);
        else
            result.push_back(m_hasBorder[size_t(id)] ? counted[size_t(id)] : ends[size_t(m_endOf[size_t(id)])]);
    }
    return result;
}

} // namespace blogpost
