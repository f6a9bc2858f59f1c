#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace text {

// Form encoding of one key or value: the UTF-8 bytes of the text, with the
// letters A-Z a-z, the digits 0-9 and "-", ".", "_", "~" kept, a blank (U+0020)
// written "+", and every other byte written %XX with upper-case hex digits.
// "강남 맛집" -> "%EA%B0%95%EB%82%A8+%EB%A7%9B%EC%A7%91", "a&b=c/d+e" -> "a%26b%3Dc%2Fd%2Be".
QByteArray formEncode(const QString &text);

// A query string of form-encoded pairs: key "=" value, pairs joined by "&",
// in the order given. An empty value gives "key=".
QByteArray formEncodeQuery(const QList<QPair<QString, QString>> &pairs);

// Encoding for a query value or path that keeps "/": the UTF-8 bytes of the
// text, with A-Z a-z 0-9 and "-", ".", "_", "~", "/" kept and every other byte,
// the blank included, written %XX with upper-case hex digits (a blank is %20,
// never "+"). "구글" -> "%EA%B5%AC%EA%B8%80".
QByteArray pathEncode(const QString &text);

} // namespace text
