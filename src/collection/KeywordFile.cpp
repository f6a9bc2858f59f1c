/*
 * Reads keywords from a text file or from column A of a workbook and shows them in a one-column
 * table. loadKeywordTable chooses the reader by the path's ending and returns a record of what the
 * caller should change, show and say; it touches no widget itself. Both readers deliver a list of
 * QVariant, so numbers and booleans from a workbook keep their type until keywordText turns them
 * into text for fillKeywordTable. Failures come back as a status or a message, not as an
 * exception.
 */
#include "collection/KeywordFile.h"

#include "collection/CollectionTexts.h"
#include "layout/resultTableStyle.h"
#include "text/TextRules.h"
#include "text/Utf8.h"
#include "xlsx/XlsxError.h"
#include "xlsx/XlsxReader.h"

#include <QFile>
#include <QHeaderView>
#include <QTableWidget>
#include <QTableWidgetItem>

namespace collection {

QStringList textKeywords(const QString &body)
{
    QStringList keywords;
    // Order and duplicates are kept, and only lines that are blank after trimming are dropped: " a
    // ", "" and "b" give "a" and "b".
    for (const QString &line : text::splitLines(body)) {
        const QString trimmed = text::trimWhiteSpace(line);
        if (!trimmed.isEmpty())
            keywords.append(trimmed);
    }
    return keywords;
}

TextKeywordFile readTextKeywordFile(const QString &path)
{
    TextKeywordFile result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.status = TextKeywordFile::Status::CannotOpen;
        return result;
    }
    const QByteArray bytes = file.readAll();
    // readAll() returns whatever it got before an error, so without this check a broken read would
    // pass as a shorter keyword list.
    if (file.error() != QFileDevice::NoError) {
        result.status = TextKeywordFile::Status::CannotOpen;
        return result;
    }
    // The byte order mark goes first; left in place, it would cling to the first keyword and keep
    // it from matching the header word.
    const std::optional<QString> decoded = text::decodeUtf8Strict(text::stripUtf8Bom(bytes));
    if (!decoded) {
        result.status = TextKeywordFile::Status::BadEncoding;
        return result;
    }
    result.keywords = textKeywords(*decoded);
    return result;
}

KeywordFileKind keywordFileKind(const QString &path, Qt::CaseSensitivity cs)
{
    // With the insensitive setting "list.TXT" counts as text; with the sensitive one it falls
    // through to Other.
    const QString tested = cs == Qt::CaseInsensitive ? path.toLower() : path;
    if (tested.endsWith(QLatin1String("txt")))
        return KeywordFileKind::Text;
    if (tested.endsWith(QLatin1String("xlsx")))
        return KeywordFileKind::Workbook;
    return KeywordFileKind::Other;
}

QString keywordText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.userType()) {
    case QMetaType::Double:
        // Numbers go through the workbook module's own formatting instead of QVariant's.
        return xlsx::numberText(value.toDouble());
    case QMetaType::Bool:
        // Written in capitals as spreadsheets show them, where QVariant's own conversion would
        // give "true" or "false".
        return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    default:
        return value.toString();
    }
}

QVariant keywordValue(const xlsx::Cell *cell)
{
    // A missing cell and a cell without a value both become an invalid QVariant, which anyValue
    // and keywordText treat as empty.
    if (!cell || !cell->hasValue())
        return QVariant();
    return cell->value();
}

QString workbookFailureText(const std::exception &error, const QString &otherwise)
{
    // The pointer form of the cast gives null for other exception types, so those fall back to the
    // caller's text instead of throwing.
    const auto *workbook = dynamic_cast<const xlsx::XlsxError *>(&error);
    return workbook && workbook->kind() == xlsx::XlsxError::Kind::TooLarge ? texts::workbookTooLarge
                                                                           : otherwise;
}

QVariantList columnARows(const xlsx::Sheet &sheet)
{
    QVariantList rows;
    const int last = sheet.lastRow();
    // Keeps gaps, so index i stands for row i + 1. With values in A1 and A3 only, this gives three
    // entries, the middle one invalid, while columnAValues gives two.
    for (int row = 1; row <= last; ++row)
        rows.append(keywordValue(sheet.cell(row, 1)));
    return rows;
}

