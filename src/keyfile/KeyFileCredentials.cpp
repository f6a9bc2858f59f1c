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

// Counts line ends (LF, CR LF, CR) over bytes fed to it piece by piece, so a reader can stop at
// the fifth without looking at any byte twice. LF and CR never occur inside a multi-byte UTF-8
// sequence, so counting bytes is safe.
class LineEndScanner
{
public:
    // Feeds the next bytes; returns true once the wanted number of line ends has been seen.
    bool feed(const char *data, int size)
    {
        for (int i = 0; i < size && m_ends < kLineCount; ++i) {
            const char c = data[i];
            const bool crBefore = m_lastWasCr;
            m_lastWasCr = c == '\r';
            if (c == '\r' || (c == '\n' && !crBefore))
                ++m_ends;
        }
        return complete();
    }
    bool complete() const { return m_ends >= kLineCount; }

private:
    int m_ends = 0;
    bool m_lastWasCr = false;
};

// The first `wanted` lines of bytes, without their line ends.
std::vector<QByteArray> splitLines(const QByteArray &bytes, int wanted)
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
    LineEndScanner scanner;
    return scanner.feed(bytes.constData(), KeyFileCredentials::maxReadBytes);
}

} // namespace

KeyFileCredentials KeyFileCredentials::fromBytes(const QByteArray &raw)
{
    if (!withinBound(raw))
        throw KeyFileError("key file too large: its five lines take more than " +
                           std::to_string(maxReadBytes / 1024) + " KiB");
    QByteArray bytes = raw;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);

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

    // Read only as far as the fifth line end (later lines are never read), and never more than
    // one byte past the bound, each byte looked at once.
    QByteArray bytes;
    LineEndScanner scanner;
    while (!scanner.complete() && bytes.size() <= maxReadBytes) {
        const QByteArray chunk = file.read(qMin<qint64>(16 * 1024, maxReadBytes + 1 - bytes.size()));
        if (chunk.isEmpty()) {
            if (file.error() != QFileDevice::NoError)
                throw KeyFileError("key file cannot be read");
            break;
        }
        bytes += chunk;
        scanner.feed(chunk.constData(), chunk.size());
    }
    file.close();
    return fromBytes(bytes);
}

} // namespace keyfile
