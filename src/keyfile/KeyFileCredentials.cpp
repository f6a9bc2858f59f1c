#include "keyfile/KeyFileCredentials.h"

#include "text/TextRules.h"
#include "text/Utf8.h"

#include <QFile>
#include <QFileInfo>

#include <string>
#include <vector>

namespace keyfile {

namespace {

constexpr int kLineCount = 5;

// The first `wanted` lines of bytes, without their line ends. *ended tells whether all of them end
// with a line end (LF, CR LF or CR) inside bytes.
std::vector<QByteArray> splitLines(const QByteArray &bytes, int wanted, bool *ended = nullptr)
{
    std::vector<QByteArray> lines;
    int start = 0;
    int i = 0;
    const int n = bytes.size();
    while (i < n && static_cast<int>(lines.size()) < wanted) {
        const char c = bytes.at(i);
        if (c == '\n' || c == '\r') {
            lines.push_back(bytes.mid(start, i - start));
            if (c == '\r' && i + 1 < n && bytes.at(i + 1) == '\n')
                ++i;
            start = i + 1;
        }
        ++i;
    }
    if (ended)
        *ended = static_cast<int>(lines.size()) == wanted;
    if (static_cast<int>(lines.size()) < wanted && start < n)
        lines.push_back(bytes.mid(start));
    return lines;
}

// Whether the part of a key file that the rule reads (up to the fifth line end, or the whole
// file when it has fewer lines) stays within the bound. Bytes after the fifth line end do not count.
bool withinBound(const QByteArray &bytes)
{
    if (bytes.size() <= KeyFileCredentials::maxReadBytes)
        return true;
    bool ended = false;
    splitLines(bytes.left(KeyFileCredentials::maxReadBytes), kLineCount, &ended);
    return ended;
}

} // namespace

KeyFileCredentials KeyFileCredentials::fromBytes(const QByteArray &raw)
{
    if (!withinBound(raw))
        throw KeyFileError("key file too large: its five lines take more than " +
                           std::to_string(maxReadBytes / 1024) + " KiB");
    const QByteArray bytes = text::stripUtf8Bom(raw);

    const std::vector<QByteArray> lines = splitLines(bytes, kLineCount);
    QString values[kLineCount];
    for (size_t i = 0; i < lines.size() && i < static_cast<size_t>(kLineCount); ++i) {
        const std::optional<QString> decoded = text::decodeUtf8Strict(lines[i]);
        if (!decoded)
            throw KeyFileError("key file is not valid UTF-8");
        values[i] = text::trimWhiteSpace(*decoded);
    }

    KeyFileCredentials c;
    c.CUSTOMER_ID = values[0];
    c.AccessLicense = values[1];
    c.SECRET_KEY = values[2];
    c.client_id = values[3];
    c.client_secret = values[4];
    return c;
}

KeyFileCredentials KeyFileCredentials::read(const QString &path)
{
    if (path.isEmpty())
        throw KeyFileError("no key file given");
    if (QFileInfo(path).isDir())
        throw KeyFileError("key file is a folder");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw KeyFileError("key file cannot be opened");

    // The five lines must end within the bound: one byte more is all the rule ever needs to see.
    const QByteArray bytes = file.read(maxReadBytes + 1);
    if (file.error() != QFileDevice::NoError)
        throw KeyFileError("key file cannot be read");
    file.close();
    return fromBytes(bytes);
}

} // namespace keyfile
