// Peak memory of one NounAnalyser::nouns call on the fetched mecab-ko-dic:
//   bench_nouns_memory <MiB> [lines|line|solid]
// analyses that many MiB of ordinary Korean blog text (a line end after every
// seventh sentence, all in one line, or without a single blank) and prints how far the peak resident
// size rose above what the loaded dictionary and the text already held. Every
// page of the dictionary's files is touched first, so that the figure is the
// analysis's own memory, not the dictionary's pages it happens to read. One
// size per run: the peak of a process never comes down.
#include "blogpost/NounAnalyser.h"

#include "BlogText.h"
#include "PeakMemory.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <string>

using benchmem::resetPeak;
using benchmem::statusKiB;
using benchmem::touchMappedFiles;

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <MiB> [lines|line|solid]\n", argv[0]);
        return 2;
    }
    const qint64 bytes = std::atol(argv[1]) * 1024 * 1024;
    const std::string form = argc > 2 ? argv[2] : "lines";
    const QString dir = qEnvironmentVariableIsSet("BENCH_MECAB_DIC") ? qEnvironmentVariable("BENCH_MECAB_DIC")
                                                                    : QStringLiteral(TESSARO_FETCHED_DIC);
    const blogpost::NounAnalyser analyser(dir);
    analyser.nouns(benchtext::koreanText(4096));
    const long pages = touchMappedFiles(dir);
    QString text = benchtext::koreanText(bytes);
    if (form == "line")
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    else if (form == "solid")
        text = benchtext::koreanText(bytes * 5 / 4).remove(QLatin1Char('\n')).remove(QLatin1Char(' '));
    const long textBytes = long(text.toUtf8().size());

    resetPeak();
    const long before = statusKiB("VmRSS");
    const QStringList nouns = analyser.nouns(text);
    const long peak = statusKiB("VmHWM");
    std::printf("%.1f MiB of text (%s, %ld bytes), %ld dictionary pages resident: %d nouns; "
                "resident before %.1f MB, peak %.1f MB, rise %.1f MB\n",
                double(textBytes) / 1048576, form.c_str(), textBytes, pages,
                int(nouns.size()), before * 1.024e-3, peak * 1.024e-3, (peak - before) * 1.024e-3);
    return 0;
}
