/*
 * Wraps raw Gumbo tree nodes in the handles Node and Element. A handle pairs a node pointer with a
 * shared pointer to the document data and passes that pointer on to the handles made from it, so
 * the data lives as long as any of them. Searching, matching and text gathering are left to the
 * detail helpers; the methods here prepare the arguments and turn the nodes found back into
 * handles.
 */
#include "html/Element.h"

#include "html/GumboTree.h"
#include "html/Search.h"
#include "html/SelectorData.h"

#include <cstring>

namespace html {

using namespace detail;

// ---- Node ----

Node::Kind Node::kind() const
{
    if (!m_node)
        return Kind::Null;
    switch (m_node->type) {
    // A template counts as an element, as its node carries a tag and attributes like one.
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE:
        return Kind::Element;
    case GUMBO_NODE_TEXT:
    case GUMBO_NODE_WHITESPACE:
    case GUMBO_NODE_CDATA:
        return Kind::Text;
    case GUMBO_NODE_COMMENT:
        return Kind::Comment;
    // The document node lands here: it is neither element, text nor comment, so it is reported as
    // Null though m_node is set.
    default:
        return Kind::Null;
    }
}

Element Node::toElement() const
{
    return isElement() ? Element(m_node, m_doc) : Element();
}

QString Node::data() const
{
    const Kind k = kind();
    // v is a union whose text member holds only for text and comment nodes, so the kind is tested
    // before it is read; this also covers a null node.
    if ((k == Kind::Text || k == Kind::Comment) && m_node->v.text.text) {
        const char *t = m_node->v.text.text;
        return toQString(t, std::strlen(t));
    }
    return QString();
}

Element Node::parent() const
{
    const GumboNode *p = parentElement(m_node);
    return p ? Element(p, m_doc) : Element();
}

// ---- Element ----

Element::Element(const GumboNode *node, std::shared_ptr<const DocumentData> doc)
    : m_node(node), m_doc(std::move(doc))
{
}

QString Element::tagName() const
{
    return m_node ? toQString(tagNameOf(m_node)) : QString();
}

bool Element::hasAttribute(const QString &name) const
{
    // HTML parsing stores attribute names in lower case, so the name is lowered before the lookup
    // and "CNT" finds cnt.
    const std::string lower = toLowerAscii(name.toStdString());
    return findAttribute(m_node, lower) != nullptr;
}

QString Element::attribute(const QString &name) const
{
    const std::string lower = toLowerAscii(name.toStdString());
    const GumboAttribute *attr = findAttribute(m_node, lower);
    // Missing and valueless attributes both give a null string; hasAttribute tells an absent one
    // apart.
    if (!attr || !attr->value)
        return QString();
    return toQString(attr->value, std::strlen(attr->value));
}

QStringList Element::classes() const
{
    QStringList out;
    const GumboAttribute *attr = findAttribute(m_node, "class");
    if (!attr || !attr->value)
        return out;
    for (std::string_view token : splitClassTokens(attr->value))
        out.append(toQString(token.data(), token.size()));
    return out;
}

bool Element::hasClass(const QString &classText) const
{
    const ClassMatcher matcher(classText);
    // A class text that would match any element names no class, so the answer is false rather than
    // true for everything.
    return m_node && !matcher.matchesAny() && matcher.matches(m_node);
}

Element Element::parent() const
{
    const GumboNode *p = parentElement(m_node);
    return p ? Element(p, m_doc) : Element();
}

QList<Element> Element::children() const
{
    QList<Element> out;
    const GumboVector *children = childrenOf(m_node);
    if (!children)
        return out;
    for (unsigned i = 0; i < children->length; ++i) {
        const auto *child = static_cast<const GumboNode *>(children->data[i]);
        // Text and comments between tags are passed over; childNodes keeps them.
        if (isElement(child))
            out.append(Element(child, m_doc));
    }
    return out;
}

QList<Node> Element::childNodes() const
{
    QList<Node> out;
    const GumboVector *children = childrenOf(m_node);
    if (!children)
        return out;
    for (unsigned i = 0; i < children->length; ++i)
        out.append(Node(static_cast<const GumboNode *>(children->data[i]), m_doc));
    return out;
}

QList<Node> Element::descendantNodes() const
{
    QList<Node> out;
    if (!m_node)
        return out;
    // The walk keeps its own position and returns null at the end, so no recursion is needed here.
    TreeWalk walk(m_node);
    while (const GumboNode *n = walk.next())
        out.append(Node(n, m_doc));
    return out;
}

QString Element::text() const
{
    return m_node ? toQString(elementText(m_node)) : QString();
}

Element Element::find(const QString &tag, const QString &classText) const
{
    const GumboNode *found = findFirstByTagAndClass(m_node, tag, classText);
    return found ? Element(found, m_doc) : Element();
}

QList<Element> Element::findAll(const QString &tag, const QString &classText) const
{
    QList<Element> out;
    for (const GumboNode *n : findAllByTagAndClass(m_node, tag, classText))
        out.append(Element(n, m_doc));
    return out;
}

QList<Element::Found> Element::findEach(const QList<FindPattern> &patterns) const
{
    return findEachIn(m_node, m_doc, patterns);
}

QList<Element::Found> Element::findEachIn(const GumboInternalNode *scope,
                                          const std::shared_ptr<const detail::DocumentData> &doc,
                                          const QList<FindPattern> &patterns)
{
    QList<Found> out;
    // Entries are appended in the order received, even those with no nodes: a caller that picks
    // results by the index of their pattern, as readPostPage does, would be misled if a skipped
    // entry shifted the later ones.
    for (const FoundNodes &nodes : findEachByTagAndClass(scope, patterns)) {
        Found found;
        for (const GumboNode *n : nodes.nodes)
            found.elements.append(Element(n, doc));
        found.text = toQString(nodes.text);
        out.append(found);
    }
    return out;
}

Element Element::selectOne(const Selector &selector) const
{
    const GumboNode *found = selectFirstIn(m_node, *selector.m_data);
    return found ? Element(found, m_doc) : Element();
}

QList<Element> Element::select(const Selector &selector) const
{
    QList<Element> out;
    for (const GumboNode *n : selectAllIn(m_node, *selector.m_data))
        out.append(Element(n, m_doc));
    return out;
}

bool Element::matches(const Selector &selector) const
{
    // Tests this element itself, while select and selectOne search from it; a null element gives
    // false.
    return m_node && selector.m_data->matches(m_node);
}

} // namespace html
