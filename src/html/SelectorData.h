#pragma once

// Internal: the compiled form of a Selector and its matching.

#include "html/GumboTree.h"

#include <string>
#include <vector>

namespace html::detail {

struct AttributeTest
{
    enum class Op { Exists, Equals, Prefix };
    std::string name; // lower case
    Op op = Op::Exists;
    std::string value;
};

struct Compound
{
    TagMatcher tag;
    std::vector<std::string> classes;
    std::vector<std::string> ids;
    std::vector<AttributeTest> attributes;
};

enum class Combinator { Descendant, Child };

struct Complex
{
    std::vector<Compound> compounds;     // left to right
    std::vector<Combinator> combinators; // combinators[i] joins compounds[i] and compounds[i + 1]
};

struct SelectorData
{
    std::vector<Complex> alternatives;

    bool matches(const GumboNode *element) const;
};

} // namespace html::detail
