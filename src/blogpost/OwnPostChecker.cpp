#include "blogpost/OwnPostChecker.h"

#include "blogpost/BlogpostTexts.h"
#include "blogpost/NounAnalyser.h"
#include "text/TextRules.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSet>

#include <algorithm>

namespace blogpost {

QString cleanOwnPost(const QString &fromText)
{
    QString cleaned = fromText;
    cleaned.remove(texts::removedPhotoNote);
    cleaned.remove(texts::removedSourceNote);
    return cleaned;
}

QString lengthLine(const QString &fromText)
{
    QString withoutBlanks = fromText;
    withoutBlanks.remove(QLatin1Char(' '));
    return texts::lengthHead + QString::number(text::codePointLength(fromText)) + texts::lengthMiddle +
           QString::number(text::codePointLength(withoutBlanks)) + QLatin1Char('\n');
}

QList<QPair<QString, int>> forbiddenWordHits(const QString &fromText, const QStringList &words)
{
    QList<QPair<QString, int>> hits;
    QSet<QString> tested;
    for (const QString &word : words) {
        if (tested.contains(word))
            continue;
        tested.insert(word);
        const int n = text::countOccurrences(fromText, word);
        if (n > 0)
            hits.append({word, n});
    }
    return hits;
}

QList<QPair<QString, int>> repeatedNounCounts(const QString &cleanedText, const QStringList &nouns)
{
    QList<QPair<QString, int>> counts;
    QSet<QString> seen;
    for (const QString &noun : nouns) {
        if (text::codePointLength(noun) < 2 || seen.contains(noun))
            continue;
        seen.insert(noun);
        counts.append({noun, text::countOccurrences(cleanedText, noun)});
    }
    std::stable_sort(counts.begin(), counts.end(),
                     [](const auto &a, const auto &b) { return a.second > b.second; });
    return counts;
}

OwnPostReport checkOwnPost(const QString &fromText, std::int64_t limitword, const NounAnalyser &analyser,
                           const std::optional<TotalCounter> &totalCounter, const QStringList &words)
{
    OwnPostReport out;
    out.report << texts::myPostBanner << lengthLine(fromText);

    out.report << texts::forbiddenBanner;
    const auto hits = forbiddenWordHits(fromText, words);
    if (hits.isEmpty())
        out.report << texts::noneFound;
    for (const auto &hit : hits)
        out.report << hit.first + QStringLiteral(" : ") + QString::number(hit.second) + texts::countUnit;

    const QString cleaned = cleanOwnPost(fromText);
    out.report << texts::repeatedBanner;
    try {
        for (const auto &pair : repeatedNounCounts(cleaned, analyser.nouns(cleaned))) {
            if (pair.second > limitword)
                out.report << pair.first + texts::repeatedMiddle + QString::number(pair.second) +
                                  texts::countUnit;
        }
    } catch (const NounAnalysisError &) {
        // The other parts of the report do not need the analyser and stand.
        out.report << texts::ownPostNotAnalysed;
    }

    if (!totalCounter) {
        out.notUsed << texts::searchFirst;
    } else {
        for (const auto &pair : *totalCounter) {
            if (!cleaned.contains(pair.first))
                out.notUsed << pair.first + QStringLiteral(" (") + QString::number(pair.second) +
                                   QLatin1Char(')');
        }
    }
    return out;
}

void showOwnPostReport(const OwnPostReport &report, QPlainTextEdit *reportView, QPlainTextEdit *notUsedView)
{
    reportView->clear();
    notUsedView->clear();
    for (const QString &paragraph : report.report)
        reportView->appendPlainText(paragraph);
    reportView->verticalScrollBar()->setValue(0);
    for (const QString &paragraph : report.notUsed)
        notUsedView->appendPlainText(paragraph);
    notUsedView->verticalScrollBar()->setValue(0);
}

} // namespace blogpost
