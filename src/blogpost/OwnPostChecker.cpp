/*
 * Builds a report on a post text and shows it in two text views. checkOwnPost measures the length
 * and looks for forbidden words in the text as given, then works on a cleaned copy for the
 * repeated nouns and for the nouns of the last search that the text lacks. Nothing is kept between
 * calls; showOwnPostReport only displays a finished report.
 */
#include "blogpost/OwnPostChecker.h"

#include "blogpost/BlogpostTexts.h"
#include "blogpost/NounAnalyser.h"
#include "blogpost/SubstringCounter.h"
#include "text/TextRules.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSet>

#include <algorithm>
#include <new>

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
    // Only the plain space is taken out, so tabs, line feeds and no-break spaces count in both
    // numbers: "ab c" followed by a line feed gives 5 and 4.
    QString withoutBlanks = fromText;
    withoutBlanks.remove(QLatin1Char(' '));
    return texts::lengthHead + QString::number(text::codePointLength(fromText)) + texts::lengthMiddle +
           QString::number(text::codePointLength(withoutBlanks)) + QLatin1Char('\n');
}

QList<QPair<QString, int>> forbiddenWordHits(const QString &fromText, const QStringList &words)
{
    // A word listed twice is searched and reported once, at its first place. The counts are read
    // by position in this list, so its order must not change after the search.
    QStringList distinct;
    QSet<QString> tested;
    for (const QString &word : words) {
        if (!tested.contains(word)) {
            tested.insert(word);
            distinct << word;
        }
    }
    const std::vector<int> counts = SubstringCounter(distinct).count(fromText);
    QList<QPair<QString, int>> hits;
    for (int i = 0; i < distinct.size(); ++i) {
        if (counts[size_t(i)] > 0)
            hits.append({distinct[i], counts[size_t(i)]});
    }
    return hits;
}

namespace {

// The distinct nouns of two or more code points, in order of first occurrence.
QStringList keptNouns(const QStringList &nouns)
{
    QStringList kept;
    QSet<QString> seen;
    for (const QString &noun : nouns) {
        if (text::codePointLength(noun) < 2 || seen.contains(noun))
            continue;
        seen.insert(noun);
        kept << noun;
    }
    return kept;
}

// Reads only the first kept.size() counts, so the vector may be longer; checkOwnPost relies on
// this when it passes counts that go on with the search nouns. Equal counts keep the order of
// kept.
QList<QPair<QString, int>> sortedByCount(const QStringList &kept, const std::vector<int> &counts)
{
    QList<QPair<QString, int>> pairs;
    for (int i = 0; i < kept.size(); ++i)
        pairs.append({kept[i], counts[size_t(i)]});
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto &a, const auto &b) { return a.second > b.second; });
    return pairs;
}

} // namespace

// The nouns only choose what to search for. The numbers come from the text itself, so how often
// the analyser listed a noun has no effect.
QList<QPair<QString, int>> repeatedNounCounts(const QString &cleanedText, const QStringList &nouns)
{
    const QStringList kept = keptNouns(nouns);
    return sortedByCount(kept, SubstringCounter(kept).count(cleanedText));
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
    // One walk over the cleaned text counts the kept nouns and finds which
    // nouns of the last search it contains.
    QStringList kept;
    QString failure;
    // On either exception kept stays empty, so the search below covers just the nouns of the last
    // search and the not-used list is still filled.
    try {
        kept = keptNouns(analyser.nouns(cleaned));
    } catch (const NounAnalysisError &) {
        // The other parts of the report do not need the analyser and stand.
        failure = texts::ownPostNotAnalysed;
    } catch (const std::bad_alloc &) {
        failure = texts::ownPostOutOfMemory;
    }
    QStringList needles = kept;
    if (totalCounter) {
        for (const auto &pair : *totalCounter)
            needles << pair.first;
    }
    // The counts follow the order of needles: kept nouns first, then the search nouns. With 3 kept
    // nouns, search noun 1 is at counts[4]. A noun in both groups stands here twice, and each
    // position needs its own count.
    const std::vector<int> counts = SubstringCounter(needles).count(cleaned);

    if (!failure.isEmpty())
        out.report << failure;
    for (const auto &pair : sortedByCount(kept, counts)) {
        // The limit itself is still allowed: with a limit of 3, a noun is reported from 4
        // occurrences on.
        if (pair.second > limitword)
            out.report << pair.first + texts::repeatedMiddle + QString::number(pair.second) + texts::countUnit;
    }

    // No counter at all means there is nothing to compare with, and the user is told to search
    // first; a counter that is present but empty leaves the list empty.
    if (!totalCounter) {
        out.notUsed << texts::searchFirst;
    } else {
        for (int i = 0; i < totalCounter->size(); ++i) {
            const auto &pair = totalCounter->at(i);
            // Every text contains the empty text.
            const bool contained = pair.first.isEmpty() || counts[size_t(kept.size() + i)] > 0;
            if (!contained)
                out.notUsed << pair.first + QStringLiteral(" (") + QString::number(pair.second) +
                                   QLatin1Char(')');
        }
    }
    return out;
}

// Replaces whatever both views held. Neither pointer may be null.
void showOwnPostReport(const OwnPostReport &report, QPlainTextEdit *reportView, QPlainTextEdit *notUsedView)
{
    reportView->clear();
    notUsedView->clear();
    for (const QString &paragraph : report.report)
        reportView->appendPlainText(paragraph);
    // Appending can leave the view scrolled to its end, so it is set back to show the report from
    // the top.
    reportView->verticalScrollBar()->setValue(0);
    for (const QString &paragraph : report.notUsed)
        notUsedView->appendPlainText(paragraph);
    notUsedView->verticalScrollBar()->setValue(0);
}

} // namespace blogpost
