#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace text {

// Decodes UTF-8 strictly: any byte sequence that is not well-formed UTF-8
// (stray continuation bytes, truncated sequences, overlong forms, encoded
// surrogates U+D800..U+DFFF, values above U+10FFFF) makes the whole decode
// fail. A leading byte-order mark is kept as U+FEFF; remove it first with
// stripUtf8Bom where the format allows one.
std::optional<QString> decodeUtf8Strict(const QByteArray &bytes);

// True when the bytes are well-formed UTF-8 (the test decodeUtf8Strict uses).
bool isValidUtf8(const QByteArray &bytes);

// Decodes UTF-8 exactly like decodeUtf8Strict (NUL bytes and a leading U+FEFF
// are kept, unlike QString::fromUtf8), except that every byte that starts no
// well-formed sequence becomes U+FFFD instead of failing.
QString decodeUtf8Lossy(const QByteArray &bytes);
QString decodeUtf8Lossy(const char *data, qsizetype size);

// The bytes without one leading UTF-8 byte-order mark (EF BB BF), if present.
QByteArray stripUtf8Bom(const QByteArray &bytes);

// The first line of a UTF-8 text (one leading byte-order mark dropped; the line
// ends at the first LF or CR, which is not part of it), decoded strictly: nothing
// when that line is not well-formed UTF-8. Bytes after the line end are never
// looked at, so damage further on does not spoil the first line.
std::optional<QString> firstLineUtf8(const QByteArray &bytes);

// Splits a text into lines. A line ends with LF, CR LF or CR alone; the line
// end is not part of the line. A line end at the very end of the text does not
// start another line, so "a\n" gives ["a"], "" gives [] and "\n" gives [""].
QStringList splitLines(const QString &text);

} // namespace text
