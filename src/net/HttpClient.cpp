/*
 * Sends HTTP requests through libcurl, keeping the reply body in memory or writing it to a device.
 * Both send and the downloads end in run, which calls perform once per address and handles
 * redirects itself, since each hop needs its own checks on scheme, headers and method. perform
 * sets up a fresh curl handle; onHeader, onBody and onProgress then work on one Transfer, whose
 * flags perform turns into HttpError after curl returns. Exceptions are carried across curl's C
 * code in Transfer::error. globalInit belongs before the first transfer.
 */
#include "net/HttpClient.h"

#include <QFile>
#include <QIODevice>

#include <curl/curl.h>

#include <csignal>
#include <exception>
#include <memory>
#include <mutex>

namespace net {

namespace {

// Counts redirects followed, not requests sent: after ten redirects an eleventh request still goes
// out, and only a further redirect in its reply is refused.
constexpr int kMaxRedirects = 10;
constexpr qint64 kBlockSize = 8192;

QByteArray trimmed(const QByteArray &bytes)
{
    return bytes.trimmed();
}

bool sameName(const QByteArray &a, const QByteArray &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A NUL counts too: libcurl takes header lines as C strings and would cut the line there. A CR or
// LF would end the field early and start another.
bool hasLineBreak(const QByteArray &bytes)
{
    return bytes.contains('\r') || bytes.contains('\n') || bytes.contains('\0');
}

struct EasyDeleter
{
    void operator()(CURL *h) const { curl_easy_cleanup(h); }
};
struct UrlDeleter
{
    void operator()(CURLU *h) const { curl_url_cleanup(h); }
};
struct SlistDeleter
{
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};
using EasyPtr = std::unique_ptr<CURL, EasyDeleter>;
using UrlPtr = std::unique_ptr<CURLU, UrlDeleter>;
using SlistPtr = std::unique_ptr<curl_slist, SlistDeleter>;

void appendSlist(SlistPtr &list, const QByteArray &line)
{
    // Returns the head of the list, which is the old head unless the list was empty, or null with
    // the old list intact when memory runs out. Ownership is therefore given up before reset:
    // reset with the pointer it already holds would free the list just extended.
    curl_slist *next = curl_slist_append(list.get(), line.constData());
    if (!next)
        throw std::bad_alloc();
    list.release();
    list.reset(next);
}

// The parts of an address that make its origin.
struct Origin
{
    QByteArray scheme;
    QByteArray host;
    QByteArray port;
    bool operator==(const Origin &o) const { return scheme == o.scheme && host == o.host && port == o.port; }
};

QByteArray urlPart(CURLU *u, CURLUPart part, unsigned flags = 0)
{
    char *text = nullptr;
    if (curl_url_get(u, part, &text, flags) != CURLUE_OK || !text)
        return {};
    QByteArray result(text);
    curl_free(text);
    return result;
}

// Throws for an address without a scheme, such as "host/path", because no flag asks curl to guess
// one. CURLU_PATH_AS_IS keeps a path like "/a/../b" as written instead of shortening it to "/b".
UrlPtr parseUrl(const QByteArray &url)
{
    UrlPtr u(curl_url());
    if (!u)
        throw std::bad_alloc();
    if (curl_url_set(u.get(), CURLUPART_URL, url.constData(), CURLU_PATH_AS_IS) != CURLUE_OK)
        throw HttpError(HttpError::Kind::Network, "invalid address");
    const QByteArray scheme = urlPart(u.get(), CURLUPART_SCHEME).toLower();
    if (scheme != "http" && scheme != "https")
        throw HttpError(HttpError::Kind::Network, "unsupported address scheme");
    return u;
}

// CURLU_DEFAULT_PORT fills in the port when the address has none, so an https address without a
// port and the same one with ":443" have equal origins. Scheme and host are lowered because
// operator== compares bytes.
Origin originOf(CURLU *u)
{
    return {urlPart(u, CURLUPART_SCHEME).toLower(), urlPart(u, CURLUPART_HOST).toLower(),
            urlPart(u, CURLUPART_PORT, CURLU_DEFAULT_PORT)};
}

HttpError::Kind kindOf(CURLcode code)
{
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return HttpError::Kind::Timeout;
    case CURLE_ABORTED_BY_CALLBACK:
        return HttpError::Kind::Aborted;
    case CURLE_PARTIAL_FILE:
        return HttpError::Kind::Truncated;
    case CURLE_WRITE_ERROR:
        return HttpError::Kind::File;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_USE_SSL_FAILED:
        return HttpError::Kind::Tls;
    default:
        return HttpError::Kind::Network;
    }
}

// State of one transfer, shared with the libcurl callbacks.
struct Transfer
{
    // Not owned and may be null, which means the request cannot be cancelled. Atomic, so another
    // thread can set it during the transfer.
    const std::atomic<bool> *abort = nullptr;
    long status = 0;
    HeaderList headers;
    QByteArray body;
    bool followRedirects = false;
    std::exception_ptr error; // thrown inside a callback, rethrown after the transfer

