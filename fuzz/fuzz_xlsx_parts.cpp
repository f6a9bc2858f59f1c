// The workbook reader on the parts of a workbook: the input lists parts, each introduced by a line
// "--- <part name>" and running to the next such line; the target stores them in a well-formed
// zip, so every input reaches the XML readers (relationships, workbook, shared strings, styles,
// sheet) instead of stopping at a checksum. xlsx_to_parts.py turns a workbook into this form.

#include "FuzzSupport.h"
#include "SheetUse.h"

#include "xlsx/XlsxError.h"
#include "xlsx/XlsxReader.h"

#include <QList>

#include <algorithm>

#include <zlib.h>

namespace {

struct Part
{
    QByteArray name;
    QByteArray content;
};

const QByteArray kMarker = QByteArrayLiteral("--- ");

QList<Part> partsOf(const QByteArray &input)
{
    QList<Part> parts;
    int pos = input.startsWith(kMarker) ? 0 : input.indexOf("\n" + kMarker);
    if (pos > 0)
        pos += 1;
    while (pos >= 0) {
        const int nameStart = pos + kMarker.size();
        const int nameEnd = input.indexOf('\n', nameStart);
        if (nameEnd < 0) {
            parts.append({input.mid(nameStart), QByteArray()});
            break;
        }
        const int next = input.indexOf("\n" + kMarker, nameEnd);
        const int contentEnd = next < 0 ? input.size() : next;
        parts.append({input.mid(nameStart, nameEnd - nameStart),
                      input.mid(nameEnd + 1, std::max(0, contentEnd - nameEnd - 1))});
        pos = next < 0 ? -1 : next + 1;
    }
    return parts;
}

void put16(QByteArray &out, quint32 v)
{
    out.append(char(v & 0xff));
    out.append(char((v >> 8) & 0xff));
}

void put32(QByteArray &out, quint32 v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// A zip of stored (uncompressed) entries with correct checksums and sizes.
QByteArray zipOf(const QList<Part> &parts)
{
    QByteArray out;
    QByteArray directory;
    for (const Part &part : parts) {
        const QByteArray name = part.name.left(0xffff);
        const quint32 crc = quint32(
            crc32(0, reinterpret_cast<const Bytef *>(part.content.constData()), uInt(part.content.size())));
        const quint32 offset = quint32(out.size());
        const quint32 size = quint32(part.content.size());

        put32(out, 0x04034b50);
        put16(out, 20);     // version needed
        put16(out, 0x0800); // names in UTF-8
        put16(out, 0);      // stored
        put16(out, 0);      // time
        put16(out, 0x21);   // date: 1980-01-01
        put32(out, crc);
        put32(out, size);
        put32(out, size);
        put16(out, quint32(name.size()));
        put16(out, 0);
        out += name;
        out += part.content;

        put32(directory, 0x02014b50);
        put16(directory, 20); // made by
        put16(directory, 20); // needed
        put16(directory, 0x0800);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0x21);
        put32(directory, crc);
        put32(directory, size);
        put32(directory, size);
        put16(directory, quint32(name.size()));
        put16(directory, 0); // extra
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, 0); // external attributes
        put32(directory, offset);
        directory += name;
    }
    const quint32 directoryOffset = quint32(out.size());
    out += directory;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint32(parts.size()));
    put16(out, quint32(parts.size()));
    put32(out, quint32(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<Part> parts = partsOf(fuzz::bytesOf(data, size));
    if (parts.size() > 0xffff)
        return 0;
    const QString path = fuzz::scratchFile(zipOf(parts), QStringLiteral("parts.xlsx"));
    try {
        fuzz::useSheet(xlsx::XlsxReader::readActiveSheet(path));
    } catch (const xlsx::XlsxError &) {
        // The reader's documented refusal; anything else escapes and is a finding.
    }
    return 0;
}
