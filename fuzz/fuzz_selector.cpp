// The selector engine: the input's first line is a selector text, the rest a document. A selector
// that compiles must find, over the whole document and below any element, exactly the elements
// that match it, in document order; the tag-and-class search likewise.

#include "FuzzSupport.h"

#include "PageRead.h"
#include "html/HtmlDocument.h"
#include "html/Selector.h"

#include <algorithm>
#include <optional>

namespace {

// The elements among nodes that satisfy the predicate, in the nodes' order.
template <typename Predicate> QList<html::Element> filtered(const QList<html::Node> &nodes, Predicate &&keep)
{
    QList<html::Element> out;
    for (const html::Node &node : nodes) {
        const html::Element element = node.toElement();
        if (element && keep(element))
            out.append(element);
    }
    return out;
}

void checkScope(const html::Element &scope, const html::Selector &selector)
{
    const QList<html::Element> found = scope.select(selector);
    const QList<html::Element> expected =
        filtered(scope.descendantNodes(), [&](const html::Element &e) { return e.matches(selector); });
    fuzz::check(found == expected, "scoped select differs from the matching descendants");
    fuzz::check(scope.selectOne(selector) == (found.isEmpty() ? html::Element() : found.first()),
                "scoped selectOne is not the first of select");
}

} // namespace

namespace {

int readPage(const uint8_t *data, size_t size)
{
    const fuzz::Split input = fuzz::splitAt(fuzz::bytesOf(data, size), '\n');
    const QString selectorText = QString::fromUtf8(input.head);
    const html::HtmlDocument document(input.tail);
    const QList<html::Node> nodes = document.nodes();

    std::optional<html::Selector> selector;
    try {
        selector.emplace(selectorText);
    } catch (const html::SelectorError &) {
    }
    if (selector) {
        const QList<html::Element> found = document.select(*selector);
        const QList<html::Element> expected =
            filtered(nodes, [&](const html::Element &e) { return e.matches(*selector); });
        fuzz::check(found == expected, "select differs from the matching elements");
        fuzz::check(document.selectOne(*selector) == (found.isEmpty() ? html::Element() : found.first()),
                    "selectOne is not the first of select");
        checkScope(document.root(), *selector);
        // A few scopes spread over the document, matches included.
        const QList<html::Element> all = filtered(nodes, [](const html::Element &) { return true; });
        for (int i = 1; i < all.size(); i += std::max(1, all.size() / 4))
            checkScope(all.at(i), *selector);
        for (int i = 0; i < found.size() && i < 3; ++i)
            checkScope(found.at(i), *selector);
    }

    // The same text as a tag and a class text for find and findAll ("div.a b" gives "div", "a b").
    const int dot = selectorText.indexOf(QLatin1Char('.'));
    const QString tag = dot < 0 ? selectorText : selectorText.left(dot);
    const QString classText = dot < 0 ? QString() : selectorText.mid(dot + 1);
    const QList<html::Element> byTag = document.findAll(tag, classText);
    fuzz::check(document.find(tag, classText) == (byTag.isEmpty() ? html::Element() : byTag.first()),
                "find is not the first of findAll");
    // A class text of separators only names no class: no condition, like "".
    const bool noClass = std::all_of(classText.begin(), classText.end(), [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
               c == QLatin1Char('\f') || c == QLatin1Char('\r');
    });
    for (const html::Element &element : byTag) {
        fuzz::check(noClass || element.hasClass(classText), "findAll gave an element without the class");
        (void)element.text();
        (void)element.classes();
        (void)element.parent().tagName();
    }
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzz::readPageOrRefusal([&] { return readPage(data, size); });
}
