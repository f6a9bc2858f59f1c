#pragma once

// Internal helpers over the gumbo tree, shared by HtmlDocument, Element and
// Selector. Not part of the public interface of the html library.

#include <QByteArray>
#include <QString>

#include <gumbo.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace html::detail {

// Every block gumbo allocates for one parse, on one list, so the whole tree is freed in one
// pass whatever its shape (gumbo's own gumbo_destroy_output recurses once per level).
class GumboBlocks
{
public:
    GumboBlocks();
    ~GumboBlocks();
    GumboBlocks(const GumboBlocks &) = delete;
    GumboBlocks &operator=(const GumboBlocks &) = delete;

    // Options that make gumbo allocate and free through this list.
    void install(GumboOptions &options);

    struct alignas(alignof(std::max_align_t)) Block
    {
        Block *prev;
        Block *next;
    };

private:
    Block m_head;
};

// The parse result and the bytes it points into; shared by every handle.
struct DocumentData
{
    QByteArray buffer;
    GumboBlocks blocks;
    GumboOutput *output = nullptr;

    // Throws DocumentRefused (HtmlDocument.h) for bytes beyond the page bounds.
    explicit DocumentData(const QByteArray &utf8);
    DocumentData(const DocumentData &) = delete;
    DocumentData &operator=(const DocumentData &) = delete;

    const GumboNode *documentNode() const { return output ? output->document : nullptr; }
};

inline bool isElement(const GumboNode *node)
{
    return node && (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE);
}

// A text node of any kind (text, white space, CDATA) that carries text.
inline bool isText(const GumboNode *node)
{
    return node &&
           (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE ||
            node->type == GUMBO_NODE_CDATA) &&
           node->v.text.text;
}

// Children of an element or of the document node.
inline const GumboVector *childrenOf(const GumboNode *node)
{
    if (!node)
        return nullptr;
    if (isElement(node))
        return &node->v.element.children;
    if (node->type == GUMBO_NODE_DOCUMENT)
        return &node->v.document.children;
    return nullptr;
}

inline const GumboNode *parentElement(const GumboNode *node)
{
    const GumboNode *p = node ? node->parent : nullptr;
    return isElement(p) ? p : nullptr;
}

// A walk over the nodes below a scope (an element or the document node, the scope itself
// excluded) in document order (pre-order). It keeps the position in each child list on a stack,
// so a step reads only the list it is in; on a large page the walk is bound by memory reads.
class TreeWalk
{
public:
    explicit TreeWalk(const GumboNode *scope);

    // The next node, or nullptr at the end. With skipBelow, the nodes below the node returned
    // last are left out.
    const GumboNode *next(bool skipBelow = false);
    // How deep the node returned last lies below the scope: 1 for a child of the scope.
    std::size_t depth() const { return m_stack.size(); }

private:
    struct Position
    {
        const GumboVector *list;
        unsigned index;
    };
    std::vector<Position> m_stack;
    const GumboNode *m_last = nullptr;
};

// The element's name as written in the source, without "<" and attributes,
// for elements gumbo does not know (its tag enum is GUMBO_TAG_UNKNOWN).
std::string_view originalTagName(const GumboNode *element);

// Lower-case (ASCII) name of an element; unknown elements by their original name.
std::string tagNameOf(const GumboNode *element);

// Matches an element by lower-cased name; "" or "*" matches every element.
class TagMatcher
{
public:
    TagMatcher() = default;
    explicit TagMatcher(std::string_view name);
    bool matches(const GumboNode *element) const;
    bool matchesAny() const { return m_any; }

private:
    bool m_any = true;
    GumboTag m_tag = GUMBO_TAG_UNKNOWN;
    std::string m_unknownName; // lower case, for tags gumbo does not know
};

// Splits at ASCII white space (blank, tab, LF, FF, CR), the separators of a class attribute.
std::vector<std::string_view> splitClassTokens(std::string_view text);

// Class text as the finders take it: one class matches an element that lists
// it among its classes; two or more (blank-separated) match only an element
// whose class list is exactly these classes in this order; empty matches every element.
class ClassMatcher
{
public:
    ClassMatcher() = default;
    explicit ClassMatcher(const QString &classText);
    bool matches(const GumboNode *element) const;
    bool matchesAny() const { return m_tokens.empty(); }

private:
    std::vector<std::string> m_tokens;
};

// True when the element's class attribute lists `token`.
bool hasClassToken(const GumboNode *element, std::string_view token);

const GumboAttribute *findAttribute(const GumboNode *element, std::string_view lowerName);

std::string toLowerAscii(std::string_view s);

// Text of an element: all text below it in document order, comments and the
// contents of script, style, template, rt and rp left out. UTF-8.
std::string elementText(const GumboNode *element);
// Is the text below this node left out of its ancestors' text?
bool excludedFromText(const GumboNode *node);

QString toQString(const char *utf8, std::size_t size);
inline QString toQString(const std::string &utf8)
{
    return toQString(utf8.data(), utf8.size());
}

} // namespace html::detail