    // Download mode: the body goes to file, which is opened when the final reply's headers
    // arrive unless the caller handed it over open; closed at the end only when opened here.
    QIODevice *file = nullptr;
    bool closeFile = false;
    const HttpClient::Progress *progress = nullptr;
    bool finalReply = false; // the headers of the reply whose body is kept have arrived
    qint64 total = -1;
    qint64 written = 0;
    qint64 blocksReported = 0;
    HttpError::Kind failure = HttpError::Kind::Network;
    bool failed = false;

    bool aborted() const { return abort && abort->load(); }

    void fail(HttpError::Kind kind)
    {
        failure = kind;
        failed = true;
    }

    void report(qint64 block)
    {
        if (progress && *progress)
            (*progress)(block, kBlockSize, total);
    }

    // Reports the blocks that are complete; with flush also a last short one.
    void reportBlocks(bool flush)
    {
        // One write can finish several blocks or none. With 20000 bytes written, complete is 2, so
        // blocks 1 and 2 are reported; a flush then reports block 3 for the remaining 3616 bytes.
        // After that blocksReported no longer equals complete, so a second flush would report
        // nothing.
        const qint64 complete = written / kBlockSize;
        while (blocksReported < complete) {
            ++blocksReported;
            report(blocksReported);
        }
        if (flush && written % kBlockSize != 0 && blocksReported == complete) {
            ++blocksReported;
            report(blocksReported);
        }
    }

    void headersDone()
    {
        // A 1xx reply only precedes the real one, and the body of a redirect that run will follow
        // is not kept. Leaving finalReply false makes onBody drop that body, and the file stays
        // unopened.
        if (status >= 100 && status < 200)
            return;
        if (followRedirects && isRedirect(status) && hasLocation())
            return;
        finalReply = true;
        if (!file)
            return;
        total = -1;
        for (const auto &h : headers) {
            if (sameName(h.first, "Content-Length")) {
                bool ok = false;
                const qint64 n = h.second.toLongLong(&ok);
                if (ok && n >= 0)
                    total = n;
                break;
            }
        }
        // Opening here, not before the request, leaves an existing file untouched when the
        // connection fails or only followed redirects arrive. A device the caller opened is
        // neither truncated nor moved.
        if (!file->isOpen() && !file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            fail(HttpError::Kind::File);
            return;
        }
        report(0);
    }

    bool hasLocation() const
    {
        for (const auto &h : headers)
            if (sameName(h.first, "Location") && !h.second.isEmpty())
                return true;
        return false;
    }

