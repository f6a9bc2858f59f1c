// The workbook reader on a file of arbitrary bytes: the zip layer (directory, entries, unpacking,
// checksums, limits) and, where the bytes get that far, the parts inside.

#include "FuzzSupport.h"
#include "SheetUse.h"

#include "xlsx/XlsxError.h"
#include "xlsx/XlsxReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzz::scratchFile(fuzz::bytesOf(data, size), QStringLiteral("input.xlsx"));
    try {
        fuzz::useSheet(xlsx::XlsxReader::readActiveSheet(path));
    } catch (const xlsx::XlsxError &) {
        // The reader's documented refusal; anything else escapes and is a finding.
    }
    return 0;
}
