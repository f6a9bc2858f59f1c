#pragma once

#include "html/Element.h"
#include "html/Selector.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <stdexcept>

namespace html {

// Real pages are a few hundred kilobytes; a page larger than this is refused before parsing.
constexpr qsizetype kMaxDocumentBytes = 8 * 1024 * 1024;
// No element lies deeper than this (html at depth 1), as browsers read pages: content nested
// deeper is attached at this depth, its text kept in order. Nesting never refuses a page.
constexpr int kMaxNestingDepth = 512;

// A page refused before parsing, for being larger than kMaxDocumentBytes; callers treat it like a
// page they could not read.
class DocumentRefused : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A page parsed with gumbo, the HTML5 tree builder browsers follow: lenient on
// broken or truncated markup (never an error), with character references
// decoded. XML replies are read the same way (their unknown elements keep
// their names). Parsing takes UTF-8; bytes that are not UTF-8 read as U+FFFD.
// The document is immutable once parsed; Elements taken from it stay valid
// after the HtmlDocument itself is gone. Safe to read from several threads.
class HtmlDocument
{
public:
    // Throws DocumentRefused for a page larger than kMaxDocumentBytes; nothing is parsed then.
    explicit HtmlDocument(const QByteArray &utf8);
    explicit HtmlDocument(const QString &text);
    explicit HtmlDocument(const char *utf8);

    // The root element (html), always present after a parse.
    Element root() const;

    // Searches over the whole document, root included, in document order;
    // the same rules as the Element functions of the same names.
    Element find(const QString &tag, const QString &classText = QString()) const;
    QList<Element> findAll(const QString &tag, const QString &classText = QString()) const;
    QList<Element::Found> findEach(const QList<FindPattern> &patterns) const;
    Element selectOne(const Selector &selector) const;
    QList<Element> select(const Selector &selector) const;
    Element selectOne(const QString &selector) const { return selectOne(Selector(selector)); }
    QList<Element> select(const QString &selector) const { return select(Selector(selector)); }

    // Every node of the document in document order (root element first).
    QList<Node> nodes() const;

private:
    std::shared_ptr<const detail::DocumentData> m_doc;
};

} // namespace html
