/*
 * Turns reply bytes into JSON values in two steps: a flat scan refuses text nested too deeply,
 * then nlohmann::json parses what is left. One pair of functions reports failure by throwing
 * JsonReplyError, the other by a discarded value, and the QByteArray forms forward to the pointer
 * forms.
 */
#include "net/BoundedJson.h"

namespace net {

bool jsonNestingWithin(const char *begin, const char *end, int maxDepth)
{
    int depth = 0;
    bool inString = false;
    for (const char *p = begin; p != end; ++p) {
        const char c = *p;
        if (inString) {
            if (c == '\\') {
                // Skips the character after a backslash, so an escaped quote does not end the
                // string. A backslash as the last byte leaves the loop before the next ++p could
                // pass end.
                if (++p == end)
                    break;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            // With maxDepth 2, "[[1]]" passes and "[[[" is refused at its third bracket.
            if (++depth > maxDepth)
                return false;
            break;
        case ']':
        case '}':
            // A stray closer is a syntax error the parser stops at; it never lowers the count
            // below zero, so the levels opened after it are still counted.
            if (depth > 0)
                --depth;
            break;
        default:
            break;
        }
    }
    return true;
}

nlohmann::json parseJsonReply(const char *begin, const char *end)
{
    if (!jsonNestingWithin(begin, end))
        throw JsonReplyError("the reply nests deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    try {
        return nlohmann::json::parse(begin, end);
    } catch (const nlohmann::json::exception &error) {
        throw JsonReplyError(std::string("the reply is not JSON: ") + error.what());
    }
}

nlohmann::json parseJsonReply(const QByteArray &bytes)
{
    return parseJsonReply(bytes.constData(), bytes.constData() + bytes.size());
}

nlohmann::json parseJsonReplyOrDiscarded(const char *begin, const char *end)
{
    if (!jsonNestingWithin(begin, end))
        return nlohmann::json(nlohmann::json::value_t::discarded);
    return nlohmann::json::parse(begin, end, nullptr, /*allow_exceptions=*/false);
}

nlohmann::json parseJsonReplyOrDiscarded(const QByteArray &bytes)
{
    return parseJsonReplyOrDiscarded(bytes.constData(), bytes.constData() + bytes.size());
}

} // namespace net
