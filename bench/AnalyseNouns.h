#pragma once

// One benchmark of the noun analysis: the analyser over the same text each iteration, with
// bytes per second, the text's size for the complexity fit, and how many nouns it found.

#include "blogpost/NounAnalyser.h"

#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace benchtext {

inline void analyseNouns(benchmark::State &state, const blogpost::NounAnalyser &analyser, const QString &text)
{
    const qint64 bytes = text.toUtf8().size();
    qint64 nouns = 0;
    for (auto _ : state) {
        const QStringList found = analyser.nouns(text);
        nouns = found.size();
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetComplexityN(bytes);
    state.counters["nouns"] = double(nouns);
}

} // namespace benchtext
