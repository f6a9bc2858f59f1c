#pragma once

#include "net/Settings.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <atomic>
#include <functional>
#include <stdexcept>

class QIODevice;

namespace net {

// The most a reply body may hold once decoded (gzip and deflate included); a larger one fails
// the request with HttpError(TooLarge) as soon as it passes the mark. Downloads to a file are
// not held in memory and not bound by it.
constexpr qint64 kMaxReplyBodyBytes = 32 * 1024 * 1024;

// Header fields in the order they are sent or were received.
using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// A transport failure: no reply at all (refused, unresolvable, TLS failure,
// time limit, aborted, cut-off body, a body over kMaxReplyBodyBytes). A reply with any status is
// not an error.
class HttpError : public std::runtime_error
{
public:
    enum class Kind { Network, Timeout, Tls, Aborted, Truncated, Redirect, File, TooLarge };
    HttpError(Kind kind, const std::string &message) : std::runtime_error(message), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

enum class RedirectPolicy {
    None,   // a 3xx reply is returned as it is
    Follow, // follow redirects; the headers named in credentialHeaders are dropped when the
            // target leaves the origin (scheme, host, port); https never goes to http
};

struct HttpRequest
{
    QByteArray method = "GET";
    // The whole address as sent: scheme://host[:port]/path[?query]. Never re-encoded.
    QByteArray url;
    // Sent in this order. The client adds only what the transfer itself needs
    // (Host, Accept-Encoding when acceptEncoding is set, Connection, Content-Length for a body).
    HeaderList headers;
    QByteArray body;
    bool acceptEncoding = true; // ask for gzip/deflate and hand back the decoded body
    RedirectPolicy redirects = RedirectPolicy::None;
    QList<QByteArray> credentialHeaders;
    // When set while the request runs, the transfer stops and HttpError(Aborted) is thrown.
    const std::atomic<bool> *abort = nullptr;
};

struct HttpReply
{
    long status = 0;
    HeaderList headers; // of the final reply
    QByteArray body;    // decoded
    QByteArray effectiveUrl;

    // First header of that name, compared without regard to case; empty when absent.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
};

// Blocking HTTP(S) over libcurl: one easy handle per request, no cookies kept,
// certificate and host-name verification always on, the time limits of Settings.
// Safe to use from any thread (one client per thread or per call).
class HttpClient
{
public:
    explicit HttpClient(Settings settings);

    HttpReply send(const HttpRequest &request) const;
    HttpReply get(const QByteArray &url, const HeaderList &headers = {}) const;

    // Progress after block 0 (headers arrived) and after each block of 8192 bytes:
    // (blockNumber, blockSize, totalSize); totalSize is the Content-Length or -1.
    using Progress = std::function<void(qint64 blockNumber, qint64 blockSize, qint64 totalSize)>;
    // Writes the body to filePath as it arrives (a cut-off body leaves the partial file and throws).
    // A status of 400 or above throws HttpError(Network) after the file was written.
    // Redirects are followed. A download has no total time limit: it ends with HttpError(Timeout)
    // only when it stalls (see Settings::downloadLowSpeedBytesPerSecond).
    HttpReply download(const QByteArray &url, const QString &filePath, const Progress &progress,
                       const HeaderList &headers = {}) const;
    // The same into a device the caller has opened for writing; it is left open.
    HttpReply download(const QByteArray &url, QIODevice &file, const Progress &progress,
                       const HeaderList &headers = {}) const;

    const Settings &settings() const { return m_settings; }

private:
    Settings m_settings;
};

// Call once in main, before any thread starts.
void globalInit();

} // namespace net
