// The bounded gumbo against gumbo as released: whenever the bounded parse reached none of its
// bounds, the two trees are the same node for node (types, tags, attributes, texts, source
// positions, flags); whatever the input, no element of the bounded tree lies deeper than the
// depth bound and every node is where its parent's list says. A parse that is not linear in the
// bytes shows as a libFuzzer timeout.

#include "FuzzSupport.h"

#include "html/GumboTree.h"

#include <gumbo.h>
#include <gumbo_pristine.h>

#include <cstring>
#include <utility>
#include <vector>

namespace {

bool sameText(const char *a, const char *b)
{
    return (a == nullptr) == (b == nullptr) && (a == nullptr || std::strcmp(a, b) == 0);
}

bool samePiece(const GumboStringPiece &a, const GumboStringPiece &b)
{
    return a.data == b.data && a.length == b.length;
}

bool samePosition(const GumboSourcePosition &a, const GumboSourcePosition &b)
{
    return a.line == b.line && a.column == b.column && a.offset == b.offset;
}

bool sameAttributes(const GumboVector &a, const GumboVector &b)
{
    if (a.length != b.length)
        return false;
    for (unsigned i = 0; i < a.length; ++i) {
        const auto *x = static_cast<const GumboAttribute *>(a.data[i]);
        const auto *y = static_cast<const GumboAttribute *>(b.data[i]);
        if (x->attr_namespace != y->attr_namespace || !sameText(x->name, y->name) ||
            !sameText(x->value, y->value) || !samePiece(x->original_name, y->original_name) ||
            !samePiece(x->original_value, y->original_value) || !samePosition(x->name_start, y->name_start) ||
            !samePosition(x->name_end, y->name_end) || !samePosition(x->value_start, y->value_start) ||
            !samePosition(x->value_end, y->value_end))
            return false;
    }
    return true;
}

// One node against the other, children not included.
bool sameNode(const GumboNode *a, const GumboNode *b)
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
               samePiece(x.original_tag, y.original_tag) &&
               samePiece(x.original_end_tag, y.original_end_tag) && samePosition(x.start_pos, y.start_pos) &&
               samePosition(x.end_pos, y.end_pos) && sameAttributes(x.attributes, y.attributes);
    }
    default:
        return sameText(a->v.text.text, b->v.text.text) &&
               samePiece(a->v.text.original_text, b->v.text.original_text) &&
               samePosition(a->v.text.start_pos, b->v.text.start_pos);
    }
}

// Compares the trees (when `reference` is given) and checks the bounded one's shape; returns the
// depth of its deepest element (html at 1).
int walk(const GumboNode *bounded, const GumboNode *reference)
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
            fuzz::check(sameNode(node, other), "the trees differ where no bound was reached");
        const GumboVector *children = html::detail::childrenOf(node);
        const GumboVector *otherChildren = other ? html::detail::childrenOf(other) : nullptr;
        if (!children)
            continue;
        if (other)
            fuzz::check(otherChildren && otherChildren->length == children->length,
                        "the trees differ in their children where no bound was reached");
        for (unsigned i = 0; i < children->length; ++i) {
            const auto *child = static_cast<const GumboNode *>(children->data[i]);
            fuzz::check(child->parent == node && child->index_within_parent == i,
                        "a node is not where its parent's list says");
            pending.emplace_back(child,
                                 other ? static_cast<const GumboNode *>(otherChildren->data[i]) : nullptr);
            depths.push_back(html::detail::isElement(child) ? depth + 1 : depth);
        }
    }
    return deepest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *bytes = reinterpret_cast<const char *>(data);
    html::detail::GumboBlocks boundedBlocks;
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    boundedBlocks.install(options);
    const GumboOutput *bounded = gumbo_parse_with_options(&options, bytes, size);

    const bool reachedBound = gumbo_bounds_applied(bounded) != 0;
    const GumboOutput *reference = nullptr;
    html::detail::GumboBlocks referenceBlocks;
    if (!reachedBound) {
        GumboOptions pristine = gumbo_pristine_kGumboDefaultOptions;
        pristine.max_errors = 0;
        referenceBlocks.install(pristine);
        reference = gumbo_pristine_gumbo_parse_with_options(&pristine, bytes, size);
    }
    const int deepest = walk(bounded->document, reference ? reference->document : nullptr);
    fuzz::check(deepest <= GUMBO_MAX_TREE_DEPTH, "an element lies deeper than the depth bound");
    fuzz::check(html::detail::isElement(bounded->root), "the bounded tree has no root element");
    return 0;
}
