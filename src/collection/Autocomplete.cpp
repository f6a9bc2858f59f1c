/*
 * Builds the request that asks the autocomplete service for suggestions and reads the suggestions
 * out of its reply. The two halves share one convention: the request names a callback, and the
 * parser strips exactly that callback's wrapper before reading the JSON. Sending the request is
 * left to the caller. A reply of the wrong shape raises AutocompleteError instead of giving a
 * partial list.
 */
#include "collection/Autocomplete.h"

#include "net/BoundedJson.h"
#include "text/PercentEncoding.h"
#include "text/TextRules.h"

#include <QUrl>

#include <nlohmann/json.hpp>

namespace collection {

namespace {

// Must match the "_callback" value in autocompleteRequest, plus the opening bracket. If only one
// of them changes, the wrapper stays on and the body no longer parses as JSON.
const QByteArray kCallbackOpening = "_jsonp_5(";

QByteArray hostOf(const QString &address)
{
    // FullyEncoded turns an international host name into its ASCII form, which a header needs.
    // Scheme, port and path are dropped.
    return QUrl(address).host(QUrl::FullyEncoded).toUtf8();
}

} // namespace

net::HttpRequest autocompleteRequest(const net::Settings &settings, const QString &keyword)
{
    const QList<QPair<const char *, QString>> query = {
        {"q", keyword},
        {"con", QStringLiteral("0")},
        {"frm", QStringLiteral("nv")},
        {"ans", QStringLiteral("2")},
        {"r_format", QStringLiteral("json")},
        {"r_enc", QStringLiteral("UTF-8")},
        {"r_unicode", QStringLiteral("0")},
        {"t_koreng", QStringLiteral("1")},
        {"run", QStringLiteral("2")},
        {"rev", QStringLiteral("4")},
        {"q_enc", QStringLiteral("UTF-8")},
        {"st", QStringLiteral("100")},
        {"_callback", QStringLiteral("_jsonp_5")},
    };
    // Keys are fixed ASCII and go in as they are, while each value is encoded. The keyword "abc"
    // gives "q=abc&con=0&frm=nv" and so on, with no "&" before the first pair.
    QByteArray queryText;
    for (const auto &entry : query) {
        if (!queryText.isEmpty())
            queryText += '&';
        queryText += entry.first;
        queryText += '=';
        queryText += text::formEncode(entry.second);
    }

    net::HttpRequest request;
    request.url = settings.autocompleteServiceUrl.toUtf8() + "/nx/ac?" + queryText;
    request.headers = {
        {"authority", hostOf(settings.autocompleteServiceUrl)},
        {"Connection", "keep-alive"},
        {"User-Agent", "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                       "Chrome/105.0.0.0 Safari/537.36"},
        {"Accept", "*/*"},
        {"Referer", settings.portalFrontPageUrl.toUtf8()},
        {"Accept-Encoding", "gzip, deflate, sdch"},
        {"Accept-Language", "ko-KR,ko;q=0.8,en-US;q=0.6,en;q=0.4"},
    };
    request.acceptEncoding = true; // bodies come back decoded
    return request;
}

QStringList parseAutocompleteReply(const QByteArray &body)
{
    QByteArray jsonText = body;
    if (body.startsWith(kCallbackOpening)) {
        // The last bracket is taken because suggestions may contain brackets themselves. Without
        // any, lastIndexOf gives -1, which is below the opening's 9 bytes and is refused.
        const int close = body.lastIndexOf(')');
        if (close < kCallbackOpening.size())
            throw AutocompleteError("the callback is not closed");
        jsonText = body.mid(kCallbackOpening.size(), close - kCallbackOpening.size());
    }
    const nlohmann::json doc = net::parseJsonReplyOrDiscarded(jsonText);
    if (doc.is_discarded())
        throw AutocompleteError("the reply is not JSON (or nests too deep)");
    // The order of the tests matters: on a const JSON object, operator[] with an absent key is
    // undefined, so contains() has to come first, and empty() protects the [0] below.
    if (!doc.is_object() || !doc.contains("items") || !doc["items"].is_array() || doc["items"].empty())
        throw AutocompleteError("the reply holds no items");
    const nlohmann::json &entries = doc["items"][0];
    if (!entries.is_array())
        throw AutocompleteError("the first item is not a list");
    QStringList suggestions;
    // An empty first list is valid and gives no suggestions, but one malformed entry discards the
    // whole reply. For example, items [[["ab "],["cd"]]] gives "ab" and "cd".
    for (const nlohmann::json &entry : entries) {
        if (!entry.is_array() || entry.empty() || !entry[0].is_string())
            throw AutocompleteError("an entry is not a list starting with a text");
        // Borrows the string held in the document instead of copying it. The size is passed along,
        // so the text does not end at an embedded null character.
        const std::string &value = entry[0].get_ref<const std::string &>();
        suggestions.append(text::trimWhiteSpace(QString::fromUtf8(value.data(), int(value.size()))));
    }
    return suggestions;
}

} // namespace collection
