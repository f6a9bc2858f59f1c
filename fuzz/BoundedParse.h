#pragma once

// The bounded gumbo against the reference, gumbo as released with only the stack-safety patch
// (third_party/gumbo), on the options the page readers parse with:
// - whenever the bounded parse reached none of its bounds, the two trees are the same node for
//   node (types, tags, attributes, texts, source positions, flags), and so is their text;
// - when it reached one, no text of the input is lost: the text of every reference node is read
//   from the same bytes by the bounded parse (order and grouping may differ: a forgotten element
//   no longer holds what follows it), up to the first text the bounded parse read in another
//   tokenizer context (raw text, RCDATA, foreign content) than the reference, after which the
//   two read different tokens;
// - whatever the input, no element of the bounded tree lies deeper than the depth bound and
//   every node is where its parent's list says;
// - every piece of source text either tree hands out (original_tag, original_end_tag,
//   original_text, original_name, original_value) is read byte by byte, and one that starts in
//   the input ends within it;
// - both parse with gumbo's own allocator and are freed by gumbo, so that what the parser drops
//   without freeing (an ignored token, say) shows as a leak.
// A parse that is not linear in the bytes shows as a libFuzzer timeout; with gumbo's assertions
// on (the fuzz build), a parser that loses track of its stack fails one.

#include "FuzzSupport.h"

#include "html/GumboTree.h"

#include <gumbo.h>
#include <gumbo_pristine.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fuzz {

