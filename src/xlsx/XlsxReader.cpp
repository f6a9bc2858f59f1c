#include "xlsx/XlsxReader.h"

#include "xlsx/Formula.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QVector>
#include <QXmlStreamReader>

#include <minizip/unzip.h>

#include <cmath>
#include <limits>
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
// The zip archive: a case-insensitive index of its entries and bounded reads of one part at a time,
// block by block, so that no part is ever held whole.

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
    ~ZipArchive() { closePart(); }
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    bool contains(const QString &part) const { return m_index.contains(key(part)); }

    // Starts reading `part`, at most `limit` unpacked bytes; a part of the total budget counts
    // against ReadLimits::maxTotalBytes too. Any part still open is closed first.
    void openPart(const QString &part, qint64 limit, bool ofTotal)
    {
        closePart();
        auto it = m_index.constFind(key(part));
        if (it == m_index.constEnd())
            fail(Kind::MissingPart, QStringLiteral("the workbook has no part %1").arg(part));
        const Entry &entry = it.value();
        if (entry.flag & 1)
            fail(Kind::Corrupt, QStringLiteral("part %1 is encrypted").arg(part));
        if (entry.size > ZPOS64_T(limit))
            fail(Kind::TooLarge, QStringLiteral("part %1 unpacks to %2 bytes, over the limit of %3")
                                     .arg(part)
                                     .arg(entry.size)
                                     .arg(limit));
        unz64_file_pos pos = entry.pos;
        if (unzGoToFilePos64(zip(), &pos) != UNZ_OK || unzOpenCurrentFile(zip()) != UNZ_OK)
            fail(Kind::Corrupt, QStringLiteral("part %1 cannot be unpacked").arg(part));
        m_open = true;
        m_part = part;
        m_partSize = entry.size;
        m_partLimit = limit;
        m_partRead = 0;
        m_ofTotal = ofTotal;
    }

    // The next block of the open part; empty at its end.
    QByteArray readBlock()
    {
        if (!m_open)
            return QByteArray();
        QByteArray block(kBlockBytes, Qt::Uninitialized);
        const int n = unzReadCurrentFile(zip(), block.data(), kBlockBytes);
        if (n < 0) {
            closePart();
            fail(Kind::Corrupt, QStringLiteral("part %1 is damaged (unpack error %2)").arg(m_part).arg(n));
        }
        // minizip stops at the size the directory declares; the checks below hold even if not.
        if (m_partRead + n > m_partLimit || (m_ofTotal && m_total + n > m_limits.maxTotalBytes)) {
            closePart();
            fail(Kind::TooLarge, QStringLiteral("part %1 is over the reading limit").arg(m_part));
        }
        m_partRead += n;
        if (m_ofTotal)
            m_total += n;
        block.truncate(n);
        return block;
    }

    // Reads what is left of the open part and checks it against its checksum and its length.
    void finishPart()
    {
        if (!m_open)
            return;
        while (!readBlock().isEmpty()) {
        }
        m_open = false;
        const int closed = unzCloseCurrentFile(zip());
        if (closed != UNZ_OK)
            fail(Kind::Corrupt, closed == UNZ_CRCERROR
                                    ? QStringLiteral("part %1 is damaged (checksum mismatch)").arg(m_part)
                                    : QStringLiteral("part %1 is damaged").arg(m_part));
        if (ZPOS64_T(m_partRead) != m_partSize)
            fail(Kind::Corrupt,
                 QStringLiteral("part %1 is shorter than its directory entry says").arg(m_part));
    }

private:
    static constexpr int kBlockBytes = 64 * 1024;

    struct Entry
    {
        unz64_file_pos pos;
        ZPOS64_T size;
        uLong flag;
    };

    unzFile zip() const { return m_zip.get(); }

    void closePart()
    {
        if (m_open) {
            m_open = false;
            unzCloseCurrentFile(zip());
        }
    }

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
    qint64 m_total = 0; // unpacked bytes of the parts of the total budget so far

    bool m_open = false; // a part is open for reading
    QString m_part;
    ZPOS64_T m_partSize = 0;
    qint64 m_partLimit = 0;
    qint64 m_partRead = 0;
    bool m_ofTotal = false;
};

