#pragma once

#include <QByteArray>

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace net {

// Every JSON reply the program reads (keyword tool, autocomplete, version service, WebDriver) is
// flat or nearly so. Anything nested deeper than this is refused before it is parsed: copying,
// comparing or printing an nlohmann::json value recurses once per level, so an unbounded reply
// could run a thread out of stack long after the parse itself succeeded.
constexpr int kMaxJsonDepth = 64;

// A body that is not one whole JSON value, or one nested deeper than kMaxJsonDepth.
class JsonReplyError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// True when no array or object in the bytes opens more than maxDepth levels deep. Brackets inside
// strings do not count. A linear scan that builds nothing; malformed text is left to the parser.
bool jsonNestingWithin(const char *begin, const char *end, int maxDepth = kMaxJsonDepth);

// One JSON value from the bytes, after the nesting check. Throws JsonReplyError.
nlohmann::json parseJsonReply(const char *begin, const char *end);
nlohmann::json parseJsonReply(const QByteArray &bytes);

// The same, with a discarded value (is_discarded()) in place of the error.
nlohmann::json parseJsonReplyOrDiscarded(const char *begin, const char *end);
nlohmann::json parseJsonReplyOrDiscarded(const QByteArray &bytes);

} // namespace net
