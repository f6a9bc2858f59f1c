#pragma once

#include "net/Settings.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

namespace keyfile {

// A document count that could not be had: transport failure, a final status outside 200 to 299,
// a 200 body that is not UTF-8 or has no total. The message never holds a credential.
class DocCountError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The keyword's UTF-8 bytes with A-Z a-z 0-9 _ . - ~ / kept and every other byte as %XX (upper
// case); a blank becomes %20.
QByteArray encodeDocCountKeyword(const QString &keyword);
// baseUrl + "/v1/search/blog.xml?query=" + the encoded keyword.
QByteArray docCountUrl(const QString &baseUrl, const QString &keyword);
// The whole text content (untrimmed) of the first element named "total" in document order, read
// leniently as markup, or no value when there is none. The bytes must be valid UTF-8 and within the
// HTML layer's bounds (else DocCountError).
std::optional<QString> readFirstTotal(const QByteArray &body);
// "Reads as a whole number", by the one whole-number reading of text/Numbers.h.
bool isWholeNumber(const QString &text);

// The outcome of one document-count request that got a 2xx reply.
struct DocCountReply
{
    long status = 0;
    QString total; // set for status 200 only
};

// The request shared by every document count: one GET to the open search API with the two
// credential headers, redirects followed (the credentials never leave the origin, never https to
// http), the time limits of settings. Status 200 gives the total; another 2xx gives only the
// status; everything else throws DocCountError.
DocCountReply requestDocCount(const QString &keyword, const QString &client_id, const QString &client_secret,
                              const net::Settings &settings);

// The key check's policy: the total for status 200; for another 2xx, log "Error Code:<status>"
// and return "Error"; any failure throws DocCountError.
using LogFunction = std::function<void(const QString &line)>;
QString countDocuments(const QString &keyword, const QString &client_id, const QString &client_secret,
                       const net::Settings &settings, const LogFunction &log);

} // namespace keyfile
