/*
 * Compiles selector text into alternatives, compounds and combinators, and tests elements against
 * that form. The parser descends from the comma list to complex selectors, to compounds, to
 * attribute tests, sharing one byte position, and throws on the first thing it does not accept.
 * Matching runs the other way: it starts with the rightmost compound on the candidate element and
 * climbs through the parents for the compounds to its left.
 */
#include "html/Selector.h"

#include "html/SelectorData.h"

#include <QByteArray>

#include <cstring>

namespace html {

namespace detail {

namespace {

bool matchesCompound(const Compound &compound, const GumboNode *element)
{
    if (!compound.tag.matches(element))
        return false;
    // Each id is compared with the whole attribute value, so "#a#b" matches no element, while a
    // repeated "#a#a" acts like "#a".
    for (const std::string &id : compound.ids) {
        const GumboAttribute *attr = findAttribute(element, "id");
        if (!attr || !attr->value || id != attr->value)
            return false;
    }
    for (const std::string &cls : compound.classes) {
        if (!hasClassToken(element, cls))
            return false;
    }
    for (const AttributeTest &test : compound.attributes) {
        const GumboAttribute *attr = findAttribute(element, test.name);
        if (!attr)
            return false;
        // An attribute without a value counts as present with an empty value.
        const char *value = attr->value ? attr->value : "";
        switch (test.op) {
        case AttributeTest::Op::Exists:
            break;
        case AttributeTest::Op::Equals:
            if (test.value != value)
                return false;
            break;
        case AttributeTest::Op::Prefix:
            // A zero-length strncmp would report equality for every value, hence the separate test
            // for an empty prefix. A value shorter than the prefix fails at its terminator: "ht"
            // does not begin with "http".
            if (test.value.empty() || std::strncmp(value, test.value.c_str(), test.value.size()) != 0)
                return false;
            break;
        }
    }
    return true;
}

// Does the part of `complex` up to compounds[index] match with compounds[index] on element?
bool matchesFrom(const Complex &complex, std::size_t index, const GumboNode *element)
{
    // For "div p", compounds[1] is p and is tested first; combinators[0] then says where to look
    // for compounds[0], the div. The recursion goes no deeper than the number of compounds.
    if (!matchesCompound(complex.compounds[index], element))
        return false;
    if (index == 0)
        return true;
    const Combinator combinator = complex.combinators[index - 1];
    const GumboNode *ancestor = parentElement(element);
    if (combinator == Combinator::Child)
        return ancestor && matchesFrom(complex, index - 1, ancestor);
    // The nearest ancestor that fits is not always the right one, so each is tried in turn. In "a
    // > b c", the closest b above c may not be a child of a, while one further up is.
    for (; ancestor; ancestor = parentElement(ancestor)) {
        if (matchesFrom(complex, index - 1, ancestor))
            return true;
    }
    return false;
}

// Used for one parse() call, as m_pos only moves forward. It works on UTF-8 bytes; m_text is kept
// for the error message.
class Parser
{
public:
    explicit Parser(const QString &text) : m_text(text), m_bytes(text.toUtf8()) {}

    SelectorData parse()
    {
        SelectorData data;
        skipSpace();
        for (;;) {
            // At least one compound is required here, so an empty text, "a," and ",a" are all
            // refused, and a parsed complex selector is never empty.
            data.alternatives.push_back(parseComplex());
            skipSpace();
            if (atEnd())
                break;
            expect(',');
            skipSpace();
        }
        return data;
    }

private:
    // The offset counts UTF-8 bytes, not characters: in "é:" the colon is at offset 2.
    [[noreturn]] void fail(const char *what) const
    {
        throw SelectorError(std::string("invalid selector \"") + m_text.toStdString() + "\": " + what +
                            " at offset " + std::to_string(m_pos));
    }

