/*
 * Prepares the keyword lists of a collection run and the sheet that holds its result. ganada()
 * supplies the letters that expansions() appends to each target, removeDuplicates() thins the
 * gathered keywords, and resultSheet() lays them out below a header. The functions share no state
 * and write no file; saving is left to the caller.
 */
#include "collection/ResultWorkbook.h"

#include "collection/CollectionTexts.h"
#include "xlsx/XlsxWriter.h"

#include <QSet>

namespace collection {

QStringList ganada()
{
    static const ushort letters[] = {0x3131, 0x3134, 0x3137, 0x3139, 0x3141, 0x3142, 0x3145,
                                     0x3147, 0x3148, 0x314A, 0x314B, 0x314C, 0x314D, 0x314E};
    QStringList list;
    for (const ushort l : letters)
        list.append(QString(QChar(l)));
    return list;
}

QStringList expansions(const QStringList &targets)
{
    const QStringList consonants = ganada();
    QStringList list;
    // Each target yields one entry per consonant, so two targets give 2 × 14 = 28.
    list.reserve(targets.size() * consonants.size());
    for (const QString &target : targets) {
        for (const QString &consonant : consonants)
            list.append(target + consonant);
    }
    return list;
}

QStringList removeDuplicates(const QStringList &keywords)
{
    QStringList exact;
    QSet<QString> seen;
    for (const QString &k : keywords) {
        if (!seen.contains(k)) {
            seen.insert(k);
            exact.append(k);
        }
    }
    QStringList result;
    QSet<QString> keys;
    for (const QString &k : exact) {
        // The key serves only the comparison: "a b" and "ab" share the key "ab", and whichever
        // comes first is kept with its own spacing.
        const QString key = QString(k).remove(QLatin1Char(' ')).trimmed();
        if (!keys.contains(key)) {
            keys.insert(key);
            result.append(k);
        }
    }
    return result;
}

xlsx::Sheet resultSheet(const QStringList &keywords)
{
    xlsx::Sheet sheet;
    const QStringList header = {texts::resultHeaderA, texts::resultHeaderB, texts::resultHeaderC,
                                texts::resultHeaderD, texts::resultHeaderE, texts::resultHeaderF};
    for (int c = 0; c < header.size(); ++c)
        sheet.setText(1, c + 1, header.at(c));
    const double widths[] = {20, 10, 13, 10, 10, 10, 10, 10, 10};
    for (int c = 0; c < 9; ++c)
        sheet.setColumnWidth(c + 1, widths[c]);
    for (int c = 1; c <= 9; ++c)
        sheet.centre(1, c);
    int row = 2;
    for (const QString &keyword : keywords) {
        // The check comes before the write, so one unsuitable keyword does not cost the others
        // their place in the sheet.
        if (xlsx::XlsxWriter::canHoldText(keyword))
            sheet.setText(row, 1, keyword);
        for (int c = 2; c <= 6; ++c)
            sheet.centre(row, c);
        ++row;
    }
    return sheet;
}

} // namespace collection
