#pragma once

#include "net/HttpClient.h"
#include "net/Settings.h"

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace searchad {

// Query parameters in sending order; an entry without a value is left out of the query text.
using QueryMap = std::vector<std::pair<QString, std::optional<QString>>>;

// Where the connector's two developer diagnostics ("Http status: N", "failed to request") go.
// The default writes each line to the standard output. Lines never carry a header value or a key.
using DiagnosticSink = std::function<void(const QString &line)>;
// Replaces the process-wide sink (an empty function restores the default); returns the previous one.
DiagnosticSink setDiagnosticSink(DiagnosticSink sink);

// The reply map of a successful call: the transaction id and the parsed body (any JSON value).
struct ParsedResponse
{
    QString transaction_id;
    nlohmann::json json;
};

// Signed connector for the search-advertising REST API. Made for one use by the thread that uses it.
// Every call sends exactly one request, follows no redirect and keeps nothing afterwards.
class RestApi
{
public:
    // settings supplies the time limits and the test-only trust and routing entries; base_url is
    // scheme, host and optional port without a closing slash.
    RestApi(const QString &base_url, const QString &api_key, const QString &secret_key,
            const QString &customer_id, const net::Settings &settings = net::Settings());

    // Milliseconds since 1970-01-01 UTC, rounded half to even.
    static qint64 get_timestamp();
    // Base64 of HMAC-SHA256 over "<timestamp>.<method>.<path>", keyed by the UTF-8 secret key.
    QString generate_signature(qint64 timestamp, const QString &method, const QString &path) const;
    // Content-Type, X-Timestamp, X-API-KEY, X-Customer, X-Signature, in this order; uri is the
    // path alone. Throws std::invalid_argument when a value holds a line break or NUL.
    net::HeaderList get_header(const QString &method, const QString &uri) const;
    // Form encoding: unreserved bytes kept, blank as "+", everything else %XX upper case.
    static QString build_http_query(const QueryMap &query);
    // X-Transaction-ID (any letter case) or "unknown".
    static QString get_transaction_id(const net::HeaderList &headers);
    // No value for a status of 400 to 599 (body not read); otherwise the transaction id and the
    // body parsed as JSON after decoding it by its declared charset. Throws on a body that is
    // not JSON, nests deeper than net::kMaxJsonDepth, or has a charset that cannot be decoded.
    static std::optional<ParsedResponse> parse_response(const net::HttpReply &response);

    // The reply's JSON value (JSON null included), or no value when the request failed, the
    // status was 400 to 599 or the body was not JSON (or nested too deep). Errors while building the
    // address or the headers reach the caller.
    std::optional<nlohmann::json> get(const QString &uri, const QueryMap &query = {}) const;
    std::optional<nlohmann::json> post(const QString &uri, const QByteArray &data,
                                       const QueryMap &query = {}) const;
    std::optional<nlohmann::json> put(const QString &uri, const QByteArray &data,
                                      const QueryMap &query = {}) const;
    // The HTTP DELETE call; "delete" itself is a C++ keyword.
    std::optional<nlohmann::json> delete_(const QString &uri, const QueryMap &query = {}) const;

    // A new map holding only the entries that have a value, in the same order.
    static QueryMap null_dict(const QueryMap &input_dict);
    // Does nothing.
    void download(const QString &url, const QString &localpath) const;

    const QString base_url;
    const QString api_key;
    const QString secret_key;
    const QString customer_id;

private:
    std::optional<nlohmann::json> call(const QString &method, const QString &uri, const QueryMap &query,
                                       const QByteArray &data) const;

    const net::Settings m_settings;
};

} // namespace searchad
