/*
 * Rewrites the relative cell references of a formula for a new position. The formula is first cut
 * into tokens, where operands are flagged and operators, literals and function names are not.
 * Flagged tokens have their sheet prefix split off, and the rest is tried as a row range, a column
 * range, a range of corners and a single cell; what fits none of these is a name and stays. The
 * pieces are then joined again. An empty optional means "not splittable" from the tokenizer, "not
 * a reference part" from the part parsers, and "off the sheet" from the move functions.
 */
#include "xlsx/Formula.h"

#include "xlsx/Sheet.h"
#include "xlsx/XlsxReader.h"

#include <vector>

namespace xlsx {

namespace {

struct Token
{
    QString text;
    bool operand = false; // a value or reference between operators (not a string literal)
};

bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

bool isAsciiLetter(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

// The mantissa of a number in scientific notation just before its exponent's sign: "1E", "2.5e".
// The sign that follows belongs to the number, not to an operator.
bool isExponentStart(const QString &t)
{
    // A mantissa here has one digit from 1 to 9, then optionally a point and at least one decimal,
    // so "12E" and "1.E" do not count.
    const int n = t.size();
    if (n < 2 || t.at(0).unicode() < '1' || t.at(0).unicode() > '9')
        return false;
    if (t.at(n - 1) != QLatin1Char('E') && t.at(n - 1) != QLatin1Char('e'))
        return false;
    if (n == 2)
        return true;
    if (n < 4 || t.at(1) != QLatin1Char('.'))
        return false;
    for (int i = 2; i < n - 1; ++i)
        if (!isDigit(t.at(i)))
            return false;
    return true;
}

// No entry is the beginning of another, so the first match in tokenize is the whole value. Keep
// that true when adding one.
const char *const kErrorValues[] = {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!",
                                    "#NAME?", "#NUM!",   "#N/A",    "#GETTING_DATA"};

// `current` gathers the operand being read, and `save` stores it as a flagged token. `openers` is
// the stack of open parentheses and braces that closing ones are matched against.
std::optional<std::vector<Token>> tokenize(const QString &f)
{
    static const QString enders = QStringLiteral(",;}) +-*/^&=><%");
    std::vector<Token> tokens;
    std::vector<QChar> openers;
    QString current;
    const auto save = [&] {
        if (!current.isEmpty()) {
            tokens.push_back({current, true});
            current.clear();
        }
    };
    const int n = f.size();
    int i = 0;
    while (i < n) {
        const QChar c = f.at(i);
        // This must run before the enders test: "+" and "-" are enders and would cut "1E+5" after
        // "1E".
        if ((c == QLatin1Char('+') || c == QLatin1Char('-')) && isExponentStart(current)) {
            current += c;
            ++i;
            continue;
        }
        // These characters end an operand, so it is stored before the token of the character
        // itself.
        if (enders.contains(c))
            save();
        switch (c.unicode()) {
        case '"':
        case '\'': {
            // A string literal, or a quoted sheet name that belongs to the operand being read.
            // The quote doubled stands for itself.
            if (!current.isEmpty() && current.back() != QLatin1Char(':'))
                return std::nullopt;
            int end = i + 1;
            for (;;) {
                const int quote = f.indexOf(c, end);
                if (quote < 0)
                    return std::nullopt;
                // The search resumes behind a doubled quote, so 'It''s' ends at its last quote and
                // not at the second.
                if (quote + 1 < n && f.at(quote + 1) == c) {
                    end = quote + 2;
                    continue;
                }
                end = quote + 1;
                break;
            }
            // A string literal becomes a token of its own and is not moved, even when it reads
            // "A1". A quoted sheet name joins `current`, because the "!" and the cell after it
            // belong to the same operand.
            if (c == QLatin1Char('"'))
                tokens.push_back({f.mid(i, end - i), false});
            else
                current += f.mid(i, end - i);
            i = end;
            break;
        }
        case '[': {
            // Brackets (structured references, external workbooks) belong to the operand whole.
            int depth = 0;
            // Counting depth lets nested brackets such as Table1[[#All],[Total]] pass in one go,
            // so the "#", commas and blanks inside do not reach the other cases.
            int j = i;
            for (; j < n; ++j) {
                if (f.at(j) == QLatin1Char('['))
                    ++depth;
                else if (f.at(j) == QLatin1Char(']') && --depth == 0)
                    break;
            }
            if (j >= n)
                return std::nullopt;
            current += f.mid(i, j - i + 1);
            i = j + 1;
            break;
        }
        case '#': {
            // An error value may begin an operand or follow a sheet name, as in Sheet1!#REF!.
            if (!current.isEmpty() && current.back() != QLatin1Char('!'))
                return std::nullopt;
            int length = 0;
            for (const char *error : kErrorValues) {
                const QLatin1String e(error);
                if (f.midRef(i, e.size()) == e) {
                    length = e.size();
                    break;
                }
            }
            if (!length)
                return std::nullopt;
            // Although flagged as an operand, an error value comes through unmoved: "#REF!" leaves
            // an empty area after its "!", and "#N/A" has no column letters in front.
            tokens.push_back({current + f.mid(i, length), true});
            current.clear();
            i += length;
            break;
        }
        case ' ':
        case '\n': {
            int j = i;
            while (j < n && (f.at(j) == QLatin1Char(' ') || f.at(j) == QLatin1Char('\n')))
                ++j;
            tokens.push_back({f.mid(i, j - i), false});
            i = j;
            break;
        }
        case '+':
        case '-':
        case '*':
        case '/':
        case '^':
        case '&':
        case '=':
        case '>':
        case '<':
        case '%': {
            // At the end of the formula the null QChar matches no second character, so the
            // operator stays single.
            const QChar next = i + 1 < n ? f.at(i + 1) : QChar();
            const bool twoChars =
                (c == QLatin1Char('>') && next == QLatin1Char('=')) ||
                (c == QLatin1Char('<') && (next == QLatin1Char('=') || next == QLatin1Char('>')));
            tokens.push_back({f.mid(i, twoChars ? 2 : 1), false});
            i += twoChars ? 2 : 1;
            break;
        }
        case '{':
            if (!current.isEmpty())
                return std::nullopt;
            tokens.push_back({QStringLiteral("{"), false});
            openers.push_back(c);
            ++i;
            break;
        case '(':
            // After a name, the name is a function's: never a reference.
            tokens.push_back({current + c, false});
            current.clear();
            openers.push_back(c);
            ++i;
            break;
        case ')':
        case '}': {
            if (openers.empty())
                return std::nullopt;
            const QChar open = openers.back();
            openers.pop_back();
            // The two sides differ when the kinds do: ")" over an open "{" compares true with
            // false and fails.
            if ((c == QLatin1Char(')')) != (open == QLatin1Char('(')))
                return std::nullopt;
            tokens.push_back({QString(c), false});
            ++i;
            break;
        }
        case ';':
        case ',':
            tokens.push_back({QString(c), false});
            ++i;
            break;
        // Letters, digits, "$", ":", "!" and "." land here, so "Sheet1!$A$1:B2" grows into one
        // operand.
        default:
            current += c;
            ++i;
            break;
        }
    }
    // The last operand has no ender behind it.
    save();
    return tokens;
}

// The parts of a reference: an optional "$" and column letters, or an optional "$" and a row
// number; each must lie on the sheet.
struct Part
{
    bool absolute = false;
    int number = 0; // column or row number
    QString text;   // as written
};

std::optional<Part> columnPart(const QString &s)
{
    Part p;
    p.absolute = s.startsWith(QLatin1Char('$'));
    const QString letters = s.mid(p.absolute ? 1 : 0);
    if (letters.isEmpty() || letters.size() > 3)
        return std::nullopt;
    for (QChar c : letters)
        if (!isAsciiLetter(c))
            return std::nullopt;
    // A result of 0 is taken as no such column, and the text is then treated as a name.
    p.number = columnNumber(letters);
    if (!p.number)
        return std::nullopt;
    p.text = s;
    return p;
}

std::optional<Part> rowPart(const QString &s)
{
    Part p;
    p.absolute = s.startsWith(QLatin1Char('$'));
    const QString digits = s.mid(p.absolute ? 1 : 0);
    // Seven digits are enough for the last row and keep toInt far from overflow. A leading zero is
    // refused, so "A0" and "A01" are names.
    if (digits.isEmpty() || digits.size() > 7 || digits.at(0) == QLatin1Char('0'))
        return std::nullopt;
    for (QChar c : digits)
        if (!isDigit(c))
            return std::nullopt;
    p.number = digits.toInt();
    if (p.number > kMaxRows)
        return std::nullopt;
    p.text = s;
    return p;
}

// Where a reference starts its row part: after "$"? and the letters.
int rowStart(const QString &s)
{
    // "$AB$12" gives 3, which splits it into "$AB" and "$12".
    int i = s.startsWith(QLatin1Char('$')) ? 1 : 0;
    while (i < s.size() && isAsciiLetter(s.at(i)))
        ++i;
    return i;
}

// The moved text of one part; nullopt when it leaves the sheet.
std::optional<QString> moveColumn(const Part &p, int delta)
{
    // A fixed part is returned as written and cannot leave the sheet, whatever the delta.
    if (p.absolute)
        return p.text;
    const int c = p.number + delta;
    // Column A is 1, so moving it one to the left gives 0 and no result.
    if (c < 1 || c > kMaxColumns)
        return std::nullopt;
    return columnLetters(c);
}

std::optional<QString> moveRow(const Part &p, int delta)
{
    if (p.absolute)
        return p.text;
    const int r = p.number + delta;
    if (r < 1 || r > kMaxRows)
        return std::nullopt;
    return QString::number(r);
}

// A reference without its sheet: "A1", "$A$1:B2", "3:5", "A:C"; names come back unchanged;
// nullopt when the reference leaves the sheet.
std::optional<QString> moveArea(const QString &area, int rowDelta, int columnDelta)
{
    const int colon = area.indexOf(QLatin1Char(':'));
    // With exactly one colon, whole rows and whole columns are tried first. Both sides must be of
    // the same kind: "3:5" shifts by rowDelta alone and "A:C" by columnDelta alone, while a mix
    // such as "A:5" falls through and stays as two names.
    if (colon >= 0 && area.indexOf(QLatin1Char(':'), colon + 1) < 0) {
        const QString left = area.left(colon);
        const QString right = area.mid(colon + 1);
        const auto top = rowPart(left), bottom = rowPart(right);
        if (top && bottom) {
            const auto a = moveRow(*top, rowDelta), b = moveRow(*bottom, rowDelta);
            if (!a || !b)
                return std::nullopt;
            return *a + QLatin1Char(':') + *b;
        }
        const auto first = columnPart(left), last = columnPart(right);
        if (first && last) {
            const auto a = moveColumn(*first, columnDelta), b = moveColumn(*last, columnDelta);
            if (!a || !b)
                return std::nullopt;
            return *a + QLatin1Char(':') + *b;
        }
    }
    if (colon >= 0) {
        // Corners of a range, each a cell or a name.
        QStringList pieces = area.split(QLatin1Char(':'));
        // The pieces hold no colon, so the recursion goes one level deep. One corner off the sheet
        // voids the range: "A1:B2" moved up by one fails on A1 and becomes a single "#REF!".
        for (QString &piece : pieces) {
            const auto moved = moveArea(piece, rowDelta, columnDelta);
            if (!moved)
                return std::nullopt;
            piece = *moved;
        }
        return pieces.join(QLatin1Char(':'));
    }
    const int split = rowStart(area);
    const auto column = columnPart(area.left(split));
    const auto row = rowPart(area.mid(split));
    // "Total" has too many letters for a column and "Tax" has no row, so both come back as they
    // are.
    if (!column || !row)
        return area; // a name
    const auto c = moveColumn(*column, columnDelta);
    const auto r = moveRow(*row, rowDelta);
    if (!c || !r)
        return std::nullopt;
    return *c + *r;
}

QString moveOperand(const QString &operand, int rowDelta, int columnDelta)
{
    // The sheet ends at the last "!" (a quoted sheet name may hold one of its own).
    const int bang = operand.lastIndexOf(QLatin1Char('!'));
    // Without a "!", bang is -1: the prefix is empty and the whole operand is the area. A prefix
    // survives a failed move, giving "Sheet1!#REF!".
    const QString sheet = operand.left(bang + 1);
    const auto moved = moveArea(operand.mid(bang + 1), rowDelta, columnDelta);
    return sheet + (moved ? *moved : QStringLiteral("#REF!"));
}

} // namespace

std::optional<QString> shiftFormula(const QString &formula, int rowDelta, int columnDelta)
{
    // Worked example, one row down and one column right: "SUM(A1:$B2)*2" splits into "SUM(",
    // "A1:$B2", ")", "*" and "2", and only the second changes, giving "SUM(B2:$B3)*2".
    const auto tokens = tokenize(formula);
    if (!tokens)
        return std::nullopt;
    QString out;
    // The result can outgrow the input, as when A9 becomes A10; the margin just saves a
    // reallocation.
    out.reserve(formula.size() + 8);
    for (const Token &t : *tokens)
        out += t.operand ? moveOperand(t.text, rowDelta, columnDelta) : t.text;
    return out;
}

} // namespace xlsx
