/*
 * Turns text into a noun frequency list: NounAnalyser supplies the nouns in order, a hash finds
 * each one's place in the list, and a sort ranks them. cleanBodyText is a separate step that
 * nounFrequencyList does not run itself.
 */
#include "blogpost/NounFrequency.h"

#include "blogpost/NounAnalyser.h"

#include <QHash>

#include <algorithm>

namespace blogpost {

QString cleanBodyText(const QString &text)
{
    QString cleaned = text;
    cleaned.replace(QChar(0x00A0), QLatin1Char(' '));
    cleaned.remove(QLatin1Char('\n'));
    // Line feeds and no-break spaces are dealt with first, so a script text broken by them can
    // still match here.
    cleaned.remove(QStringLiteral("(adsbygoogle = window.adsbygoogle || []).push({});"));
    // QString::remove scans left to right without a second pass over what it removed.
    cleaned.remove(QStringLiteral("  "));
    return cleaned;
}

NounFrequencyList countNouns(const QStringList &nouns)
{
    NounFrequencyList list;
    QHash<QString, int> index;
    for (const QString &noun : nouns) {
        const auto it = index.constFind(noun);
        if (it == index.constEnd()) {
            // The size before the append is the new pair's position: for a, b, a the index holds
            // a=0, b=1 and the list ends as (a,2), (b,1).
            index.insert(noun, list.size());
            list.append({noun, 1});
        } else {
            ++list[*it].second;
        }
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const auto &a, const auto &b) { return a.second > b.second; });
    return list;
}

NounFrequencyList nounFrequencyList(const NounAnalyser &analyser, const QString &text)
{
    return countNouns(analyser.nouns(text));
}

} // namespace blogpost
