#include "shell/Comma.h"

namespace shell {

QString comma(const QString &text)
{
    if (text.isEmpty())
        throw CommaError("comma: empty text");
    if (text.at(0) == QLatin1Char('-'))
        return QStringLiteral("-") + comma(text.mid(1));
    if (text.size() <= 3)
        return text;
    const int point = text.indexOf(QLatin1Char('.'));
    if (point < 0)
        return comma(text.left(text.size() - 3)) + QLatin1Char(',') + text.right(3);
    return comma(text.left(point)) + text.mid(point);
}

QString comma(qlonglong number)
{
    return comma(QString::number(number));
}

} // namespace shell
