#include "keyfile/DocumentCount.h"

#include "keyfile/KeyTexts.h"
#include "keyfile/StrictUtf8.h"
#include "net/HttpClient.h"

#include <gumbo.h>

#include <string>

namespace keyfile {

namespace {

bool keptInDocQuery(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || c == '-' || c == '~' || c == '/';
}

// The element's name as written in the source (gumbo leaves unknown tags unnamed).
std::string elementName(const GumboElement &element)
{
    if (element.tag != GUMBO_TAG_UNKNOWN)
        return gumbo_normalized_tagname(element.tag);
    GumboStringPiece piece = element.original_tag;
    if (!piece.data || piece.length == 0)
        return {};
    gumbo_tag_from_original_text(&piece);
    std::string name(piece.data, piece.length);
    for (char &c : name) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return name;
}

void collectText(const GumboNode *node, std::string *out)
{
    switch (node->type) {
    case GUMBO_NODE_TEXT:
    case GUMBO_NODE_WHITESPACE:
    case GUMBO_NODE_CDATA:
        out->append(node->v.text.text);
        return;
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE: {
        const GumboVector &children = node->v.element.children;
        for (unsigned int i = 0; i < children.length; ++i)
            collectText(static_cast<const GumboNode *>(children.data[i]), out);
        return;
    }
    default:
        return;
    }
}

// Depth-first in document order.
const GumboNode *findFirstElement(const GumboNode *node, const std::string &name)
{
    if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) {
        if (elementName(node->v.element) == name)
            return node;
    }
    const GumboVector *children = nullptr;
    if (node->type == GUMBO_NODE_DOCUMENT)
        children = &node->v.document.children;
    else if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE)
        children = &node->v.element.children;
    if (!children)
        return nullptr;
    for (unsigned int i = 0; i < children->length; ++i) {
        if (const GumboNode *found =
                findFirstElement(static_cast<const GumboNode *>(children->data[i]), name))
            return found;
    }
    return nullptr;
}

} // namespace

QByteArray encodeDocCountKeyword(const QString &keyword)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = keyword.toUtf8();
    QByteArray out;
    out.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        if (keptInDocQuery(c)) {
            out += c;
        } else {
            const auto u = static_cast<unsigned char>(c);
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 0x0F];
        }
    }
    return out;
}

QByteArray docCountUrl(const QString &baseUrl, const QString &keyword)
{
    return baseUrl.toUtf8() + QByteArrayLiteral("/v1/search/blog.xml?query=") +
           encodeDocCountKeyword(keyword);
}

std::optional<QString> readFirstTotal(const QByteArray &body)
{
    if (!decodeUtf8Strict(body))
        throw DocCountError("document count reply is not UTF-8");
    const std::string text(body.constData(), static_cast<size_t>(body.size()));
    GumboOutput *output = gumbo_parse_with_options(&kGumboDefaultOptions, text.data(), text.size());
    std::optional<QString> total;
    if (const GumboNode *element = findFirstElement(output->document, "total")) {
        std::string content;
        collectText(element, &content);
        total = QString::fromStdString(content);
    }
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return total;
}

bool isWholeNumber(const QString &text)
{
    const QString t = text.trimmed();
    int i = 0;
    if (i < t.size() && (t.at(i) == QLatin1Char('+') || t.at(i) == QLatin1Char('-')))
        ++i;
    if (i >= t.size())
        return false;
    for (; i < t.size(); ++i) {
        if (t.at(i) < QLatin1Char('0') || t.at(i) > QLatin1Char('9'))
            return false;
    }
    return true;
}

DocCountReply requestDocCount(const QString &keyword, const QString &client_id, const QString &client_secret,
                              const net::Settings &settings)
{
    const QByteArray id = client_id.toUtf8();
    const QByteArray secret = client_secret.toUtf8();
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
    request.credentialHeaders = {QByteArrayLiteral("X-Naver-Client-Id"),
                                 QByteArrayLiteral("X-Naver-Client-Secret")};

    net::HttpReply reply;
    try {
        reply = net::HttpClient(settings).send(request);
    } catch (const net::HttpError &) {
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
    if (log)
        log(kErrorCodePrefix + QString::number(reply.status));
    return kErrorResult;
}

} // namespace keyfile
