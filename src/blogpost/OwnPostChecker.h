#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class QPlainTextEdit;

namespace blogpost {

class NounAnalyser;

// (noun, summed count) pairs of a top-blog search, most frequent first.
using TotalCounter = QList<QPair<QString, qint64>>;

// The user's post without the editor's "대표사진 삭제" notes, then without its
// "출처 입력" notes (each one left-to-right pass).
QString cleanOwnPost(const QString &fromText);

// "글자수 : " length " / 공백제외 글자수 : " length-without-U+0020 "\n", in code points.
QString lengthLine(const QString &fromText);

// Each distinct text of words that occurs in fromText, with its non-overlapping
// count, in the order of the words' first entries.
QList<QPair<QString, int>> forbiddenWordHits(const QString &fromText, const QStringList &words);

// One pair per distinct noun of two or more code points, in order of first
// occurrence, counted as non-overlapping substrings of cleanedText (not as the
// analyser reported them); stable sort by count descending.
QList<QPair<QString, int>> repeatedNounCounts(const QString &cleanedText, const QStringList &nouns);

// What one check writes. Each entry is one appended paragraph (it may hold a
// line feed, which starts a further one).
struct OwnPostReport
{
    QStringList report;  // for prohibitedAndduplicardNouns
    QStringList notUsed; // for notUsedNouns
};

// The whole check of a post against the forbidden words, the repetition
// limit and the nouns of the last top-blog search (absent: none completed yet).
// When the analyser cannot read the post, or memory runs out while it does,
// the repeated-noun part says which in one line; the lengths, forbidden words
// and missing nouns are still reported. Memory running out elsewhere in the
// check is std::bad_alloc.
OwnPostReport checkOwnPost(const QString &fromText, std::int64_t limitword, const NounAnalyser &analyser,
                           const std::optional<TotalCounter> &totalCounter, const QStringList &words);

// Replaces the contents of both views with the report and scrolls both to the top.
void showOwnPostReport(const OwnPostReport &report, QPlainTextEdit *reportView, QPlainTextEdit *notUsedView);

} // namespace blogpost
