#pragma once

#include "html/Selector.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

struct GumboInternalNode;

namespace html {

namespace detail {
struct DocumentData;
}

class Element;

// A search by name and classes, as Element::find takes them, one of several answered by one walk
// (findEach).
struct FindPattern
{
    QString tag;
    QString classText;
    // Only the first match is wanted.
    bool firstOnly = false;
    // Only matches below the first match of the pattern at this index of the list (a firstOnly
    // pattern) count; -1: matches anywhere.
    int within = -1;
    // With firstOnly: the first match's text, as text() gives it, is read in the same walk.
    bool withText = false;
};

// A node of the parsed tree: an element, a text (text, white-space-only text
// and CDATA alike) or a comment. A null Node refers to nothing. A Node keeps
// its document alive.
class Node
{
public:
    enum class Kind { Null, Element, Text, Comment };

    Node() = default;

    Kind kind() const;
    bool isNull() const { return m_node == nullptr; }
    bool isElement() const { return kind() == Kind::Element; }
    bool isText() const { return kind() == Kind::Text; }
    bool isComment() const { return kind() == Kind::Comment; }

    // The element, or a null Element for other kinds.
    Element toElement() const;
    // Text: the text with character references decoded. Comment: the text
    // between "<!--" and "-->". Element and null: empty.
    QString data() const;
    // The parent element; null for the root element and for a null Node.
    Element parent() const;

    bool operator==(const Node &other) const { return m_node == other.m_node; }
    bool operator!=(const Node &other) const { return m_node != other.m_node; }

private:
    friend class Element;
    friend class HtmlDocument;
    Node(const GumboInternalNode *node, std::shared_ptr<const detail::DocumentData> doc)
        : m_node(node), m_doc(std::move(doc))
    {
    }

    const GumboInternalNode *m_node = nullptr;
    std::shared_ptr<const detail::DocumentData> m_doc;
};

// A handle on one element of a parsed page, or a null handle (isNull, false in
// a boolean context). Every query on a null handle gives an empty or null
// result, so lookups can be chained without checks. An Element keeps its
// document alive; copying one is cheap.
class Element
{
public:
    Element() = default;

    bool isNull() const { return m_node == nullptr; }
    explicit operator bool() const { return m_node != nullptr; }

    // The name in lower case ("div"); an element the parser does not know
    // ("visitorcnt", "total") by its own name as written, lower-cased.
    QString tagName() const;

    // Attribute names are compared in lower case.
    bool hasAttribute(const QString &name) const;
    // The value with character references decoded; empty when the attribute is absent.
    QString attribute(const QString &name) const;
    QString id() const { return attribute(QStringLiteral("id")); }
    // The classes of the class attribute, split at ASCII white space, in order.
    QStringList classes() const;
    // One class ("title_link"): the class attribute lists it. A class text with
    // a blank inside ("se_publishDate pcol2"): the class attribute lists exactly
    // these classes in this order. An empty text: false.
    bool hasClass(const QString &classText) const;

    Element parent() const;
    // Child elements, in order (text and comments left out).
    QList<Element> children() const;
    // Child nodes of every kind, in order.
    QList<Node> childNodes() const;
    // Every node below this element, in document order (pre-order), the
    // element itself not included.
    QList<Node> descendantNodes() const;

    // All text of the element and its descendants in document order, joined
    // without separators, character references decoded; comments and the
    // contents of script, style, template, rt and rp elements left out.
    // White-space-only text is text.
    QString text() const;

    // The first / every descendant (the element itself not included), in
    // document order, whose name is `tag` ("" or "*": any) and whose classes
    // match `classText` as hasClass does ("" : no class condition).
    Element find(const QString &tag, const QString &classText = QString()) const;
    QList<Element> findAll(const QString &tag, const QString &classText = QString()) const;
    // For each pattern, what findAll (or find, with firstOnly) gives, and the text it asks for,
    // all from one walk below the element: on a large page each walk costs a good share of the
    // parse.
    struct Found
    {
        QList<Element> elements;
        QString text;
    };
    QList<Found> findEach(const QList<FindPattern> &patterns) const;

    // The first / every descendant matching the selector, in document order.
    // The text forms compile the selector on each call and throw SelectorError.
    Element selectOne(const Selector &selector) const;
    QList<Element> select(const Selector &selector) const;
    Element selectOne(const QString &selector) const { return selectOne(Selector(selector)); }
    QList<Element> select(const QString &selector) const { return select(Selector(selector)); }

    // Does this element itself match the selector?
    bool matches(const Selector &selector) const;

    bool operator==(const Element &other) const { return m_node == other.m_node; }
    bool operator!=(const Element &other) const { return m_node != other.m_node; }

private:
    friend class Node;
    friend class HtmlDocument;
    Element(const GumboInternalNode *node, std::shared_ptr<const detail::DocumentData> doc);
    static QList<Found> findEachIn(const GumboInternalNode *scope,
                                            const std::shared_ptr<const detail::DocumentData> &doc,
                                            const QList<FindPattern> &patterns);

    const GumboInternalNode *m_node = nullptr;
    std::shared_ptr<const detail::DocumentData> m_doc;
};

} // namespace html
