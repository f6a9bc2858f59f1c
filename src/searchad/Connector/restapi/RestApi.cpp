/*
 * Sends signed requests to a REST API and turns the replies into JSON. The public verbs all go
 * through call, which builds the address and the signed headers, sends the request and passes the
 * reply to parse_response. Problems while building reach the caller as exceptions; problems from
 * sending onwards are reduced to a diagnostic line and an empty result. A connector's own members
 * are const, so the one changeable state here is the process-wide diagnostic sink, which is
 * guarded by a mutex.
 */
#include "searchad/Connector/restapi/RestApi.h"

#include "net/BoundedJson.h"

#include <QTextCodec>

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <stdexcept>

namespace searchad {

namespace {

std::mutex &sinkMutex()
{
    static std::mutex m;
    return m;
}

// The returned reference may be used only while sinkMutex is held. As a function-local static the
// slot is built on first use, so it does not depend on the initialisation order of other files.
DiagnosticSink &sinkSlot()
{
    static DiagnosticSink sink;
    return sink;
}

void diagnose(const QString &line)
{
    // The sink is copied under the lock and run after its release. A sink may therefore call
    // setDiagnosticSink itself without blocking on the mutex, but one that was just replaced can
    // still be running in another thread.
    DiagnosticSink sink;
    {
        std::lock_guard<std::mutex> lock(sinkMutex());
        sink = sinkSlot();
    }
    if (sink) {
        sink(line);
        return;
    }
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

bool isUnreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || c == '-' || c == '~';
}

// Works on the UTF-8 bytes, not on characters, so one character can give several escapes: "a b&é"
// becomes "a+b%26%C3%A9".
QByteArray formEncode(const QString &text)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = text.toUtf8();
    QByteArray out;
    // Three output bytes per input byte is the worst case, when each one is escaped.
    out.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        if (isUnreserved(c)) {
            out += c;
        } else if (c == ' ') {
            out += '+';
        } else {
            // Where char is signed, the byte 0xC3 would be negative and index outside the table.
            // As unsigned it is 195, which gives hex[12] and hex[3], hence "%C3".
            const auto u = static_cast<unsigned char>(c);
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 0x0F];
        }
    }
    return out;
}

QByteArray headerValue(const QString &text)
{
    // The check runs on the encoded bytes, which are what is sent. A line break among them would
    // end the header early and turn the rest of the value into further header text.
    const QByteArray bytes = text.toUtf8();
    // The value itself stays out of the message: it may be a key.
    if (bytes.contains('\r') || bytes.contains('\n') || bytes.contains('\0'))
        throw std::invalid_argument("header value holds a line break or NUL");
    return bytes;
}

// The charset parameter of a Content-Type value, or empty.
QByteArray declaredCharset(const QByteArray &contentType)
{
    const QList<QByteArray> parts = contentType.split(';');
    // Part 0 is the media type itself, so the search for parameters starts at 1. The first charset
    // parameter wins.
    for (int i = 1; i < parts.size(); ++i) {
        const QByteArray param = parts.at(i).trimmed();
        const int eq = param.indexOf('=');
        if (eq < 0 || param.left(eq).trimmed().toLower() != "charset")
            continue;
        QByteArray value = param.mid(eq + 1).trimmed();
        // Strips one pair of quotes, so "utf-8" in quotes equals the bare form. The size test
        // keeps a single quote character from counting as both ends.
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

} // namespace

DiagnosticSink setDiagnosticSink(DiagnosticSink sink)
{
    std::lock_guard<std::mutex> lock(sinkMutex());
    // A moved-from std::function has an unspecified content, so the slot must be assigned again
    // before the lock is released, as the next line does.
    DiagnosticSink previous = std::move(sinkSlot());
    sinkSlot() = std::move(sink);
    return previous;
}

RestApi::RestApi(const QString &base_url, const QString &api_key, const QString &secret_key,
                 const QString &customer_id, const net::Settings &settings)
    : base_url(base_url), api_key(api_key), secret_key(secret_key), customer_id(customer_id),
      m_settings(settings)
{
}

qint64 RestApi::get_timestamp()
{
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    qint64 ms = ns / 1000000;
    const qint64 rest = ns % 1000000;
    // An exact half goes to the even neighbour: 1500000 ns gives ms 1, which is odd, so 2; 2500000
    // ns gives ms 2, which stays 2.
    if (rest > 500000 || (rest == 500000 && (ms % 2) != 0))
        ++ms;
    return ms;
}

QString RestApi::generate_signature(qint64 timestamp, const QString &method, const QString &path) const
{
    // For a GET the signed text looks like "1700000000000.GET./keywordstool". The 32-byte digest
    // becomes 44 Base64 characters.
    const QByteArray message = QByteArray::number(timestamp) + '.' + method.toUtf8() + '.' + path.toUtf8();
    const QByteArray key = secret_key.toUtf8();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (!HMAC(EVP_sha256(), key.constData(), key.size(),
              reinterpret_cast<const unsigned char *>(message.constData()),
              static_cast<size_t>(message.size()), digest, &digestLength))
        throw std::runtime_error("HMAC-SHA256 failed");
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(digest), static_cast<int>(digestLength)).toBase64());
}