    bool atEnd() const { return m_pos >= std::size_t(m_bytes.size()); }
    // The '\0' given at the end equals no character that the grammar asks for, so expect() fails
    // there instead of reading past the bytes.
    char peek() const { return atEnd() ? '\0' : m_bytes.at(int(m_pos)); }
    void expect(char c)
    {
        if (peek() != c)
            fail("unexpected character");
        ++m_pos;
    }
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
    bool skipSpace()
    {
        const std::size_t start = m_pos;
        while (!atEnd() && isSpace(peek()))
            ++m_pos;
        return m_pos > start;
    }
    static bool isIdentChar(char c)
    {
        const auto u = static_cast<unsigned char>(c);
        // Bytes from 0x80 up belong to multi-byte UTF-8 characters; accepting them all keeps such
        // characters whole inside a name. A name may also begin with a digit here.
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_' || u >= 0x80;
    }
    std::string ident()
    {
        const std::size_t start = m_pos;
        while (!atEnd() && isIdentChar(peek()))
            ++m_pos;
        if (m_pos == start)
            fail("name expected");
        return std::string(m_bytes.constData() + start, m_pos - start);
    }
    std::string quoted()
    {
        // The caller has already seen the opening quote. Everything up to the same quote character
        // is taken literally, so "]", "," and the other kind of quote may occur in the value.
        const char quote = peek();
        ++m_pos;
        std::string value;
        while (!atEnd() && peek() != quote) {
            if (peek() == '\\')
                fail("escapes are not supported");
            value.push_back(peek());
            ++m_pos;
        }
        if (atEnd())
            fail("unterminated string");
        ++m_pos;
        return value;
    }

    Compound parseCompound()
    {
        Compound compound;
        bool any = false;
        if (peek() == '*') {
            ++m_pos;
            any = true;
        } else if (isIdentChar(peek())) {
            // With "*", or with no type at all as in ".x", the tag keeps its default TagMatcher.
            compound.tag = TagMatcher(ident());
            any = true;
        }
        for (;;) {
            const char c = peek();
            if (c == '.') {
                ++m_pos;
                compound.classes.push_back(ident());
            } else if (c == '#') {
                ++m_pos;
                compound.ids.push_back(ident());
            } else if (c == '[') {
                ++m_pos;
                compound.attributes.push_back(parseAttribute());
            } else {
                break;
            }
            any = true;
        }
        // Reached with nothing read, as after a dangling "a >" or at a ":" following a blank.
        if (!any)
            fail("selector expected");
        return compound;
    }

    AttributeTest parseAttribute()
    {
        // Entered just after "[". For [href^="a"], the name becomes href, "^" selects Prefix,
        // expect() takes the "=", and the value is a. With "]" right after the name, op stays
        // Exists.
        AttributeTest test;
        skipSpace();
        test.name = toLowerAscii(ident());
        skipSpace();
        if (peek() == ']') {
            ++m_pos;
            return test;
        }
        if (peek() == '^') {
            ++m_pos;
            test.op = AttributeTest::Op::Prefix;
            expect('=');
        } else if (peek() == '=') {
            ++m_pos;
            test.op = AttributeTest::Op::Equals;
        } else {
            fail("unsupported attribute operator");
        }
        skipSpace();
        if (peek() == '"' || peek() == '\'')
            test.value = quoted();
        else
            test.value = ident();
        skipSpace();
        expect(']');
        return test;
    }

    Complex parseComplex()
    {
        Complex complex;
        complex.compounds.push_back(parseCompound());
        for (;;) {
            // A blank is a combinator only if another compound follows; before a comma, the end or
            // ">" it is mere spacing.
            const bool hadSpace = skipSpace();
            const char c = peek();
            if (atEnd() || c == ',')
                break;
            Combinator combinator = Combinator::Descendant;
            if (c == '>') {
                ++m_pos;
                skipSpace();
                combinator = Combinator::Child;
            } else if (c == '+' || c == '~') {
                fail("sibling combinators are not supported");
            } else if (!hadSpace) {
                // Two compounds need a separator, so "a*" and "a:hover" stop here.
                fail("unexpected character");
            }
            // Pushing the two together keeps combinators one shorter than compounds, which
            // matchesFrom relies on when it reads combinators[index - 1].
            complex.combinators.push_back(combinator);
            complex.compounds.push_back(parseCompound());
        }
        return complex;
    }

    QString m_text;
    QByteArray m_bytes;
    std::size_t m_pos = 0;
};

} // namespace

bool SelectorData::matches(const GumboNode *element) const
{
    if (!isElement(element))
        return false;
    for (const Complex &complex : alternatives) {
        // The last compound describes the candidate itself, so matching begins there. One matching
        // alternative is enough.
        if (matchesFrom(complex, complex.compounds.size() - 1, element))
            return true;
    }
    return false;
}

} // namespace detail

// A parse error leaves the constructor as SelectorError, so no half-built Selector exists. Copies
// share the one immutable compiled form.
Selector::Selector(const QString &text)
    : m_text(text), m_data(std::make_shared<const detail::SelectorData>(detail::Parser(text).parse()))
{
}

} // namespace html
