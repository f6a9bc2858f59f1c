#pragma once

#include <QString>

#include <memory>
#include <stdexcept>

namespace html {

namespace detail {
struct SelectorData;
}

// A selector text that cannot be parsed.
class SelectorError : public std::invalid_argument
{
public:
    using std::invalid_argument::invalid_argument;
};

// A compiled CSS selector of the subset this program uses:
//   type selectors and "*" (names compared in lower case; unknown elements by their name),
//   ".class" (the element lists that class; several may follow one another),
//   "#id",
//   "[attr]", "[attr=v]", "[attr=\"v\"]", "[attr='v']" (exact value),
//   "[attr^=\"v\"]" (value begins with v; an empty v matches nothing),
//   the descendant (blank) and child (">") combinators,
//   and selector lists joined by ",".
// Class, id and attribute values are compared case-sensitively. Anything else
// (pseudo-classes, sibling combinators, other attribute operators, escapes)
// is refused with SelectorError.
// Matching follows querySelectorAll: the candidates of a scoped search are the
// descendants of the scope, while the elements that the combinators reach
// above a candidate may lie above the scope too.
class Selector
{
public:
    // Throws SelectorError.
    explicit Selector(const QString &text);

    const QString &text() const { return m_text; }

private:
    friend class Element;
    friend class HtmlDocument;
    QString m_text;
    std::shared_ptr<const detail::SelectorData> m_data;
};

} // namespace html
