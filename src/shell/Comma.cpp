#include "shell/Comma.h"

#include "text/TextRules.h"

#include <vector>

namespace shell {

namespace {

// Where each character (code point) of text starts: a surrogate pair is one character, a lone
// surrogate one of its own.
std::vector<int> characterStarts(const QString &text)
{
    std::vector<int> starts;
    starts.reserve(std::size_t(text.size()));
    for (int i = 0; i < text.size(); ++i) {
        starts.push_back(i);
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    }
    return starts;
}

} // namespace

// The rule as a recursion reads: a leading "-" is kept and the rest formatted; a text of at most
// three characters stays; otherwise the part before the first "." is grouped by threes from the
// right. Done in one pass here, so a long text costs neither time nor stack.
QString comma(const QString &text)
{
    int signs = 0;
    while (signs < text.size() && text.at(signs) == QLatin1Char('-'))
        ++signs;
    const QString rest = text.mid(signs);
    if (rest.isEmpty())
        throw CommaError("comma: empty text");
    const QString sign = text.left(signs);
    if (text::codePointLength(rest) <= 3)
        return sign + rest;

    const int point = rest.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? rest : rest.left(point);
    if (whole.isEmpty())
        throw CommaError("comma: empty text before the point");
    const std::vector<int> starts = characterStarts(whole);
    QString out = sign;
    out.reserve(text.size() + int(starts.size()) / 3 + 1);
    const std::size_t firstGroup = starts.size() % 3 == 0 ? 3 : starts.size() % 3;
    out += whole.left(firstGroup < starts.size() ? starts[firstGroup] : whole.size());
    for (std::size_t g = firstGroup; g < starts.size(); g += 3) {
        const int from = starts[g];
        const int to = g + 3 < starts.size() ? starts[g + 3] : whole.size();
        out += QLatin1Char(',');
        out += whole.mid(from, to - from);
    }
    if (point >= 0)
        out += rest.mid(point);
    return out;
}

QString comma(qlonglong number)
{
    return comma(QString::number(number));
}

} // namespace shell