namespace bounded {

// The reference's time grows with the square of the nesting; past this size the inputs that
// reached a bound are not parsed a second time for the text check.
constexpr size_t kReferenceBytesAtBound = 8 * 1024;

inline bool sameText(const char *a, const char *b)
{
    return (a == nullptr) == (b == nullptr) && (a == nullptr || std::strcmp(a, b) == 0);
}

// Pieces of the input are the same piece; pieces of text the parser makes up (the label and
// attributes of an isindex) lie in each copy's own constants and are compared by their text.
inline bool samePiece(const GumboStringPiece &a, const GumboStringPiece &b, std::string_view input)
{
    const auto inInput = [&](const GumboStringPiece &piece) {
        return piece.data >= input.data() && piece.data <= input.data() + input.size();
    };
    if (a.length != b.length)
        return false;
    if (inInput(a) || inInput(b))
        return a.data == b.data;
    return a.length == 0 || std::memcmp(a.data, b.data, a.length) == 0;
}

inline bool samePosition(const GumboSourcePosition &a, const GumboSourcePosition &b)
{
    return a.line == b.line && a.column == b.column && a.offset == b.offset;
}

inline bool sameAttributes(const GumboVector &a, const GumboVector &b, std::string_view input)
{
    if (a.length != b.length)
        return false;
    for (unsigned i = 0; i < a.length; ++i) {
        const auto *x = static_cast<const GumboAttribute *>(a.data[i]);
        const auto *y = static_cast<const GumboAttribute *>(b.data[i]);
        if (x->attr_namespace != y->attr_namespace || !sameText(x->name, y->name) ||
            !sameText(x->value, y->value) || !samePiece(x->original_name, y->original_name, input) ||
            !samePiece(x->original_value, y->original_value, input) ||
            !samePosition(x->name_start, y->name_start) || !samePosition(x->name_end, y->name_end) ||
            !samePosition(x->value_start, y->value_start) || !samePosition(x->value_end, y->value_end))
            return false;
    }
    return true;
}

// One node against the other, children not included.
inline bool sameNode(const GumboNode *a, const GumboNode *b, std::string_view input)
{
    if (a->type != b->type || a->parse_flags != b->parse_flags ||
        a->index_within_parent != b->index_within_parent)
        return false;
    switch (a->type) {
    case GUMBO_NODE_DOCUMENT: {
        const GumboDocument &x = a->v.document;
        const GumboDocument &y = b->v.document;
        return x.has_doctype == y.has_doctype && sameText(x.name, y.name) &&
               sameText(x.public_identifier, y.public_identifier) &&
               sameText(x.system_identifier, y.system_identifier) &&
               x.doc_type_quirks_mode == y.doc_type_quirks_mode;
    }
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE: {
        const GumboElement &x = a->v.element;
        const GumboElement &y = b->v.element;
        return x.tag == y.tag && x.tag_namespace == y.tag_namespace &&
               samePiece(x.original_tag, y.original_tag, input) &&
               samePiece(x.original_end_tag, y.original_end_tag, input) &&
               samePosition(x.start_pos, y.start_pos) && samePosition(x.end_pos, y.end_pos) &&
               sameAttributes(x.attributes, y.attributes, input);
    }
    default:
        return sameText(a->v.text.text, b->v.text.text) &&
               samePiece(a->v.text.original_text, b->v.text.original_text, input) &&
               samePosition(a->v.text.start_pos, b->v.text.start_pos);
    }
}

// Compares the trees (when `reference` is given) and checks the bounded one's shape; returns the
// depth of its deepest element (html at 1).
inline int walk(const GumboNode *bounded, const GumboNode *reference, std::string_view input)
{
    int deepest = 0;
    std::vector<std::pair<const GumboNode *, const GumboNode *>> pending{{bounded, reference}};
    std::vector<int> depths{0};
    while (!pending.empty()) {
        const auto [node, other] = pending.back();
        const int depth = depths.back();
        pending.pop_back();
        depths.pop_back();
        deepest = std::max(deepest, depth);
        if (other)
            check(sameNode(node, other, input), "the trees differ where no bound was reached");
        const GumboVector *children = html::detail::childrenOf(node);
        const GumboVector *otherChildren = other ? html::detail::childrenOf(other) : nullptr;
        if (!children)
            continue;
        if (other)
            check(otherChildren && otherChildren->length == children->length,
                  "the trees differ in their children where no bound was reached");
        for (unsigned i = 0; i < children->length; ++i) {
            const auto *child = static_cast<const GumboNode *>(children->data[i]);
            check(child->parent == node && child->index_within_parent == i,
                  "a node is not where its parent's list says");
            pending.emplace_back(child,
                                 other ? static_cast<const GumboNode *>(otherChildren->data[i]) : nullptr);
            depths.push_back(html::detail::isElement(child) ? depth + 1 : depth);
        }
    }
    return deepest;
}

// Reads every byte of a piece of source text (AddressSanitizer sees a piece that runs past its
// memory); a piece that starts in the input must end within it. Pieces the parser makes up (an
// isindex's label) lie in its own constants.
inline void checkPiece(const GumboStringPiece &piece, std::string_view input)
{
    if (piece.length == 0)
        return;
    const bool startsInInput = piece.data >= input.data() && piece.data <= input.data() + input.size();
    check(!startsInInput || piece.length <= size_t(input.data() + input.size() - piece.data),
          "a piece of source text runs past the input");
    volatile unsigned char sum = 0;
    for (size_t i = 0; i < piece.length; ++i)
        sum = static_cast<unsigned char>(sum + static_cast<unsigned char>(piece.data[i]));
}

inline void checkPieces(const GumboOutput *output, std::string_view input)
{
    html::detail::TreeWalk walk(output->document);
    while (const GumboNode *node = walk.next()) {
        if (html::detail::isElement(node)) {
            const GumboElement &element = node->v.element;
            checkPiece(element.original_tag, input);
            checkPiece(element.original_end_tag, input);
            for (unsigned i = 0; i < element.attributes.length; ++i) {
                const auto *attribute = static_cast<const GumboAttribute *>(element.attributes.data[i]);
                checkPiece(attribute->original_name, input);
                checkPiece(attribute->original_value, input);
            }
        } else {
            checkPiece(node->v.text.original_text, input);
        }
    }
}

// A parse freed by the parser that made it, with gumbo's own allocator.
class OwnedParse
{
public:
    using Parse = GumboOutput *(*)(const GumboOptions *, const char *, size_t);
    using Destroy = void (*)(const GumboOptions *, GumboOutput *);

