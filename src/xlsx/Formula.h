#pragma once

#include <QString>

#include <optional>

namespace xlsx {

// A formula (without its leading "=") as it reads after moving it rowDelta rows down and
// columnDelta columns right, the way a fill-down or a shared formula moves it.
//
// The formula is split into tokens first, so that only references move: every relative part of
// an A1-style cell, range, row range ("3:5") or column range ("A:C") reference shifts, parts fixed
// with "$" stay. Text in double quotes, sheet names (quoted or not) before "!", function names
// (LOG10 followed by "(" is a function, not the cell LOG10), defined names, structured
// references in brackets, numbers and error values are left as they are. A reference that would
// leave the sheet (above row 1, left of column A, past XFD1048576) becomes "#REF!", as in a
// spreadsheet program. A name that only looks like a reference past the sheet's edge ("XFE1") is
// a name and stays. Blanks are kept as written.
//
// nullopt when the formula cannot be split into tokens: an unclosed string, sheet name or
// bracket, an unknown error value, a closing parenthesis without its opening one.
std::optional<QString> shiftFormula(const QString &formula, int rowDelta, int columnDelta);

} // namespace xlsx
