#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace keyfile {

// The text of bytes that are valid UTF-8 (RFC 3629: no overlong forms, no surrogates, nothing
// above U+10FFFF, no cut-off sequence), or no value. A byte-order mark is kept as U+FEFF.
std::optional<QString> decodeUtf8Strict(const QByteArray &bytes);

} // namespace keyfile
