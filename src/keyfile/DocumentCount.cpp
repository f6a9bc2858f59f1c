/*
 * Asks the open search API how many blog documents a keyword has and returns the total as text.
 * The request builds its URL from the encoded keyword, sends the credentials as headers, and reads
 * the first total element out of a 200 body. Failures are turned into DocCountError along the way,
 * and countDocuments adds the handling of other 2xx replies on top.
 */
#include "keyfile/DocumentCount.h"

#include "html/HtmlDocument.h"
#include "keyfile/KeyTexts.h"
#include "net/HttpClient.h"
#include "text/Numbers.h"
#include "text/PercentEncoding.h"
#include "text/Utf8.h"

namespace keyfile {

QByteArray encodeDocCountKeyword(const QString &keyword)
{
    return text::pathEncode(keyword);
}

QByteArray docCountUrl(const QString &baseUrl, const QString &keyword)
{
    // The base must not end in a slash, since the path brings its own. Encoding keeps the keyword
    // within the query value: "a&b" becomes a%26b and starts no second parameter.
    return baseUrl.toUtf8() + QByteArrayLiteral("/v1/search/blog.xml?query=") +
           encodeDocCountKeyword(keyword);
}

std::optional<QString> readFirstTotal(const QByteArray &body)
{
    if (!text::decodeUtf8Strict(body))
        throw DocCountError("document count reply is not UTF-8");
    try {
        const html::HtmlDocument document(body);
        if (const html::Element total = document.find(QStringLiteral("total")))
            return total.text();
        // No element gives no value, whereas an empty total element gives an empty string;
        // requestDocCount treats only the former as an error.
        return std::nullopt;
    } catch (const html::DocumentRefused &error) {
        throw DocCountError(std::string("document count reply refused: ") + error.what());
    }
}

bool isWholeNumber(const QString &text)
{
    return text::readWholeNumber(text).has_value();
}

DocCountReply requestDocCount(const QString &keyword, const QString &client_id, const QString &client_secret,
                              const net::Settings &settings)
{
    const QByteArray id = client_id.toUtf8();
    const QByteArray secret = client_secret.toUtf8();
    // A line break inside a header value would end that header early, so such credentials are
    // refused before a request is built.
    for (const QByteArray *value : {&id, &secret}) {
        if (value->contains('\r') || value->contains('\n') || value->contains('\0'))
            throw DocCountError("credential holds a line break or NUL");
    }

    net::HttpRequest request;
    request.method = "GET";
    request.url = docCountUrl(settings.openSearchApiUrl, keyword);
    request.headers = {{QByteArrayLiteral("X-Naver-Client-Id"), id},
                       {QByteArrayLiteral("X-Naver-Client-Secret"), secret}};
    request.redirects = net::RedirectPolicy::Follow;
    // These names must stay in step with the headers above, as they mark which of them carry
    // credentials.
    request.credentialHeaders = {QByteArrayLiteral("X-Naver-Client-Id"),
                                 QByteArrayLiteral("X-Naver-Client-Secret")};

    net::HttpReply reply;
    try {
        reply = net::HttpClient(settings).send(request);
    } catch (const net::HttpError &) {
        // The caught error's text is not passed on, which keeps request details out of the
        // message.
        throw DocCountError("document count request failed");
    }
    if (reply.status < 200 || reply.status > 299)
        throw DocCountError("document count request answered with status " + std::to_string(reply.status));

    DocCountReply result;
    result.status = reply.status;
    if (reply.status == 200) {
        const std::optional<QString> total = readFirstTotal(reply.body);
        if (!total)
            throw DocCountError("document count reply has no total");
        // The text is handed on as read, with no check that it is a number.
        result.total = *total;
    }
    return result;
}

QString countDocuments(const QString &keyword, const QString &client_id, const QString &client_secret,
                       const net::Settings &settings, const LogFunction &log)
{
    const DocCountReply reply = requestDocCount(keyword, client_id, client_secret, settings);
    if (reply.status == 200)
        return reply.total;
    // Calling an empty std::function would throw, so a caller may pass no log.
    if (log)
        log(kErrorCodePrefix + QString::number(reply.status));
    return kErrorResult;
}

} // namespace keyfile
