#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace keyfile {

// The key file could not be read: missing, a folder, unreadable, too large, or not UTF-8.
// The message names the cause, never a value of the file.
class KeyFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The five values of a key file, by line position. The one reading rule for every reader:
// UTF-8 (one leading byte-order mark skipped, invalid bytes fail), lines end with LF, CR LF or
// CR, only the first five lines are read, each trimmed of Unicode white space (U+200B is not white
// space and stays); a missing line gives the empty text. The five lines with their line ends
// (and a byte-order mark) must lie within the first maxReadBytes bytes; a file is read no further
// than one byte past that, and what follows the fifth line end plays no part, whatever its size.
struct KeyFileCredentials
{
    // Five credentials take a few hundred bytes. 64 KiB leaves ample room for stray blanks or a
    // value pasted with a long tail, and is still read at once; a file that has not
    // ended its fifth line by then is no key file.
    static constexpr int maxReadBytes = 64 * 1024;

    QString CUSTOMER_ID;
    QString AccessLicense; // the search-ad API key
    QString SECRET_KEY;
    QString client_id;
    QString client_secret;

    // Reads the file at path; throws KeyFileError.
    static KeyFileCredentials read(const QString &path);
    // The same rule over the file's bytes (bytes after the fifth line are ignored).
    static KeyFileCredentials fromBytes(const QByteArray &bytes);

    bool operator==(const KeyFileCredentials &o) const
    {
        return CUSTOMER_ID == o.CUSTOMER_ID && AccessLicense == o.AccessLicense &&
               SECRET_KEY == o.SECRET_KEY && client_id == o.client_id && client_secret == o.client_secret;
    }
};

} // namespace keyfile
