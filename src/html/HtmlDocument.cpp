/*
 * Owns a parsed page and answers searches over it by running the shared search functions from
 * gumbo's document node. A walk leaves out its own scope, so starting there rather than at the
 * root element lets the root itself be found. Each result is wrapped in a handle that shares
 * m_doc, which keeps the tree alive after this object is gone.
 */
#include "html/HtmlDocument.h"

#include "html/GumboTree.h"
#include "html/Search.h"

namespace html {

using namespace detail;

HtmlDocument::HtmlDocument(const QByteArray &utf8) : m_doc(std::make_shared<const DocumentData>(utf8)) {}

HtmlDocument::HtmlDocument(const QString &text) : HtmlDocument(text.toUtf8()) {}

// Reads up to the first NUL byte; pass a QByteArray for data that may contain one.
HtmlDocument::HtmlDocument(const char *utf8) : HtmlDocument(QByteArray(utf8)) {}

Element HtmlDocument::root() const
{
    const GumboNode *r = m_doc->output ? m_doc->output->root : nullptr;
    // Without a root element the result is a null Element, on which further lookups stay harmless.
    return isElement(r) ? Element(r, m_doc) : Element();
}

Element HtmlDocument::find(const QString &tag, const QString &classText) const
{
    const GumboNode *found = findFirstByTagAndClass(m_doc->documentNode(), tag, classText);
    return found ? Element(found, m_doc) : Element();
}

QList<Element> HtmlDocument::findAll(const QString &tag, const QString &classText) const
{
    QList<Element> out;
    for (const GumboNode *n : findAllByTagAndClass(m_doc->documentNode(), tag, classText))
        out.append(Element(n, m_doc));
    return out;
}

QList<Element::Found> HtmlDocument::findEach(const QList<FindPattern> &patterns) const
{
    return Element::findEachIn(m_doc->documentNode(), m_doc, patterns);
}

Element HtmlDocument::selectOne(const Selector &selector) const
{
    const GumboNode *found = selectFirstIn(m_doc->documentNode(), *selector.m_data);
    return found ? Element(found, m_doc) : Element();
}

QList<Element> HtmlDocument::select(const Selector &selector) const
{
    QList<Element> out;
    for (const GumboNode *n : selectAllIn(m_doc->documentNode(), *selector.m_data))
        out.append(Element(n, m_doc));
    return out;
}

QList<Node> HtmlDocument::nodes() const
{
    QList<Node> out;
    const GumboNode *doc = m_doc->documentNode();
    if (!doc)
        return out;
    TreeWalk walk(doc);
    while (const GumboNode *n = walk.next())
        out.append(Node(n, m_doc));
    return out;
}

} // namespace html