    OwnedParse(const GumboOptions &defaults, Parse parse, Destroy destroy, std::string_view input)
        : m_options(defaults), m_destroy(destroy)
    {
        // Parse errors are never read, as in the page readers.
        m_options.max_errors = 0;
        m_output = parse(&m_options, input.data(), input.size());
    }
    ~OwnedParse() { m_destroy(&m_options, m_output); }
    OwnedParse(const OwnedParse &) = delete;
    OwnedParse &operator=(const OwnedParse &) = delete;

    const GumboOutput *get() const { return m_output; }

private:
    GumboOptions m_options;
    Destroy m_destroy;
    GumboOutput *m_output;
};

// The texts of the tree's text nodes (white space and CDATA included), in document order.
inline std::string textOf(const GumboOutput *output)
{
    std::string text;
    html::detail::TreeWalk walk(output->document);
    while (const GumboNode *node = walk.next()) {
        if (html::detail::isText(node))
            text += node->v.text.text;
    }
    return text;
}

// How the tokenizer read a text: the element holding it decides (the tree builder switches the
// tokenizer for raw text and RCDATA elements; CDATA sections and NUL characters are read one
// way in foreign content and another in HTML).
enum class TokenizerContext { Data, RawText, Rcdata, Plaintext, Foreign };

inline TokenizerContext contextOf(const GumboNode *text)
{
    const GumboNode *parent = text->parent;
    if (!parent || !html::detail::isElement(parent))
        return TokenizerContext::Data;
    const GumboElement &element = parent->v.element;
    if (element.tag_namespace != GUMBO_NAMESPACE_HTML)
        return TokenizerContext::Foreign;
    switch (element.tag) {
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_XMP:
    case GUMBO_TAG_IFRAME:
    case GUMBO_TAG_NOEMBED:
    case GUMBO_TAG_NOFRAMES:
        return TokenizerContext::RawText;
    case GUMBO_TAG_TITLE:
    case GUMBO_TAG_TEXTAREA:
        return TokenizerContext::Rcdata;
    case GUMBO_TAG_PLAINTEXT:
        return TokenizerContext::Plaintext;
    default:
        return TokenizerContext::Data;
    }
}

// A text node with its source: the bytes of the input from its first character up to the token
// that ended it (tags ignored between its characters included).
struct SourcedText
{
    size_t from;
    size_t to;
    std::string_view text;
    TokenizerContext context;
};

// The tree's text nodes whose source lies in the input, in the input's order.
inline std::vector<SourcedText> sourcedTexts(const GumboOutput *output, std::string_view input)
{
    std::vector<SourcedText> texts;
    html::detail::TreeWalk walk(output->document);
    while (const GumboNode *node = walk.next()) {
        if (!html::detail::isText(node))
            continue;
        const GumboStringPiece &source = node->v.text.original_text;
        if (source.data < input.data() || source.data + source.length > input.data() + input.size())
            continue;
        const size_t from = size_t(source.data - input.data());
        texts.push_back({from, from + source.length, node->v.text.text, contextOf(node)});
    }
    std::stable_sort(texts.begin(), texts.end(),
                     [](const SourcedText &a, const SourcedText &b) { return a.from < b.from; });
    return texts;
}

// Whether `text` is `within` with characters left out.
inline bool isSubsequence(std::string_view text, std::string_view within)
{
    size_t at = 0;
    for (const char c : text) {
        at = within.find(c, at);
        if (at == std::string_view::npos)
            return false;
        ++at;
    }
    return true;
}

// Whether the bounded tree read some of the bytes in [from, to) as a tag of one of its elements
// or as a comment.
inline bool readAsMarkup(const GumboOutput *bounded, std::string_view input, size_t from, size_t to)
{
    const auto overlaps = [&](const GumboStringPiece &piece) {
        if (piece.length == 0 || piece.data < input.data() || piece.data >= input.data() + input.size())
            return false;
        const size_t start = size_t(piece.data - input.data());
        return start < to && start + piece.length > from;
    };
    html::detail::TreeWalk walk(bounded->document);
    while (const GumboNode *node = walk.next()) {
        if (html::detail::isElement(node)) {
            if (overlaps(node->v.element.original_tag) || overlaps(node->v.element.original_end_tag))
                return true;
        } else if (node->type == GUMBO_NODE_COMMENT && overlaps(node->v.text.original_text)) {
            return true;
        }
    }
    return false;
}

// A bound changes what the text after it belongs to: an element it forgot no longer holds that
// text (which may then come before text a browser puts first, or no longer be one node with the
// text before it), and no longer tells the tokenizer how to read it (a title inside MathML reads
// its markup as tags, a title outside as text; a script inside SVG reads tags where an HTML
// script reads text). What the bound must keep is the text itself: the text of each reference
// node is found, in order, in the text the bounded tree read from the same bytes (which may hold
// more). Where it is not, the bounded tree must have read those bytes in another tokenizer
// context than the reference did (as markup, or as text of another kind of element): up to the
// first such place, text the reference read as data is never missing.
inline void checkTextKept(const GumboOutput *bounded, const GumboOutput *reference, std::string_view input)
{
    const std::vector<SourcedText> kept = sourcedTexts(bounded, input);
    for (const SourcedText &node : sourcedTexts(reference, input)) {
        // The bounded nodes from the same bytes: those starting within them and the one before.
        auto first = std::lower_bound(kept.begin(), kept.end(), node.from,
                                      [](const SourcedText &k, size_t from) { return k.from < from; });
        if (first != kept.begin() && std::prev(first)->to > node.from)
            --first;
        std::string read;
        bool otherContext = false;
        for (auto k = first; k != kept.end() && k->from < std::max(node.to, node.from + 1); ++k) {
            read += k->text;
            otherContext = otherContext || k->context != node.context;
        }
        if (isSubsequence(node.text, read))
            continue;
        check(node.context != TokenizerContext::Data &&
                  (otherContext || read.empty() || readAsMarkup(bounded, input, node.from, node.to)),
              "a bound lost text of the input");
        // From here the two tokenizers read different tokens, and stay apart until they happen to
        // agree again: a tag one of them opens here can run over text the other reads as data
        // later (an attribute value left open swallows the rest of the page). The rest of the
        // input is not compared.
        return;
    }
}

} // namespace bounded

