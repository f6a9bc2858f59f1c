#pragma once

#include <QString>

#include <stdexcept>

namespace shell {

// Thrown when comma() is given a text that is empty or reduces to the empty text.
class CommaError : public std::invalid_argument
{
public:
    using std::invalid_argument::invalid_argument;
};

// Puts "," between every group of three characters left of the first ".".
// Works on the characters only: every character counts, not only digits (a
// character outside the Basic Multilingual Plane counts once and is never cut),
// and a "-" is a sign only at the very start. Throws CommaError on the empty text.
QString comma(const QString &text);
// A whole number as its decimal digits ("-" in front when negative), then grouped.
QString comma(qlonglong number);

} // namespace shell