QVariantList columnAValues(const xlsx::Sheet &sheet)
{
    QVariantList values;
    for (const auto &row : sheet.rows()) {
        // Looks for column 1 and skips rows that lack it, so the position in the result says
        // nothing about the row number.
        const auto cell = row.second.find(1);
        if (cell != row.second.end() && cell->second.hasValue())
            values.append(keywordValue(&cell->second));
    }
    return values;
}

bool anyValue(const QVariantList &values)
{
    for (const QVariant &v : values) {
        // An empty string is still a valid QVariant and counts as a value here.
        if (v.isValid())
            return true;
    }
    return false;
}

KeywordTableLoad loadKeywordTable(const QString &path)
{
    KeywordTableLoad load;
    if (path.isEmpty())
        return load;

    QVariantList keywords;
    switch (keywordFileKind(path, Qt::CaseInsensitive)) {
    case KeywordFileKind::Text: {
        const TextKeywordFile file = readTextKeywordFile(path);
        if (file.status == TextKeywordFile::Status::CannotOpen)
            return load; // vanished since it was chosen: nothing changes
        if (file.status == TextKeywordFile::Status::BadEncoding) {
            load.message = texts::encodingMessage;
            return load;
        }
        for (const QString &k : file.keywords)
            keywords.append(k);
        // Set before the emptiness test, so a readable file without keywords still replaces the
        // earlier list, while an unreadable one leaves it alone.
        load.replaceKeywords = true;
        if (keywords.isEmpty()) {
            load.message = texts::noKeywordMessage;
            return load;
        }
        break;
    }
    case KeywordFileKind::Workbook: {
        try {
            keywords = columnAValues(xlsx::XlsxReader::readActiveSheet(path));
        } catch (const std::exception &e) {
            load.message = workbookFailureText(e, texts::workbookMessage);
            return load;
        }
        load.replaceKeywords = true;
        if (keywords.isEmpty()) {
            // Unlike an empty text file, an empty column is handed on as one invalid entry, so the
            // list itself is not empty. The table is not refilled in either case.
            load.keywords = QVariantList{QVariant()};
            load.message = texts::noKeywordMessage;
            return load;
        }
        break;
    }
    case KeywordFileKind::Other:
        load.message = texts::fileTypeMessage;
        return load;
    }

    // The list is not empty at this point, as both readers returned early otherwise. The reference
    // is dead once removeFirst() has run, so it must not be used below.
    const QVariant &first = keywords.first();
    if (first.userType() == QMetaType::QString && first.toString() == texts::headerWord)
        keywords.removeFirst();
    load.keywords = keywords;
    load.fillTable = true;
    load.rows = keywords;
    load.message = texts::loadedMessage;
    return load;
}

void fillKeywordTable(QTableWidget *table, const QVariantList &keywords)
{
    // The column has to exist before its label is set, and before the sort indicator is read
    // further down.
    table->setColumnCount(1);
    table->setRowCount(keywords.size());
    table->verticalHeader()->setVisible(false);
    table->setHorizontalHeaderLabels({texts::tableHeader});
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setStyleSheet(resultTableHeaderStyle);
    // Filling while sorting is on would move rows between two setItem calls, and later keywords
    // would overwrite earlier ones.
    table->setSortingEnabled(false);
    for (int i = 0; i < keywords.size(); ++i)
        table->setItem(i, 0, new QTableWidgetItem(keywordText(keywords.at(i))));
    table->setSortingEnabled(true);
    // Show the rows by the header's sort indicator. Until the user has clicked the header the
    // indicator does not point at the column (it moved away when the column was added), and the
    // rows are shown by the only column, descending.
    QHeaderView *header = table->horizontalHeader();
    const Qt::SortOrder order =
        header->sortIndicatorSection() == 0 ? header->sortIndicatorOrder() : Qt::DescendingOrder;
    table->sortByColumn(0, order);
}

} // namespace collection
