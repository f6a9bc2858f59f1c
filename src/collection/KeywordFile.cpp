#include "collection/KeywordFile.h"

#include "collection/CollectionTexts.h"
#include "xlsx/XlsxError.h"
#include "xlsx/XlsxReader.h"

#include <QFile>
#include <QHeaderView>
#include <QTableWidget>
#include <QTableWidgetItem>

namespace collection {

std::optional<QString> decodeUtf8Strict(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const int n = bytes.size();
    int i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            out += QChar(b);
            ++i;
            continue;
        }
        int length = 0;
        uint code = 0;
        uint minimum = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
            code = b & 0x1F;
            minimum = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            code = b & 0x0F;
            minimum = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            code = b & 0x07;
            minimum = 0x10000;
        } else {
            return std::nullopt;
        }
        if (i + length > n)
            return std::nullopt;
        for (int k = 1; k < length; ++k) {
            const unsigned char c = p[i + k];
            if ((c & 0xC0) != 0x80)
                return std::nullopt;
            code = (code << 6) | (c & 0x3F);
        }
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return std::nullopt;
        if (code >= 0x10000) {
            out += QChar(QChar::highSurrogate(code));
            out += QChar(QChar::lowSurrogate(code));
        } else {
            out += QChar(ushort(code));
        }
        i += length;
    }
    return out;
}

QStringList textKeywords(const QString &text)
{
    QString body = text;
    if (body.startsWith(QChar(0xFEFF)))
        body.remove(0, 1);
    QStringList keywords;
    int start = 0;
    const int n = body.size();
    auto take = [&](int end) {
        const QString line = body.mid(start, end - start).trimmed();
        if (!line.isEmpty())
            keywords.append(line);
    };
    for (int i = 0; i < n; ++i) {
        const QChar c = body.at(i);
        if (c == QLatin1Char('\n')) {
            take(i);
            start = i + 1;
        } else if (c == QLatin1Char('\r')) {
            take(i);
            if (i + 1 < n && body.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        take(n);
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
    if (file.error() != QFileDevice::NoError) {
        result.status = TextKeywordFile::Status::CannotOpen;
        return result;
    }
    const std::optional<QString> text = decodeUtf8Strict(bytes);
    if (!text) {
        result.status = TextKeywordFile::Status::BadEncoding;
        return result;
    }
    result.keywords = textKeywords(*text);
    return result;
}

KeywordFileKind keywordFileKind(const QString &path, Qt::CaseSensitivity cs)
{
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
        return xlsx::numberText(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    default:
        return value.toString();
    }
}

QVariant keywordValue(const xlsx::Cell *cell)
{
    if (!cell || !cell->hasValue())
        return QVariant();
    return cell->value();
}

QVariantList columnARows(const xlsx::Sheet &sheet)
{
    QVariantList rows;
    const int last = sheet.lastRow();
    for (int row = 1; row <= last; ++row)
        rows.append(keywordValue(sheet.cell(row, 1)));
    return rows;
}

QVariantList columnAValues(const xlsx::Sheet &sheet)
{
    QVariantList values;
    for (const auto &row : sheet.rows()) {
        const auto cell = row.second.find(1);
        if (cell != row.second.end() && cell->second.hasValue())
            values.append(keywordValue(&cell->second));
    }
    return values;
}

bool anyValue(const QVariantList &values)
{
    for (const QVariant &v : values) {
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
        } catch (const std::exception &) {
            load.message = texts::workbookMessage;
            return load;
        }
        load.replaceKeywords = true;
        if (keywords.isEmpty()) {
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
    table->setColumnCount(1);
    table->setRowCount(keywords.size());
    table->verticalHeader()->setVisible(false);
    table->setHorizontalHeaderLabels({texts::tableHeader});
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setStyleSheet(texts::tableHeaderStyle);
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