inline void checkBoundedParse(const char *bytes, size_t size)
{
    const std::string_view input(bytes, size);
    const bounded::OwnedParse bounded(kGumboDefaultOptions, &gumbo_parse_with_options, &gumbo_destroy_output,
                                      input);
    const GumboOutput *boundedTree = bounded.get();
    const bool reachedBound = gumbo_bounds_applied(boundedTree) != 0;
    std::optional<bounded::OwnedParse> referenceParse;
    if (!reachedBound || size <= bounded::kReferenceBytesAtBound)
        referenceParse.emplace(gumbo_pristine_kGumboDefaultOptions, &gumbo_pristine_gumbo_parse_with_options,
                               &gumbo_pristine_gumbo_destroy_output, input);
    const GumboOutput *reference = referenceParse ? referenceParse->get() : nullptr;

    const int deepest =
        bounded::walk(boundedTree->document, reference && !reachedBound ? reference->document : nullptr, input);
    check(deepest <= GUMBO_MAX_TREE_DEPTH, "an element lies deeper than the depth bound");
    check(html::detail::isElement(boundedTree->root), "the bounded tree has no root element");
    bounded::checkPieces(boundedTree, input);
    if (!reference)
        return;
    bounded::checkPieces(reference, input);
    if (reachedBound)
        bounded::checkTextKept(boundedTree, reference, input);
    else
        check(bounded::textOf(boundedTree) == bounded::textOf(reference),
              "the trees' texts differ where no bound was reached");
}

} // namespace fuzz