net::HeaderList RestApi::get_header(const QString &method, const QString &uri) const
{
    // The clock is read once, because X-Timestamp and the signature must carry the same number; a
    // second reading could differ by a millisecond and the two would no longer match.
    const qint64 timestamp = get_timestamp();
    net::HeaderList headers;
    headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json; charset=UTF-8")});
    headers.append({QByteArrayLiteral("X-Timestamp"), QByteArray::number(timestamp)});
    headers.append({QByteArrayLiteral("X-API-KEY"), headerValue(api_key)});
    headers.append({QByteArrayLiteral("X-Customer"), headerValue(customer_id)});
    headers.append({QByteArrayLiteral("X-Signature"), generate_signature(timestamp, method, uri).toLatin1()});
    return headers;
}

QString RestApi::build_http_query(const QueryMap &query)
{
    QByteArray out;
    for (const auto &entry : query) {
        if (!entry.second)
            continue;
        // Tests the output, not the position in the list, so leading entries without a value leave
        // no stray "&" at the front.
        if (!out.isEmpty())
            out += '&';
        out += formEncode(entry.first);
        out += '=';
        out += formEncode(*entry.second);
    }
    // The encoded text is pure ASCII, so going through Latin-1 here and in call loses nothing.
    return QString::fromLatin1(out);
}

QString RestApi::get_transaction_id(const net::HeaderList &headers)
{
    for (const auto &field : headers) {
        if (field.first.compare(QByteArrayLiteral("X-Transaction-ID"), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(field.second.constData(), field.second.size());
    }
    return QStringLiteral("unknown");
}

std::optional<ParsedResponse> RestApi::parse_response(const net::HttpReply &response)
{
    if (response.status >= 400 && response.status <= 599)
        return std::nullopt;

    QByteArray text = response.body;
    const QByteArray charset = declaredCharset(response.header(QByteArrayLiteral("Content-Type"))).toLower();
    // The JSON parser is given UTF-8. A body declared as such, or with no charset, goes on
    // unchanged; one declared as euc-kr, for example, is decoded to Unicode and encoded again
    // first.
    if (!charset.isEmpty() && charset != "utf-8" && charset != "utf8") {
        QTextCodec *codec = QTextCodec::codecForName(charset);
        if (!codec)
            throw std::runtime_error("reply declares an unknown charset");
        text = codec->toUnicode(response.body).toUtf8();
    }

    ParsedResponse parsed;
    parsed.transaction_id = get_transaction_id(response.headers);
    // Throws net::JsonReplyError on anything that is not one whole JSON value of bounded depth.
    parsed.json = net::parseJsonReply(text);
    return parsed;
}

std::optional<nlohmann::json> RestApi::call(const QString &method, const QString &uri, const QueryMap &query,
                                            const QByteArray &data) const
{
    // Address and headers are built before the try block on purpose: inside it, a bad header value
    // would be swallowed and look like a failed request.
    QByteArray url = base_url.toUtf8() + uri.toUtf8();
    if (!query.empty())
        url += '?' + build_http_query(query).toLatin1();
    const net::HeaderList headers = get_header(method, uri);

    try {
        net::HttpRequest request;
        request.method = method.toLatin1();
        request.url = url;
        request.headers = headers;
        request.body = data;
        // The signature covers this method and path, so the same headers would not fit a different
        // path.
        request.redirects = net::RedirectPolicy::None;
        const net::HttpClient client(m_settings);
        const net::HttpReply reply = client.send(request);
        std::optional<ParsedResponse> parsed = parse_response(reply);
        // An error status gives two lines: "Http status: 404" here, then the fixed line from the
        // handler below, which the following throw reaches.
        if (reply.status >= 400 && reply.status <= 599)
            diagnose(QStringLiteral("Http status: %1").arg(reply.status));
        if (!parsed)
            throw std::runtime_error("error status");
        // Moved, not copied: a copy of a JSON value recurses once per level of nesting.
        return std::move(parsed->json);
    } catch (const std::exception &) {
        // The exception text is not shown: only the fixed line goes out.
        diagnose(QStringLiteral("failed to request"));
        return std::nullopt;
    }
}

std::optional<nlohmann::json> RestApi::get(const QString &uri, const QueryMap &query) const
{
    // The method text goes into both the request and the signed message, so its spelling and
    // letter case matter.
    return call(QStringLiteral("GET"), uri, query, QByteArray());
}

std::optional<nlohmann::json> RestApi::post(const QString &uri, const QByteArray &data,
                                            const QueryMap &query) const
{
    return call(QStringLiteral("POST"), uri, query, data);
}

std::optional<nlohmann::json> RestApi::put(const QString &uri, const QByteArray &data,
                                           const QueryMap &query) const
{
    return call(QStringLiteral("PUT"), uri, query, data);
}

std::optional<nlohmann::json> RestApi::delete_(const QString &uri, const QueryMap &query) const
{
    return call(QStringLiteral("DELETE"), uri, query, QByteArray());
}

QueryMap RestApi::null_dict(const QueryMap &input_dict)
{
    QueryMap out;
    for (const auto &entry : input_dict) {
        if (entry.second)
            out.push_back(entry);
    }
    return out;
}

void RestApi::download(const QString &url, const QString &localpath) const
{
    Q_UNUSED(url);
    Q_UNUSED(localpath);
}

} // namespace searchad
