// A keyword text file: the file reader (strict UTF-8, one byte-order mark skipped) must agree with
// the keyword rule applied to the decoded bytes, and every keyword is one trimmed, non-empty line.

#include "FuzzSupport.h"

#include "collection/KeywordFile.h"
#include "text/TextRules.h"
#include "text/Utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const collection::TextKeywordFile file =
        collection::readTextKeywordFile(fuzz::scratchFile(bytes, QStringLiteral("keywords.txt")));
    const std::optional<QString> decoded = text::decodeUtf8Strict(text::stripUtf8Bom(bytes));

    fuzz::check(file.status != collection::TextKeywordFile::Status::CannotOpen,
                "the scratch file cannot be read");
    fuzz::check((file.status == collection::TextKeywordFile::Status::Ok) == decoded.has_value(),
                "the file reader and strict decoding disagree");
    if (!decoded)
        return 0;
    fuzz::check(file.keywords == collection::textKeywords(*decoded), "the file reader and the rule disagree");
    for (const QString &keyword : file.keywords) {
        fuzz::check(!keyword.isEmpty() && text::trimWhiteSpace(keyword) == keyword,
                    "a keyword is not trimmed");
        fuzz::check(!keyword.contains(QLatin1Char('\n')) && !keyword.contains(QLatin1Char('\r')),
                    "a keyword holds a line end");
    }
    return 0;
}
