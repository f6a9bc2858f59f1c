#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace blogpost {

class NounAnalyser;

// (noun, count) pairs, one per distinct noun, most frequent first; equal counts
// stand in the order in which their nouns first occur.
using NounFrequencyList = QList<QPair<QString, int>>;

// Cleans the text of a post's body container, in this order: every no-break
// space becomes a blank; every line feed is removed (carriage returns and tabs
// stay); every ad-push script text is removed; then every "  " is removed in
// one left-to-right pass, so a run of n blanks keeps n mod 2 of them.
QString cleanBodyText(const QString &text);

// Counts nouns (one entry per occurrence, in order) into a frequency list:
// nouns told apart by exact text, stable sort by count descending.
NounFrequencyList countNouns(const QStringList &nouns);

// The frequency list of the nouns the analyser finds in text.
NounFrequencyList nounFrequencyList(const NounAnalyser &analyser, const QString &text);

} // namespace blogpost
