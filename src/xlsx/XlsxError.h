#pragma once

#include <stdexcept>
#include <string>

namespace xlsx {

// Why a workbook could not be read.
class XlsxError : public std::runtime_error
{
public:
    enum class Kind {
        Open,        // the file cannot be opened (missing, a folder, not accessible)
        NotZip,      // not a zip archive, or its directory is damaged or truncated
        Corrupt,     // a part does not unpack (bad data, checksum, encrypted)
        MissingPart, // a part the workbook needs is not in the archive
        TooLarge,    // a part or the sheet exceeds the reading limits
        BadXml,      // malformed XML, a document type declaration, or content that breaks the format
    };
    XlsxError(Kind kind, const std::string &message) : std::runtime_error(message), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

} // namespace xlsx
