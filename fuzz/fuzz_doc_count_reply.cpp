// The open search API's XML reply read for the blog document count (the first "total" element,
// read leniently as markup), and the count as the analysis page shows it: canonical digits,
// grouped with commas, and the documents-to-searches ratio.

#include "FuzzSupport.h"

#include "competition/ResultView.h"
#include "keyfile/DocumentCount.h"
#include "shell/Comma.h"
#include "text/Numbers.h"

#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::optional<QString> total;
    try {
        total = keyfile::readFirstTotal(fuzz::bytesOf(data, size));
    } catch (const keyfile::DocCountError &) {
        return 0;
    }
    if (!total)
        return 0;

    const std::optional<QString> digits = text::readWholeNumberText(*total);
    fuzz::check(digits.has_value() == keyfile::isWholeNumber(*total),
                "two readings of a whole number disagree");
    if (!digits)
        return 0;

    const competition::Grouper group = [](const QString &text) { return shell::comma(text); };
    const QString grouped = competition::groupedText(*digits, group);
    fuzz::check(QString(grouped).remove(QLatin1Char(',')) == *digits, "grouping changed the digits");
    for (const qint64 searches : {qint64(0), qint64(1), qint64(7), qint64(123456789)})
        (void)competition::ratioText(*digits, searches, group);
    return 0;
}
