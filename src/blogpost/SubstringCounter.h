#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace blogpost {

// Counts many texts in one walk over a text, each as text::countOccurrences
// counts it alone: non-overlapping occurrences found from the left, resuming
// after the end of each match, compared exactly on UTF-16 code units (which,
// for whole texts, is comparing code points). An empty text occurs 0 times.
//
// The texts are put into one automaton (a trie with failure links). A walk
// over the text counts the end positions of every trie node; summed up the
// failure links afterwards, they give the number of all occurrences of each
// text, overlapping ones included. For a text without a border (no proper
// prefix that is also a suffix) two occurrences can never overlap, so that
// number is already the answer. Only texts with a border ("ㅋㅋ", "하하하")
// need their occurrences one by one, to skip those that overlap the last one
// counted; the walk reaches them through links that pass over every other
// text. The time is that of the walk plus the length of the texts plus the
// occurrences of bordered texts.
class SubstringCounter
{
public:
    explicit SubstringCounter(const QStringList &needles);

    // The count of each needle in haystack, in the order of the needles given
    // (a needle given twice gets its count twice).
    std::vector<int> count(const QString &haystack) const;

private:
    struct Node
    {
        int fail = 0;
        int depth = 0;
        int needle = -1;   // the distinct needle that ends here; -1: none
        int bordered = -1; // the nearest node on the failure chain, this one included,
                           // where a bordered needle ends; -1: none
    };

    int next(int node, char16_t unit) const;
    int child(int node, char16_t unit) const;

    std::vector<Node> m_nodes;
    std::unordered_map<std::uint64_t, int> m_children; // (node << 16 | unit) -> node
    std::vector<int> m_byDepth;                        // nodes in breadth-first order
    std::vector<int> m_needleOf;                       // per given needle: its distinct needle; -1: empty
    std::vector<int> m_endOf;                          // per distinct needle: the node where it ends
    std::vector<bool> m_hasBorder;                     // per distinct needle
};

} // namespace blogpost