// ---------------------------------------------------------------------------------------------
// XML: a stream reader over one part of the archive, fed block by block, that refuses document
// type declarations (and with them every entity declaration) and turns every parse error into an
// XlsxError. One piece of XML (a text, a tag with its attributes, a run of blanks) may not span
// more than ReadLimits::maxTokenBytes: the stream reader holds such a piece whole.

class Xml
{
public:
    Xml(ZipArchive &zip, const QString &part, qint64 limit, bool ofTotal, const ReadLimits &limits)
        : m_zip(zip), m_part(part), m_maxTokenBytes(limits.maxTokenBytes)
    {
        m_zip.openPart(part, limit, ofTotal);
    }

    // Advances to the next start or end element; false at the end of the document, once the
    // whole part has been read and checked.
    bool next()
    {
        for (;;) {
            const auto token = readToken();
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
                m_zip.finishPart();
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

    // Text content of the current element, at most maxChars characters (more is TooLarge);
    // child elements are refused.
    QString text(qint64 maxChars = std::numeric_limits<qint64>::max())
    {
        QString result;
        for (;;) {
            const auto token = readToken();
            switch (token) {
            case QXmlStreamReader::Characters:
                if (result.size() + qint64(m_reader.text().size()) > maxChars)
                    fail(Kind::TooLarge,
                         QStringLiteral("part %1: a text over the reading limit").arg(m_part));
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

    // A part whose bytes are damaged is reported as damaged, even where the damage first shows as
    // broken XML; only an intact part is malformed XML.
    [[noreturn]] void raise()
    {
        const QString why =
            m_reader.hasError() ? m_reader.errorString() : QStringLiteral("premature end of document");
        const qint64 line = m_reader.lineNumber();
        m_zip.finishPart();
        fail(Kind::BadXml,
             QStringLiteral("part %1 is not well-formed XML (line %2: %3)").arg(m_part).arg(line).arg(why));
    }

    QString part() const { return m_part; }

private:
    // The next token, feeding the reader the part's blocks as it needs them.
    QXmlStreamReader::TokenType readToken()
    {
        for (;;) {
            const auto token = m_reader.readNext();
            if (token != QXmlStreamReader::Invalid) {
                m_pending = 0;
                return token;
            }
            if (m_reader.error() != QXmlStreamReader::PrematureEndOfDocumentError || m_ended)
                return token;
            const QByteArray block = m_zip.readBlock();
            if (block.isEmpty()) {
                m_ended = true; // the reader keeps its error: the document is cut short
                return token;
            }
            m_pending += block.size();
            if (m_pending > m_maxTokenBytes)
                fail(Kind::TooLarge, QStringLiteral("part %1: one piece of XML over %2 bytes")
                                         .arg(m_part)
                                         .arg(m_maxTokenBytes));
            m_reader.addData(block);
        }
    }

    ZipArchive &m_zip;
    QXmlStreamReader m_reader;
    QString m_part;
    qint64 m_maxTokenBytes;
    qint64 m_pending = 0; // bytes fed since the reader last completed a token
    bool m_ended = false; // every block of the part has been fed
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

// A part other than the sheet: bounded by ReadLimits::maxPartBytes and the total budget.
class SmallPart : public Xml
{
public:
    SmallPart(ZipArchive &zip, const QString &part, const ReadLimits &limits)
        : Xml(zip, part, limits.maxPartBytes, true, limits)
    {
    }
};

QHash<QString, Relationship> readRelationships(ZipArchive &zip, const QString &ofPart,
                                               const ReadLimits &limits)
{
    QHash<QString, Relationship> rels;
    const QString relsPart = ofPart.isEmpty() ? QStringLiteral("_rels/.rels") : relsPartOf(ofPart);
    if (!zip.contains(relsPart))
        return rels;
    const QString baseDir = directoryOf(ofPart);
    SmallPart xml(zip, relsPart, limits);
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
    bool date1904 = false; // day counts start at 1904-01-01 instead of 1900-01-01
};

bool isTrue(const QString &v)
{
    return v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

WorkbookInfo readWorkbook(ZipArchive &zip, const QString &part, const ReadLimits &limits)
{
    WorkbookInfo info;
    bool viewSeen = false;
    SmallPart xml(zip, part, limits);
    while (xml.next()) {
        if (xml.isStart("workbookView") && !viewSeen) {
            viewSeen = true;
            bool ok = false;
            const int tab = xml.attr("activeTab").toInt(&ok);
            info.activeTab = ok ? tab : 0;
        } else if (xml.isStart("sheet")) {
            info.sheets.append({xml.attr("name"), xml.relationshipId()});
        } else if (xml.isStart("workbookPr")) {
            info.date1904 = isTrue(xml.attr("date1904").trimmed());
        }
    }
    if (info.sheets.isEmpty())
        fail(Kind::MissingPart, QStringLiteral("the workbook lists no sheet"));
    if (info.activeTab < 0 || info.activeTab >= info.sheets.size())
        info.activeTab = 0;
    return info;
}

// Rich text: every <t> of the item, runs included, phonetic runs (<rPh>) left out; at most
// maxChars characters.
QString readStringItem(Xml &xml, const char *endName, qint64 maxChars = std::numeric_limits<qint64>::max())
{
    QString text;
    while (xml.next()) {
        if (xml.isEnd(endName))
            return decodeEscapes(text);
        if (xml.isStart("t"))
            text += xml.text(maxChars - text.size());
        else if (xml.isStart("rPh") || xml.isStart("rPr") || xml.isStart("phoneticPr"))
            xml.skip();
    }
    xml.raise();
}

QVector<QString> readSharedStrings(ZipArchive &zip, const QString &part, const ReadLimits &limits)
{
    QVector<QString> strings;
    SmallPart xml(zip, part, limits);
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

// What a cell format (the `s` index of a cell) means to the reader.
struct CellFormat
{
    Alignment alignment;
    bool date = false; // numbers in this format show as dates or times of day
};

QVector<CellFormat> readCellFormats(ZipArchive &zip, const QString &part, const ReadLimits &limits)
{
    QVector<CellFormat> formats;
    QVector<int> numberFormats; // the number format id of each cell format
    QHash<int, QString> codes;  // number formats the workbook defines: id -> format code
    SmallPart xml(zip, part, limits);
    bool inCellXfs = false;
    bool inNumFmts = false; // numFmt elements elsewhere (differential formats) define no cell format
    while (xml.next()) {
        if (xml.isStart("numFmts")) {
            inNumFmts = true;
        } else if (xml.isEnd("numFmts")) {
            inNumFmts = false;
        } else if (inNumFmts && xml.isStart("numFmt")) {
            bool ok = false;
            const int id = xml.attr("numFmtId").toInt(&ok);
            if (ok)
                codes.insert(id, xml.attr("formatCode"));
        } else if (xml.isStart("cellXfs")) {
            inCellXfs = true;
        } else if (xml.isEnd("cellXfs")) {
            inCellXfs = false;
        } else if (inCellXfs && xml.isStart("xf")) {
            bool ok = false;
            const int id = xml.attr("numFmtId").toInt(&ok);
            numberFormats.append(ok ? id : 0);
            CellFormat format;
            while (xml.next() && !xml.isEnd("xf")) {
                if (xml.isStart("alignment")) {
                    format.alignment.horizontal = horizontalFrom(xml.attr("horizontal"));
                    format.alignment.vertical = verticalFrom(xml.attr("vertical"));
                }
            }
            formats.append(format);
        }
    }
    // The number formats may come before or after the cell formats that use them.
    for (int i = 0; i < formats.size(); ++i) {
        const int id = numberFormats.at(i);
        const auto code = codes.constFind(id);
        formats[i].date = code != codes.constEnd() ? isDateFormat(*code) : isDateFormatId(id);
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
    SheetParser(Xml &xml, const QVector<QString> &strings, const QVector<CellFormat> &formats, bool date1904,
                const ReadLimits &limits, Sheet &sheet)
        : m_xml(xml), m_strings(strings), m_formats(formats), m_date1904(date1904), m_limits(limits),
          m_sheet(sheet)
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
    // The formula of a shared formula's first cell, which the other cells of the group take moved
    // to their own place.
    struct SharedFormula
    {
        QString formula;
        int row;
        int column;
    };

    [[noreturn]] void bad(const QString &what) const
    {
        fail(Kind::BadXml, QStringLiteral("part %1: %2").arg(m_xml.part(), what));
    }

    qint64 textLeft() const { return m_limits.maxTextChars - m_textChars; }

    // Counts characters that a cell holds of its own against ReadLimits::maxTextChars.
    void charge(qint64 chars)
    {
        m_textChars += chars;
        if (m_textChars > m_limits.maxTextChars)
            fail(Kind::TooLarge,
                 QStringLiteral("the sheet's cells hold more than %1 characters").arg(m_limits.maxTextChars));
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

    QString readFormula()
    {
        const bool shared = m_xml.attr("t") == QLatin1String("shared");
        const QString group = m_xml.attr("si");
        const QString own = m_xml.text(textLeft());
        charge(own.size());
        if (!shared)
            return own;
        if (!own.isEmpty()) {
            // The group's first cell; should a group have two, the first one stays its source.
            if (!m_shared.contains(group))
                m_shared.insert(group, {own, m_row, m_column});
            return own;
        }
        const auto source = m_shared.constFind(group);
        if (source == m_shared.constEnd())
            return QString(); // a group without a first cell: the saved result is all there is
        // A moved formula is about as long as its source: one that cannot fit is refused before
        // the work of moving it.
        if (source->formula.size() > textLeft())
            charge(source->formula.size());
        const auto moved = shiftFormula(source->formula, m_row - source->row, m_column - source->column);
        if (!moved)
            return QString(); // a formula that cannot be split into tokens: the saved result stays
        charge(moved->size());
        return *moved;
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
        bool dateFormat = false;
        const QStringRef style = attributes.value(QLatin1String("s"));
        if (!style.isNull()) {
            bool ok = false;
            const int s = style.toInt(&ok);
            if (ok && s >= 0 && s < m_formats.size()) {
                cell.alignment = m_formats.at(s).alignment;
                dateFormat = m_formats.at(s).date;
            }
        }

        QString v;
        bool hasV = false;
        QString inlineText;
        bool hasInline = false;
        while (m_xml.next() && !m_xml.isEnd("c")) {
            if (m_xml.isStart("v")) {
                v = m_xml.text(textLeft());
                hasV = true;
            } else if (m_xml.isStart("f")) {
                cell.formula = readFormula();
            } else if (m_xml.isStart("is")) {
                inlineText = readStringItem(m_xml, "is", textLeft());
                hasInline = true;
            } else if (m_xml.isStart()) {
                m_xml.skip();
            }
        }

        bool ownText = true; // the text is the cell's own, not one of the shared strings
        if (type == QLatin1String("s")) {
            if (hasV) {
                bool ok = false;
                const int index = v.trimmed().toInt(&ok);
                if (!ok || index < 0 || index >= m_strings.size())
                    bad(QStringLiteral("shared string index %1 out of range").arg(v));
                cell.kind = CellKind::Text;
                cell.text = m_strings.at(index);
                ownText = false;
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
                if (dateFormat)
                    showAsDate(cell);
            }
        } else {
            bad(QStringLiteral("unknown cell type \"%1\"").arg(type));
        }
        if (ownText)
            charge(cell.text.size());

        if (!m_sheet.cell(m_row, m_column) && ++m_cells > m_limits.maxCells)
            fail(Kind::TooLarge, QStringLiteral("the sheet has more than %1 cells").arg(m_limits.maxCells));
        m_sheet.setCell(m_row, m_column, cell);
    }

    // A number in a date format becomes a date, its day count moved to the 1900 date system;
    // one a date cannot show (negative, past the year 9999) stays a number, as it was saved.
    void showAsDate(Cell &cell) const
    {
        // The 1904 system counts from 1904-01-01, day 1462 of the 1900 system; a time of day
        // alone (below 1) is the same in both.
        const double serial = m_date1904 && cell.number >= 1 ? cell.number + 1462 : cell.number;
        const auto text = dateText(serial);
        if (!text)
            return;
        cell.kind = CellKind::Date;
        cell.number = serial;
        cell.text = *text;
    }

    Xml &m_xml;
    const QVector<QString> &m_strings;
    const QVector<CellFormat> &m_formats;
    bool m_date1904;
    const ReadLimits &m_limits;
    Sheet &m_sheet;
    int m_row = 0;
    int m_column = 0;
    int m_cells = 0;
    qint64 m_textChars = 0; // characters the cells hold of their own so far
    QHash<QString, SharedFormula> m_shared;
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

bool isDateFormatId(int id)
{
    // 14-22 and 45-47 everywhere, 27-36 and 50-58 in East Asian locales (a Korean workbook's
    // "yyyy"년" m"월" d"일"" among them); 46 ("[h]:mm:ss") counts hours, not a time of day.
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || id == 45 || id == 47 || (id >= 50 && id <= 58);
}

bool isDateFormat(const QString &code)
{
    for (int i = 0; i < code.size(); ++i) {
        switch (code.at(i).unicode()) {
        case ';':
            return false; // only the first section (positive numbers) decides
        case '"': {
            const int end = code.indexOf(QLatin1Char('"'), i + 1);
            if (end < 0)
                return false;
            i = end;
            break;
        }
        case '\\':
        case '_':
        case '*':
            ++i; // the next character is shown, padded or repeated as it is
            break;
        case '[': {
            const int end = code.indexOf(QLatin1Char(']'), i + 1);
            if (end < 0)
                return false;
            // [h], [mm], [ss]: elapsed time, a count rather than a time of day. Anything else in
            // brackets is a colour, a condition or a locale.
            const QString inside = code.mid(i + 1, end - i - 1).toLower();
            if (!inside.isEmpty() && QStringLiteral("hms").contains(inside.at(0)) &&
                inside.count(inside.at(0)) == inside.size())
                return false;
            i = end;
            break;
        }
        default:
            switch (code.at(i).toLower().unicode()) {
            case 'd':
            case 'm':
            case 'y':
            case 'h':
            case 's':
                return true;
            default:
                break;
            }
        }
    }
    return false;
}

Sheet XlsxReader::readActiveSheet(const QString &path, const ReadLimits &limits)
{
    ZipArchive zip(path, limits);

    // The main document: named by the package relationships, "xl/workbook.xml" by convention.
    QString workbookPart = findByType(readRelationships(zip, QString(), limits), "/officeDocument");
    if (workbookPart.isEmpty() || !zip.contains(workbookPart))
        workbookPart = QStringLiteral("xl/workbook.xml");
    const WorkbookInfo workbook = readWorkbook(zip, workbookPart, limits);
    const auto rels = readRelationships(zip, workbookPart, limits);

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
        strings = readSharedStrings(zip, stringsPart, limits);

    QVector<CellFormat> formats;
    const QString stylesPart = findByType(rels, "/styles");
    if (!stylesPart.isEmpty() && zip.contains(stylesPart))
        formats = readCellFormats(zip, stylesPart, limits);

    Sheet sheet;
    sheet.setName(ref.name);
    Xml xml(zip, sheetPart, limits.maxSheetBytes, false, limits);
    SheetParser(xml, strings, formats, workbook.date1904, limits, sheet).run();
    return sheet;
}

} // namespace xlsx
