#include "keyfile/KeyFileCredentials.h"

#include "text/TextRules.h"
#include "text/Utf8.h"

#include <QFile>
#include <QFileInfo>

#include <vector>

namespace keyfile {

namespace {

constexpr int kLineCount = 5;

// The first `wanted` lines of bytes, without their line ends, and whether all of them ended.
// LF and CR never occur inside a multi-byte UTF-8 sequence, so splitting bytes is safe.
std::vector<QByteArray> splitLines(const QByteArray &bytes, int wanted, bool *complete)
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
    *complete = static_cast<int>(lines.size()) >= wanted;
    if (!*complete && start < n)
        lines.push_back(bytes.mid(start));
    return lines;
}

} // namespace

KeyFileCredentials KeyFileCredentials::fromBytes(const QByteArray &raw)
{
    QByteArray bytes = raw;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);

    bool complete = false;
    const std::vector<QByteArray> lines = splitLines(bytes, kLineCount, &complete);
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

    // Read only as far as the fifth line end: later lines are never read.
    QByteArray bytes;
    for (;;) {
        const QByteArray chunk = file.read(64 * 1024);
        if (chunk.isEmpty()) {
            if (file.error() != QFileDevice::NoError)
                throw KeyFileError("key file cannot be read");
            break;
        }
        bytes += chunk;
        bool complete = false;
        splitLines(bytes, kLineCount, &complete);
        if (complete)
            break;
    }
    file.close();
    return fromBytes(bytes);
}

} // namespace keyfile
