#include "xlsx/XlsxReader.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QVector>
#include <QXmlStreamReader>

#include <minizip/unzip.h>

#include <cmath>
#include <memory>
#include <vector>

namespace xlsx {

namespace {

using Kind = XlsxError::Kind;

[[noreturn]] void fail(Kind kind, const QString &message)
{
    throw XlsxError(kind, message.toStdString());
}

// ---------------------------------------------------------------------------------------------
// The zip archive: a case-insensitive index of its entries and bounded reads.

// Closes the archive whatever way the reader leaves, the constructor's failures included.
struct ZipCloser
{
    void operator()(void *zip) const { unzClose(zip); }
};

class ZipArchive
{
public:
    ZipArchive(const QString &path, const ReadLimits &limits) : m_limits(limits)
    {
        const QFileInfo info(path);
        if (!info.exists() || info.isDir() || !info.isReadable())
            fail(Kind::Open, QStringLiteral("cannot open %1").arg(path));
        const QByteArray name = QFile::encodeName(path);
        m_zip.reset(unzOpen64(name.constData()));
        if (!m_zip) {
            QFile probe(path);
            if (!probe.open(QIODevice::ReadOnly))
                fail(Kind::Open, QStringLiteral("cannot open %1").arg(path));
            fail(Kind::NotZip,
                 QStringLiteral("%1 is not a zip archive or its directory is damaged").arg(path));
        }
        buildIndex();
    }
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    bool contains(const QString &part) const { return m_index.contains(key(part)); }

    QByteArray read(const QString &part)
    {
        auto it = m_index.constFind(key(part));
        if (it == m_index.constEnd())
            fail(Kind::MissingPart, QStringLiteral("the workbook has no part %1").arg(part));
        const Entry &entry = it.value();
        if (entry.flag & 1)
            fail(Kind::Corrupt, QStringLiteral("part %1 is encrypted").arg(part));
        if (qint64(entry.size) > m_limits.maxPartBytes || entry.size > ZPOS64_T(m_limits.maxPartBytes))
            fail(Kind::TooLarge, QStringLiteral("part %1 unpacks to %2 bytes, over the limit of %3")
                                     .arg(part)
                                     .arg(entry.size)
                                     .arg(m_limits.maxPartBytes));
        unz64_file_pos pos = entry.pos;
        if (unzGoToFilePos64(zip(), &pos) != UNZ_OK || unzOpenCurrentFile(zip()) != UNZ_OK)
            fail(Kind::Corrupt, QStringLiteral("part %1 cannot be unpacked").arg(part));

        QByteArray data;
        data.reserve(int(entry.size));
        char buf[65536];
        for (;;) {
            const int n = unzReadCurrentFile(zip(), buf, sizeof buf);
            if (n < 0) {
                unzCloseCurrentFile(zip());
                fail(Kind::Corrupt, QStringLiteral("part %1 is damaged (unpack error %2)").arg(part).arg(n));
            }
            if (n == 0)
                break;
            // minizip stops at the size the directory declares; the checks below hold even if not.
            if (qint64(data.size()) + n > m_limits.maxPartBytes ||
                m_total + data.size() + n > m_limits.maxTotalBytes) {
                unzCloseCurrentFile(zip());
                fail(Kind::TooLarge, QStringLiteral("part %1 is over the reading limit").arg(part));
            }
            data.append(buf, n);
        }
        const int closed = unzCloseCurrentFile(zip());
        if (closed != UNZ_OK)
            fail(Kind::Corrupt, closed == UNZ_CRCERROR
                                    ? QStringLiteral("part %1 is damaged (checksum mismatch)").arg(part)
                                    : QStringLiteral("part %1 is damaged").arg(part));
        if (ZPOS64_T(data.size()) != entry.size)
            fail(Kind::Corrupt, QStringLiteral("part %1 is shorter than its directory entry says").arg(part));
        m_total += data.size();
        return data;
    }

private:
    struct Entry
    {
        unz64_file_pos pos;
        ZPOS64_T size;
        uLong flag;
    };