    static bool isRedirect(long status)
    {
        return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    }
};

// curl hands over one header line per call, not NUL-terminated, hence the explicit length. An
// exception must not pass through curl's C frames, so it is stored, and a return of 0, which
// differs from n, stops the transfer.
size_t onHeader(char *data, size_t size, size_t count, void *user)
{
    auto *t = static_cast<Transfer *>(user);
    const size_t n = size * count;
    try {
        const QByteArray line(data, int(n));
        if (line.startsWith("HTTP/")) {
            // A new reply (after 1xx, or the next hop): start its header list afresh.
            t->headers.clear();
            const QList<QByteArray> parts = line.trimmed().split(' ');
            t->status = parts.size() > 1 ? parts.at(1).toLong() : 0;
        } else if (line == "\r\n" || line == "\n") {
            t->headersDone();
        } else {
            // Splitting at the first colon keeps later ones in the value: "Location: /a:b" gives
            // "/a:b". Lines without a colon or with nothing before it are ignored.
            const int colon = line.indexOf(':');
            if (colon > 0)
                t->headers.append({trimmed(line.left(colon)), trimmed(line.mid(colon + 1))});
        }
    } catch (...) {
        t->error = std::current_exception();
        return 0;
    }
    return t->failed ? 0 : n;
}

size_t onBody(char *data, size_t size, size_t count, void *user)
{
    auto *t = static_cast<Transfer *>(user);
    const size_t n = size * count;
    // curl reports this early stop as a write error; perform tests the abort flag before it looks
    // at curl's code, so the caller still gets Aborted and not File.
    if (t->aborted())
        return 0;
    if (!t->finalReply)
        return n; // the body of a redirect that is followed
    try {
        if (t->file) {
            if (t->file->write(data, qint64(n)) != qint64(n)) {
                t->fail(HttpError::Kind::File);
                return 0;
            }
            t->written += qint64(n);
            t->reportBlocks(false);
        } else {
            // Counted after decoding: a few kilobytes of gzip can unpack to gigabytes.
            if (qint64(t->body.size()) + qint64(n) > kMaxReplyBodyBytes) {
                t->fail(HttpError::Kind::TooLarge);
                return 0;
            }
            t->body.append(data, int(n));
        }
    } catch (...) {
        t->error = std::current_exception();
        return 0;
    }
    return n;
}

int onProgress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto *t = static_cast<Transfer *>(user);
    // A non-zero result makes curl end the transfer. curl also calls this while no data moves, so
    // a stalled connection can be cancelled as well.
    return t->aborted() ? 1 : 0;
}

struct Hop
{
    QByteArray method;
    QByteArray url;
    HeaderList headers;
    QByteArray body;
};

// curl_easy_setopt is variadic, so an int where it reads a long is undefined. The two overloads
// settle what is passed: a long or a pointer.
void setOpt(CURL *h, CURLoption opt, long value)
{
    if (curl_easy_setopt(h, opt, value) != CURLE_OK)
        throw HttpError(HttpError::Kind::Network, "transfer option refused");
}
void setOpt(CURL *h, CURLoption opt, const void *value)
{
    if (curl_easy_setopt(h, opt, value) != CURLE_OK)
        throw HttpError(HttpError::Kind::Network, "transfer option refused");
}

// One request and its reply, without following redirects.
void perform(const Settings &settings, const Hop &hop, CURLU *url, bool acceptEncoding, Transfer &t)
{
    const bool download = t.file != nullptr;
    EasyPtr easy(curl_easy_init());
    if (!easy)
        throw HttpError(HttpError::Kind::Network, "cannot create a transfer");
    CURL *h = easy.get();

    setOpt(h, CURLOPT_CURLU, static_cast<const void *>(url));
    setOpt(h, CURLOPT_PATH_AS_IS, 1L);
    setOpt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps curl from using signals for timeouts, which does not work with several threads. curl
    // then leaves SIGPIPE alone too, which is why globalInit ignores it.
    setOpt(h, CURLOPT_NOSIGNAL, 1L);
    // curl calls onProgress only while this is 0; otherwise an abort would go unnoticed until the
    // next body data.
    setOpt(h, CURLOPT_NOPROGRESS, 0L);
    setOpt(h, CURLOPT_FOLLOWLOCATION, 0L);
    setOpt(h, CURLOPT_FORBID_REUSE, 1L);
    setOpt(h, CURLOPT_FRESH_CONNECT, 1L);
    setOpt(h, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    setOpt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    setOpt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    setOpt(h, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    // Zero means curl's default connect limit here, whereas a zero CURLOPT_TIMEOUT_MS sets no
    // limit.
    setOpt(h, CURLOPT_CONNECTTIMEOUT_MS, settings.connectTimeoutMs > 0 ? settings.connectTimeoutMs : 0L);
    if (!download) {
        setOpt(h, CURLOPT_TIMEOUT_MS, settings.totalTimeoutMs > 0 ? settings.totalTimeoutMs : 0L);
    } else {
        // A large file on a slow line may take any time; only a transfer that stops moving ends.
        setOpt(h, CURLOPT_TIMEOUT_MS, 0L);
        if (settings.downloadLowSpeedBytesPerSecond > 0 && settings.downloadLowSpeedSeconds > 0) {
            // The two options work together: the transfer ends as a Timeout once its speed has
            // stayed below the limit for that many seconds. With 100 and 30, that is under 100
            // bytes per second for 30 seconds.
            setOpt(h, CURLOPT_LOW_SPEED_LIMIT, settings.downloadLowSpeedBytesPerSecond);
            setOpt(h, CURLOPT_LOW_SPEED_TIME, settings.downloadLowSpeedSeconds);
        }
    }

    const QByteArray caFile = settings.caFile.toLocal8Bit();
    if (!caFile.isEmpty()) {
        // Trust this bundle only, not the system store beside it.
        setOpt(h, CURLOPT_CAINFO, caFile.constData());
        setOpt(h, CURLOPT_CAPATH, static_cast<const void *>(nullptr));
    }

    // curl keeps the pointer and does not copy the entries, so the list has to live until
    // curl_easy_perform returns; the same goes for headers below.
    SlistPtr connectTo;
    for (const QString &entry : settings.connectTo)
        appendSlist(connectTo, entry.toUtf8());
    if (connectTo)
        setOpt(h, CURLOPT_CONNECT_TO, static_cast<const void *>(connectTo.get()));

    if (acceptEncoding)
        setOpt(h, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");

    // Headers exactly as given. curl's own "Accept: */*", a form Content-Type for a body and
    // "Expect: 100-continue" are switched off unless the caller gives them.
    SlistPtr headers;
    bool hasAccept = false, hasContentType = false, hasExpect = false;
    for (const auto &field : hop.headers) {
        if (field.first.isEmpty() || hasLineBreak(field.first) || field.first.contains(':') ||
            hasLineBreak(field.second))
            throw HttpError(HttpError::Kind::Network, "invalid header field");
        if (sameName(field.first, "Host"))
            continue; // the host always comes from the address
        hasAccept = hasAccept || sameName(field.first, "Accept");
        hasContentType = hasContentType || sameName(field.first, "Content-Type");
        hasExpect = hasExpect || sameName(field.first, "Expect");
        // "Name;" is curl's way of sending a field with an empty value.
        appendSlist(headers, field.second.isEmpty() ? field.first + ';' : field.first + ": " + field.second);
    }
    if (!hasAccept)
        appendSlist(headers, "Accept:");
    if (!hasContentType)
        appendSlist(headers, "Content-Type:");
    if (!hasExpect)
        appendSlist(headers, "Expect:");
    setOpt(h, CURLOPT_HTTPHEADER, static_cast<const void *>(headers.get()));

    const QByteArray method = hop.method.toUpper();
    if (method == "GET" && hop.body.isEmpty()) {
        setOpt(h, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        setOpt(h, CURLOPT_NOBODY, 1L);
    } else {
        // POSTFIELDS brings in the body, and CUSTOMREQUEST changes only the method word: a PUT
        // with a body sets both, a DELETE without one sets only the word, and a POST without one
        // sends a body of length 0.
        if (method == "POST" || !hop.body.isEmpty()) {
            // The explicit size lets the body contain NUL bytes. curl does not copy the data, so
            // hop.body must stay unchanged until the transfer ends.
            setOpt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(hop.body.size()));
            setOpt(h, CURLOPT_POSTFIELDS, static_cast<const void *>(hop.body.constData()));
        }
        if (method != "POST")
            setOpt(h, CURLOPT_CUSTOMREQUEST, method.constData());
    }

    setOpt(h, CURLOPT_HEADERFUNCTION, reinterpret_cast<const void *>(&onHeader));
    setOpt(h, CURLOPT_HEADERDATA, static_cast<const void *>(&t));
    setOpt(h, CURLOPT_WRITEFUNCTION, reinterpret_cast<const void *>(&onBody));
    setOpt(h, CURLOPT_WRITEDATA, static_cast<const void *>(&t));
    setOpt(h, CURLOPT_XFERINFOFUNCTION, reinterpret_cast<const void *>(&onProgress));
    setOpt(h, CURLOPT_XFERINFODATA, static_cast<const void *>(&t));

    // Catches an abort set before the transfer starts, so no connection is opened for it.
    if (t.aborted())
        throw HttpError(HttpError::Kind::Aborted, "request aborted");

    const CURLcode code = curl_easy_perform(h);
    // A stored exception goes first, since curl itself only saw a callback refuse its data and its
    // code would hide the cause.
    if (t.error)
        std::rethrow_exception(t.error);
    // Done before the error checks below, so a transfer that broke off also has its last short
    // block reported and its file closed.
    if (t.file && t.finalReply && t.file->isOpen()) {
        t.reportBlocks(true);
        if (t.closeFile)
            t.file->close();
    }
    if (t.aborted() || code == CURLE_ABORTED_BY_CALLBACK)
        throw HttpError(HttpError::Kind::Aborted, "request aborted");
    if (t.failed && t.failure == HttpError::Kind::TooLarge)
        throw HttpError(t.failure, "the reply body is larger than " +
                                       std::to_string(kMaxReplyBodyBytes / (1024 * 1024)) + " MiB");
    if (t.failed)
        throw HttpError(t.failure,
                        t.failure == HttpError::Kind::File ? "cannot write the file" : "transfer failed");
    if (code != CURLE_OK)
        throw HttpError(kindOf(code), curl_easy_strerror(code));
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (status)
        t.status = status;
}

HttpReply run(const Settings &settings, const HttpRequest &request, QIODevice *file, bool closeFile,
              const HttpClient::Progress *progress)
{
    Hop hop{request.method, request.url, request.headers, request.body};
    UrlPtr url = parseUrl(hop.url);
    const bool follow = request.redirects == RedirectPolicy::Follow;

    for (int hops = 0;; ++hops) {
        Transfer t;
        t.abort = request.abort;
        t.followRedirects = follow;
        t.file = file;
        t.closeFile = closeFile;
        t.progress = progress;
        perform(settings, hop, url.get(), request.acceptEncoding, t);

        // Must agree with the test in headersDone, which has already made onBody drop the body
        // when it holds; if the two differed, a redirect could be returned with its body missing.
        const bool redirect = follow && Transfer::isRedirect(t.status) && t.hasLocation();
        if (!redirect) {
            HttpReply reply;
            reply.status = t.status;
            reply.headers = t.headers;
            reply.body = t.body;
            reply.effectiveUrl = hop.url;
            return reply;
        }

        // A redirect to follow.
        if (hops + 1 > kMaxRedirects)
            throw HttpError(HttpError::Kind::Redirect, "too many redirects");
        QByteArray location;
        for (const auto &h : t.headers)
            if (sameName(h.first, "Location")) {
                location = h.second;
                break;
            }
        // Taken before curl_url_set overwrites the address in place.
        const Origin from = originOf(url.get());
        // Resolved against the current address (a relative Location is allowed).
        if (curl_url_set(url.get(), CURLUPART_URL, location.constData(), CURLU_PATH_AS_IS) != CURLUE_OK)
            throw HttpError(HttpError::Kind::Redirect, "invalid redirect address");
        const Origin to = originOf(url.get());
        if (to.scheme != "http" && to.scheme != "https")
            throw HttpError(HttpError::Kind::Redirect, "redirect to an unsupported scheme");
        if (from.scheme == "https" && to.scheme == "http")
            throw HttpError(HttpError::Kind::Redirect, "redirect from https to http refused");
        // A change from http to https on the same host already counts as a new origin. Dropped
        // headers stay dropped: hop.headers is replaced, so a later redirect back to the first
        // host does not restore them.
        if (!(from == to)) {
            HeaderList kept;
            for (const auto &h : hop.headers) {
                bool credential = false;
                for (const QByteArray &name : request.credentialHeaders)
                    credential = credential || sameName(name, h.first);
                if (!credential)
                    kept.append(h);
            }
            hop.headers = kept;
        }
        const QByteArray upper = hop.method.toUpper();
        // A 303 turns a POST or PUT into a GET without a body; 301 and 302 do so for POST only, so
        // a PUT is repeated as it is. 307 and 308 keep method and body. HEAD stays HEAD.
        if (t.status == 303 || ((t.status == 301 || t.status == 302) && upper == "POST")) {
            if (upper != "HEAD")
                hop.method = "GET";
            hop.body.clear();
        }
        hop.url = urlPart(url.get(), CURLUPART_URL);
    }
}

} // namespace

// Returns the first match. A missing field and an empty one look alike here; hasHeader tells them
// apart.
QByteArray HttpReply::header(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (sameName(h.first, name))
            return h.second;
    return {};
}

bool HttpReply::hasHeader(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (sameName(h.first, name))
            return true;
    return false;
}

HttpClient::HttpClient(Settings settings) : m_settings(std::move(settings)) {}

HttpReply HttpClient::send(const HttpRequest &request) const
{
    return run(m_settings, request, nullptr, false, nullptr);
}

HttpReply HttpClient::get(const QByteArray &url, const HeaderList &headers) const
{
    HttpRequest request;
    request.url = url;
    request.headers = headers;
    return send(request);
}

namespace {

HttpReply downloadTo(const Settings &settings, const QByteArray &url, QIODevice &file, bool closeFile,
                     const HttpClient::Progress &progress, const HeaderList &headers)
{
    HttpRequest request;
    request.url = url;
    request.headers = headers;
    request.acceptEncoding = false; // the file holds the bytes exactly as served
    request.redirects = RedirectPolicy::Follow;
    HttpReply reply = run(settings, request, &file, closeFile, &progress);
    if (reply.status >= 400)
        throw HttpError(HttpError::Kind::Network,
                        "download failed with status " + std::to_string(reply.status));
    return reply;
}

} // namespace

HttpReply HttpClient::download(const QByteArray &url, const QString &filePath, const Progress &progress,
                               const HeaderList &headers) const
{
    // Not opened here: headersDone does it when the final reply's headers are complete.
    QFile file(filePath);
    return downloadTo(m_settings, url, file, true, progress, headers);
}

HttpReply HttpClient::download(const QByteArray &url, QIODevice &file, const Progress &progress,
                               const HeaderList &headers) const
{
    // Refused before any request is sent. The device is written from its current position and
    // stays open for the caller.
    if (!file.isOpen() || !file.isWritable())
        throw HttpError(HttpError::Kind::File, "the download target is not open for writing");
    return downloadTo(m_settings, url, file, false, progress, headers);
}

void globalInit()
{
    // Later calls do nothing, and one that arrives during the first waits until it has finished,
    // so curl is initialised once for the process.
    static std::once_flag once;
    std::call_once(once, [] {
        // Writes to a closed connection must give an error, not end the process.
        std::signal(SIGPIPE, SIG_IGN);
        curl_global_init(CURL_GLOBAL_DEFAULT);
    });
}

} // namespace net