    unzFile zip() const { return m_zip.get(); }

    static QString key(const QString &part)
    {
        QString k = part;
        while (k.startsWith(QLatin1Char('/')))
            k.remove(0, 1);
        return k.toLower();
    }

    void buildIndex()
    {
        int rc = unzGoToFirstFile(zip());
        int count = 0;
        while (rc == UNZ_OK) {
            if (++count > m_limits.maxEntries)
                fail(Kind::TooLarge,
                     QStringLiteral("the archive has more than %1 entries").arg(m_limits.maxEntries));
            unz_file_info64 info;
            char name[1024];
            if (unzGetCurrentFileInfo64(zip(), &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
                fail(Kind::NotZip, QStringLiteral("the zip directory is damaged"));
            Entry entry;
            if (unzGetFilePos64(zip(), &entry.pos) != UNZ_OK)
                fail(Kind::NotZip, QStringLiteral("the zip directory is damaged"));
            entry.size = info.uncompressed_size;
            entry.flag = info.flag;
            const QString partName = QString::fromUtf8(name, int(qstrnlen(name, sizeof name)));
            m_index.insert(key(partName), entry);
            rc = unzGoToNextFile(zip());
        }
        if (rc != UNZ_END_OF_LIST_OF_FILE)
            fail(Kind::NotZip, QStringLiteral("the zip directory is damaged"));
    }

    ReadLimits m_limits;
    std::unique_ptr<void, ZipCloser> m_zip;
    QHash<QString, Entry> m_index;
    qint64 m_total = 0;
};

// ---------------------------------------------------------------------------------------------
// XML: a stream reader that refuses document type declarations (and with them every entity
// declaration) and turns every parse error into an XlsxError.

class Xml
{
public:
    Xml(const QByteArray &data, const QString &part) : m_reader(data), m_part(part) {}

    // Advances to the next start or end element; false at the end of the document.
    bool next()
    {
        for (;;) {
            const auto token = m_reader.readNext();
            switch (token) {
            case QXmlStreamReader::StartElement:
            case QXmlStreamReader::EndElement:
                return true;
            case QXmlStreamReader::DTD:
                fail(Kind::BadXml, QStringLiteral("part %1 has a document type declaration").arg(m_part));
            case QXmlStreamReader::EntityReference:
                fail(Kind::BadXml, QStringLiteral("part %1 refers to an undeclared entity").arg(m_part));
            case QXmlStreamReader::Invalid:
                raise();
            case QXmlStreamReader::EndDocument:
                return false;
            default:
                break;
            }
        }
    }

    bool isStart(const char *name) const
    {
        return m_reader.tokenType() == QXmlStreamReader::StartElement &&
               m_reader.name() == QLatin1String(name);
    }
    bool isEnd(const char *name) const
    {
        return m_reader.tokenType() == QXmlStreamReader::EndElement && m_reader.name() == QLatin1String(name);
    }
    bool isStart() const { return m_reader.tokenType() == QXmlStreamReader::StartElement; }
    bool isEnd() const { return m_reader.tokenType() == QXmlStreamReader::EndElement; }
    QStringRef name() const { return m_reader.name(); }

    QXmlStreamAttributes attributes() const { return m_reader.attributes(); }
    QString attr(const char *name) const
    {
        return m_reader.attributes().value(QLatin1String(name)).toString();
    }
    bool hasAttr(const char *name) const { return m_reader.attributes().hasAttribute(QLatin1String(name)); }
    // A namespaced "id" attribute (r:id of the relationships namespace, whatever the prefix).
    QString relationshipId() const
    {
        for (const auto &a : m_reader.attributes())
            if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
                return a.value().toString();
        return QString();
    }

    // Text content of the current element; child elements are refused.
    QString text()
    {
        QString result;
        for (;;) {
            const auto token = m_reader.readNext();
            switch (token) {
            case QXmlStreamReader::Characters:
                result += m_reader.text();
                break;
            case QXmlStreamReader::EndElement:
                return result;
            case QXmlStreamReader::StartElement:
                fail(Kind::BadXml, QStringLiteral("part %1: unexpected element <%2> in text")
                                       .arg(m_part, m_reader.name().toString()));
            case QXmlStreamReader::EntityReference:
                fail(Kind::BadXml, QStringLiteral("part %1 refers to an undeclared entity").arg(m_part));
            case QXmlStreamReader::Invalid:
            case QXmlStreamReader::EndDocument:
                raise();
            default:
                break;
            }
        }
    }

    // Skips the rest of the current element, children included.
    void skip()
    {
        int depth = 1;
        while (depth > 0) {
            if (!next())
                raise();
            if (isStart())
                ++depth;
            else
                --depth;
        }
    }

    [[noreturn]] void raise() const
    {
        fail(Kind::BadXml, QStringLiteral("part %1 is not well-formed XML (line %2: %3)")
                               .arg(m_part)
                               .arg(m_reader.lineNumber())
                               .arg(m_reader.hasError() ? m_reader.errorString()
                                                        : QStringLiteral("premature end of document")));
    }

    QString part() const { return m_part; }

private:
    QXmlStreamReader m_reader;
    QString m_part;
};

// ---------------------------------------------------------------------------------------------
// Parts of the package.

struct Relationship
{
    QString type;
    QString target; // resolved part name
    bool external = false;
};

QString directoryOf(const QString &part)
{
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash + 1);
}

QString resolveTarget(const QString &baseDir, const QString &target)
{
    QString path = target.startsWith(QLatin1Char('/')) ? target.mid(1) : baseDir + target;
    path = QDir::cleanPath(path);
    while (path.startsWith(QLatin1String("./")))
        path.remove(0, 2);
    return path;
}

QString relsPartOf(const QString &part)
{
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

QHash<QString, Relationship> readRelationships(ZipArchive &zip, const QString &ofPart)
{
    QHash<QString, Relationship> rels;
    const QString relsPart = ofPart.isEmpty() ? QStringLiteral("_rels/.rels") : relsPartOf(ofPart);
    if (!zip.contains(relsPart))
        return rels;
    const QString baseDir = directoryOf(ofPart);
    Xml xml(zip.read(relsPart), relsPart);
    while (xml.next()) {
        if (!xml.isStart("Relationship"))
            continue;
        Relationship rel;
        rel.type = xml.attr("Type");
        rel.external = xml.attr("TargetMode").compare(QLatin1String("External"), Qt::CaseInsensitive) == 0;
        rel.target = rel.external ? xml.attr("Target") : resolveTarget(baseDir, xml.attr("Target"));
        rels.insert(xml.attr("Id"), rel);
    }
    return rels;
}

QString findByType(const QHash<QString, Relationship> &rels, const char *typeSuffix)
{
    for (const auto &rel : rels)
        if (!rel.external && rel.type.endsWith(QLatin1String(typeSuffix)))
            return rel.target;
    return QString();
}

struct WorkbookInfo
{
    struct SheetRef
    {
        QString name;
        QString relationshipId;
    };
    QVector<SheetRef> sheets;
    int activeTab = 0;
};

WorkbookInfo readWorkbook(ZipArchive &zip, const QString &part)
{
    WorkbookInfo info;
    bool viewSeen = false;
    Xml xml(zip.read(part), part);
    while (xml.next()) {
        if (xml.isStart("workbookView") && !viewSeen) {
            viewSeen = true;
            bool ok = false;
            const int tab = xml.attr("activeTab").toInt(&ok);
            info.activeTab = ok ? tab : 0;
        } else if (xml.isStart("sheet")) {
            info.sheets.append({xml.attr("name"), xml.relationshipId()});
        }
    }
    if (info.sheets.isEmpty())
        fail(Kind::MissingPart, QStringLiteral("the workbook lists no sheet"));
    if (info.activeTab < 0 || info.activeTab >= info.sheets.size())
        info.activeTab = 0;
    return info;
}

// Rich text: every <t> of the item, runs included, phonetic runs (<rPh>) left out.
QString readStringItem(Xml &xml, const char *endName)
{
    QString text;
    while (xml.next()) {
        if (xml.isEnd(endName))
            return decodeEscapes(text);
        if (xml.isStart("t"))
            text += xml.text();
        else if (xml.isStart("rPh") || xml.isStart("rPr") || xml.isStart("phoneticPr"))
            xml.skip();
    }
    xml.raise();
}

QVector<QString> readSharedStrings(ZipArchive &zip, const QString &part)
{
    QVector<QString> strings;
    Xml xml(zip.read(part), part);
    while (xml.next())
        if (xml.isStart("si"))
            strings.append(readStringItem(xml, "si"));
    return strings;
}

HAlign horizontalFrom(const QString &v)
{
    static const QHash<QString, HAlign> map = {
        {QStringLiteral("left"), HAlign::Left},
        {QStringLiteral("center"), HAlign::Center},
        {QStringLiteral("right"), HAlign::Right},
        {QStringLiteral("fill"), HAlign::Fill},
        {QStringLiteral("justify"), HAlign::Justify},
        {QStringLiteral("centerContinuous"), HAlign::CenterContinuous},
        {QStringLiteral("distributed"), HAlign::Distributed},
    };
    return map.value(v, HAlign::General);
}

VAlign verticalFrom(const QString &v)
{
    static const QHash<QString, VAlign> map = {
        {QStringLiteral("top"), VAlign::Top},
        {QStringLiteral("center"), VAlign::Center},
        {QStringLiteral("justify"), VAlign::Justify},
        {QStringLiteral("distributed"), VAlign::Distributed},
    };
    return map.value(v, VAlign::Bottom);
}

// Alignment of each cell format (the `s` index of a cell).
QVector<Alignment> readCellFormats(ZipArchive &zip, const QString &part)
{
    QVector<Alignment> formats;
    Xml xml(zip.read(part), part);
    bool inCellXfs = false;
    while (xml.next()) {
        if (xml.isStart("cellXfs")) {
            inCellXfs = true;
        } else if (xml.isEnd("cellXfs")) {
            inCellXfs = false;
        } else if (inCellXfs && xml.isStart("xf")) {
            Alignment alignment;
            while (xml.next() && !xml.isEnd("xf")) {
                if (xml.isStart("alignment")) {
                    alignment.horizontal = horizontalFrom(xml.attr("horizontal"));
                    alignment.vertical = verticalFrom(xml.attr("vertical"));
                }
            }
            formats.append(alignment);
        }
    }
    return formats;
}

bool parseReference(const QString &ref, int *row, int *column)
{
    int i = 0;
    while (i < ref.size() && ref.at(i).isLetter() && ref.at(i).unicode() < 128)
        ++i;
    if (i == 0 || i == ref.size())
        return false;
    const int c = columnNumber(ref.left(i));
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (!c || !ok || r < 1 || r > kMaxRows || !ref.at(i).isDigit())
        return false;
    *row = r;
    *column = c;
    return true;
}

class SheetParser
{
public:
    SheetParser(Xml &xml, const QVector<QString> &strings, const QVector<Alignment> &formats,
                const ReadLimits &limits, Sheet &sheet)
        : m_xml(xml), m_strings(strings), m_formats(formats), m_limits(limits), m_sheet(sheet)
    {
    }

    void run()
    {
        while (m_xml.next()) {
            if (m_xml.isStart("col"))
                readColumn();
            else if (m_xml.isStart("row"))
                readRow();
            else if (m_xml.isStart("c"))
                readCell(); // a cell outside a <row>: tolerated
        }
    }

private:
    [[noreturn]] void bad(const QString &what) const
    {
        fail(Kind::BadXml, QStringLiteral("part %1: %2").arg(m_xml.part(), what));
    }

    void readColumn()
    {
        if (!m_xml.hasAttr("width"))
            return;
        bool ok1 = false, ok2 = false, ok3 = false;
        const int min = m_xml.attr("min").toInt(&ok1);
        const int max = m_xml.attr("max").toInt(&ok2);
        const double width = m_xml.attr("width").toDouble(&ok3);
        if (!ok1 || !ok2 || !ok3 || min < 1 || max < min || min > kMaxColumns ||
            !(width >= 0 && width <= 255))
            return; // a width the sheet cannot have: ignored, as spreadsheet programs do
        m_sheet.setColumnWidths(min, std::min(max, kMaxColumns), width);
    }

    void readRow()
    {
        if (m_xml.hasAttr("r")) {
            bool ok = false;
            const int r = m_xml.attr("r").toInt(&ok);
            if (!ok || r < 1 || r > kMaxRows)
                bad(QStringLiteral("row number %1 out of range").arg(m_xml.attr("r")));
            m_row = r;
        } else {
            if (m_row >= kMaxRows)
                bad(QStringLiteral("row past the last row of the sheet"));
            ++m_row;
        }
        m_column = 0;
        while (m_xml.next() && !m_xml.isEnd("row")) {
            if (m_xml.isStart("c"))
                readCell();
            else if (m_xml.isStart())
                m_xml.skip();
        }
    }

    void readCell()
    {
        const QXmlStreamAttributes attributes = m_xml.attributes();
        const QStringRef ref = attributes.value(QLatin1String("r"));
        if (!ref.isNull()) {
            if (!parseReference(ref.toString(), &m_row, &m_column))
                bad(QStringLiteral("bad cell reference \"%1\"").arg(ref));
        } else {
            if (m_row == 0)
                m_row = 1;
            ++m_column;
            if (m_column > kMaxColumns)
                bad(QStringLiteral("cell past the last column"));
        }
        const QString type = attributes.value(QLatin1String("t")).toString();
        Cell cell;
        const QStringRef style = attributes.value(QLatin1String("s"));
        if (!style.isNull()) {
            bool ok = false;
            const int s = style.toInt(&ok);
            if (ok && s >= 0 && s < m_formats.size())
                cell.alignment = m_formats.at(s);
        }

        QString v;
        bool hasV = false;
        QString inlineText;
        bool hasInline = false;
        while (m_xml.next() && !m_xml.isEnd("c")) {
            if (m_xml.isStart("v")) {
                v = m_xml.text();
                hasV = true;
            } else if (m_xml.isStart("f")) {
                cell.formula = m_xml.text(); // a shared formula's dependants have none: result only
            } else if (m_xml.isStart("is")) {
                inlineText = readStringItem(m_xml, "is");
                hasInline = true;
            } else if (m_xml.isStart()) {
                m_xml.skip();
            }
        }

        if (type == QLatin1String("s")) {
            if (hasV) {
                bool ok = false;
                const int index = v.trimmed().toInt(&ok);
                if (!ok || index < 0 || index >= m_strings.size())
                    bad(QStringLiteral("shared string index %1 out of range").arg(v));
                cell.kind = CellKind::Text;
                cell.text = m_strings.at(index);
            }
        } else if (type == QLatin1String("inlineStr")) {
            if (hasInline) {
                cell.kind = CellKind::Text;
                cell.text = inlineText;
            } else if (hasV) {
                cell.kind = CellKind::Text;
                cell.text = decodeEscapes(v);
            }
        } else if (type == QLatin1String("str") || type == QLatin1String("e") || type == QLatin1String("d")) {
            if (hasV) {
                cell.kind = CellKind::Text;
                cell.text = decodeEscapes(v);
            }
        } else if (type == QLatin1String("b")) {
            if (hasV) {
                const QString b = v.trimmed();
                const bool value =
                    b == QLatin1String("1") || b.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
                cell.kind = CellKind::Boolean;
                cell.number = value ? 1 : 0;
                cell.text = value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            }
        } else if (type.isEmpty() || type == QLatin1String("n")) {
            const QString n = v.trimmed();
            if (!n.isEmpty()) {
                bool ok = false;
                const double value = n.toDouble(&ok);
                if (!ok || !std::isfinite(value))
                    bad(QStringLiteral("\"%1\" is not a number").arg(v));
                cell.kind = CellKind::Number;
                cell.number = value;
                cell.text = n;
            }
        } else {
            bad(QStringLiteral("unknown cell type \"%1\"").arg(type));
        }

        if (!m_sheet.cell(m_row, m_column) && ++m_cells > m_limits.maxCells)
            fail(Kind::TooLarge, QStringLiteral("the sheet has more than %1 cells").arg(m_limits.maxCells));
        m_sheet.setCell(m_row, m_column, cell);
    }

    Xml &m_xml;
    const QVector<QString> &m_strings;
    const QVector<Alignment> &m_formats;
    const ReadLimits &m_limits;
    Sheet &m_sheet;
    int m_row = 0;
    int m_column = 0;
    int m_cells = 0;
};

} // namespace

QString decodeEscapes(const QString &text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    int i = 0;
    while (i < text.size()) {
        if (text.at(i) == QLatin1Char('_') && i + 6 < text.size() && text.at(i + 1) == QLatin1Char('x') &&
            text.at(i + 6) == QLatin1Char('_')) {
            bool ok = false;
            const uint code = text.mid(i + 2, 4).toUInt(&ok, 16);
            bool hex = ok;
            for (int k = i + 2; k < i + 6 && hex; ++k)
                hex = isxdigit(text.at(k).unicode() < 128 ? text.at(k).toLatin1() : 'g');
            if (hex) {
                out.append(QChar(ushort(code)));
                i += 7;
                continue;
            }
        }
        out.append(text.at(i));
        ++i;
    }
    return out;
}

int columnNumber(const QString &letters)
{
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int n = 0;
    for (QChar ch : letters) {
        const ushort u = ch.toUpper().unicode();
        if (u < 'A' || u > 'Z')
            return 0;
        n = n * 26 + (u - 'A' + 1);
    }
    return n <= kMaxColumns ? n : 0;
}

QString columnLetters(int column)
{
    QString letters;
    while (column > 0) {
        const int rem = (column - 1) % 26;
        letters.prepend(QChar('A' + rem));
        column = (column - 1) / 26;
    }
    return letters;
}

Sheet XlsxReader::readActiveSheet(const QString &path, const ReadLimits &limits)
{
    ZipArchive zip(path, limits);

    // The main document: named by the package relationships, "xl/workbook.xml" by convention.
    QString workbookPart = findByType(readRelationships(zip, QString()), "/officeDocument");
    if (workbookPart.isEmpty() || !zip.contains(workbookPart))
        workbookPart = QStringLiteral("xl/workbook.xml");
    const WorkbookInfo workbook = readWorkbook(zip, workbookPart);
    const auto rels = readRelationships(zip, workbookPart);

    const auto &ref = workbook.sheets.at(workbook.activeTab);
    const auto rel = rels.constFind(ref.relationshipId);
    if (rel == rels.constEnd() || rel->external || rel->target.isEmpty())
        fail(Kind::MissingPart,
             QStringLiteral("the active sheet \"%1\" has no part in the workbook's relationships")
                 .arg(ref.name));
    const QString sheetPart = rel->target;

    QVector<QString> strings;
    QString stringsPart = findByType(rels, "/sharedStrings");
    if (stringsPart.isEmpty() &&
        zip.contains(directoryOf(workbookPart) + QStringLiteral("sharedStrings.xml")))
        stringsPart = directoryOf(workbookPart) + QStringLiteral("sharedStrings.xml");
    if (!stringsPart.isEmpty())
        strings = readSharedStrings(zip, stringsPart);

    QVector<Alignment> formats;
    const QString stylesPart = findByType(rels, "/styles");
    if (!stylesPart.isEmpty() && zip.contains(stylesPart))
        formats = readCellFormats(zip, stylesPart);

    Sheet sheet;
    sheet.setName(ref.name);
    Xml xml(zip.read(sheetPart), sheetPart);
    SheetParser(xml, strings, formats, limits, sheet).run();
    return sheet;
}

} // namespace xlsx
