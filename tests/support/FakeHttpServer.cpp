/*
 * Runs a small HTTP/1.1 server inside the test process, plain or over TLS, with certificates made
 * by the openssl command. An accept thread gives each new socket a thread of its own, which reads
 * a request, logs it, picks a reply, writes it and goes round again until the connection closes.
 * One mutex guards the log, the scripted replies, the handler and the thread list, since test code
 * changes and reads them while connections run. The destructor sets a stop flag and wakes the
 * sleeping threads, then joins them before it frees what they use. The last functions point a
 * Settings at the server, by plain base addresses or by routes that keep the real host names.
 */
#include "support/FakeHttpServer.h"
#include "support/ProcessGuard.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace testsupport {

// ---------------------------------------------------------------------------------------------
// Requests and replies

QByteArray FakeRequest::header(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    // An absent header and one sent with an empty value both give an empty result; hasHeader()
    // tells them apart.
    return {};
}

bool FakeRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QList<QByteArray> FakeRequest::headerNames() const
{
    // Order, letter case and repeated names are kept as received, so a test can check exactly what
    // went over the wire.
    QList<QByteArray> names;
    for (const auto &h : headers)
        names.append(h.first);
    return names;
}

FakeReply FakeReply::text(const QByteArray &body, const QByteArray &contentType)
{
    FakeReply r;
    r.headers = {{"Content-Type", contentType}};
    r.body = body;
    return r;
}

FakeReply FakeReply::html(const QByteArray &body)
{
    return text(body, "text/html; charset=utf-8");
}

FakeReply FakeReply::json(const QByteArray &body)
{
    return text(body, "application/json; charset=utf-8");
}

FakeReply FakeReply::withStatus(int code, const QByteArray &body)
{
    // Going through text() means that even an empty body carries a text/plain Content-Type.
    FakeReply r = text(body);
    r.status = code;
    return r;
}

FakeReply FakeReply::redirect(int code, const QByteArray &location)
{
    // The body stays empty under the default framing, so "Content-Length: 0" goes out and the
    // connection can serve the next request.
    FakeReply r;
    r.status = code;
    r.headers = {{"Location", location}};
    return r;
}

// ---------------------------------------------------------------------------------------------
// Certificates

namespace {

// Every run of one making shares `deadline`: a test's first server waits for all of them inside
// its test function's time limit.
void runOpenssl(const QString &dir, const QStringList &args, const QDeadlineTimer &deadline)
{
    ChildProcess p;
    p.setWorkingDirectory(dir);
    // openssl reports errors on stderr; merging the channels puts them into the exception text
    // below.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), args);
    // An expired deadline still gives 1 ms, and the value never turns negative, which Qt would
    // take as "wait without limit". If earlier runs used 58 of 60 seconds, this one gets the last
    // 2.
    if (!p.waitForFinished(int(qMax<qint64>(1, deadline.remainingTime()))) ||
        p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("openssl " + args.join(' ').toStdString() +
                                 " failed: " + p.readAll().toStdString());
}

void writeFile(const QString &path, const QByteArray &text)
{
    // A short write throws too. The file closes on return, which flushes the text before openssl
    // is started to read it.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

void makeCa(const QString &dir, const QString &name, const QByteArray &commonName, const QDeadlineTimer &deadline)
{
    writeFile(dir + "/" + name + ".cnf", "[req]\ndistinguished_name = dn\nprompt = no\n"
                                         "x509_extensions = v3_ca\n[dn]\nCN = " +
                                             commonName +
                                             "\n[v3_ca]\nbasicConstraints = critical,CA:TRUE\n"
                                             "keyUsage = critical,keyCertSign,cRLSign\n"
                                             "subjectKeyIdentifier = hash\n");
    // "-x509" makes a self-signed certificate instead of a request, and "-nodes" leaves the key
    // unencrypted so that no passphrase is asked for. The file names are relative because
    // runOpenssl() works inside dir.
    runOpenssl(dir, {"req", "-x509", "-config", name + ".cnf", "-newkey", "ec", "-pkeyopt",
                     "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", name + ".key", "-out",
                     name + ".pem", "-days", "3"},
               deadline);
}

// Makes NAME.key and NAME.pem in two runs: a request with a new key, then its signing by the CA.
// The files of ca must already exist, and dnsNames must hold at least one name, since the first
// becomes the CN.
void makeLeaf(const QString &dir, const QString &name, const QString &ca, const QStringList &dnsNames,
              bool withIp, int serial, const QDeadlineTimer &deadline)
{
    QByteArray san;
    for (const QString &n : dnsNames)
        san += (san.isEmpty() ? "DNS:" : ",DNS:") + n.toUtf8();
    if (withIp)
        san += ",IP:127.0.0.1";
    writeFile(dir + "/" + name + ".cnf",
              "[req]\ndistinguished_name = dn\nprompt = no\n[dn]\nCN = " + dnsNames.first().toUtf8() +
                  "\n[v3_leaf]\nbasicConstraints = CA:FALSE\n"
                  "keyUsage = critical,digitalSignature\n"
                  "extendedKeyUsage = serverAuth\n"
                  "authorityKeyIdentifier = keyid\n"
                  "subjectAltName = " +
                  san + "\n");
    runOpenssl(dir,
               {"req", "-new", "-config", name + ".cnf", "-newkey", "ec", "-pkeyopt",
                "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", name + ".key", "-out", name + ".csr"},
               deadline);
    // The request holds no extensions; they come from the [v3_leaf] section of the same .cnf, read
    // here through "-extfile". Without it the certificate would have no subjectAltName for clients
    // to match.
    runOpenssl(dir, {"x509", "-req", "-in", name + ".csr", "-CA", ca + ".pem", "-CAkey", ca + ".key",
                     "-set_serial", QString::number(serial), "-days", "3", "-out", name + ".pem", "-extfile",
                     name + ".cnf", "-extensions", "v3_leaf"},
               deadline);
}

} // namespace

// get() puts these names into both the trusted and the untrusted certificate. A host routed to the
// fake over TLS has to match one of them or a wildcard added there, or the client's name check
// fails.
QStringList TestCertificates::serviceHosts()
{
    return {"api.naver.com",           "openapi.naver.com",
            "search.naver.com",        "ac.search.naver.com",
            "m.search.naver.com",      "blog.naver.com",
            "m.blog.naver.com",        "m.naver.com",
            "www.naver.com",           "post.naver.com",
            "adcr.naver.com",          "cafe.naver.com",
            "version.tessaro.invalid", "download.tessaro.invalid",
            "keyword.tessaro.invalid", "www.tessaro.invalid"};
}

const TestCertificates &TestCertificates::get()
{
    static std::mutex mutex;
    static std::unique_ptr<QTemporaryDir> dir;
    static std::unique_ptr<TestCertificates> certs;
    // Held through the whole making, so a second thread asking at the same time waits and then
    // gets the finished set.
    std::lock_guard<std::mutex> lock(mutex);
    if (certs)
        return *certs;
    auto folder = std::make_unique<QTemporaryDir>();
    if (!folder->isValid())
        throw std::runtime_error("cannot make a folder for the test certificates");
    const QString d = folder->path();
    // Shared by eight openssl runs: one for each of the two CAs and two for each of the three
    // leaves.
    const QDeadlineTimer deadline(60000);
    makeCa(d, "ca", "Tessaro Test CA", deadline);
    makeCa(d, "otherca", "Untrusted Test CA", deadline);
    QStringList names = {"localhost"};
    names += serviceHosts();
    // A wildcard stands for a single label: "*.naver.com" covers "blog.naver.com" but not
    // "m.blog.naver.com", which needs "*.blog.naver.com".
    names += QStringList{"*.naver.com", "*.search.naver.com", "*.blog.naver.com", "*.tessaro.invalid"};
    makeLeaf(d, "server", "ca", names, true, 1001, deadline);
    makeLeaf(d, "untrusted", "otherca", names, true, 1002, deadline);
    // The chain is valid here and the IP is left out too, so a client that trusts the CA fails on
    // the name check alone.
    makeLeaf(d, "wronghost", "ca", {"wrong.example"}, false, 1003, deadline);

    auto c = std::make_unique<TestCertificates>();
    c->caFile = d + "/ca.pem";
    c->serverCert = d + "/server.pem";
    c->serverKey = d + "/server.key";
    c->untrustedCaFile = d + "/otherca.pem";
    c->untrustedCert = d + "/untrusted.pem";
    c->untrustedKey = d + "/untrusted.key";
    c->wrongHostCert = d + "/wronghost.pem";
    c->wrongHostKey = d + "/wronghost.key";
    // The static keeps the folder, and so the files behind these paths, until the process ends.
    // Both statics are set only after every step worked: a throw above removes the folder, and the
    // next call starts over.
    dir = std::move(folder);
    certs = std::move(c);
    return *certs;
}

// ---------------------------------------------------------------------------------------------
// The server

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        // Stands in for codes not listed; a reply that sets its own reason does not come here.
        return "Status";
    }
}

// The same search over a reply's headers. It lets a script's own Content-Length or
// Transfer-Encoding replace the computed one, for example to announce a wrong length.
bool hasHeader(const HeaderList &headers, const QByteArray &name)
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

// The fields up to ctx are set before acceptThread starts and only read while threads run, so they
// need no lock. The log, replies, queues, handler and connections are used under mutex; stopping
// and repliesStarted are atomic.
struct FakeHttpServer::Impl
{
    Tls tls = Tls::None;
    int listenFd = -1;
    // A pipe: a byte written to wake[1] makes the accept loop's poll() return.
    int wake[2] = {-1, -1};
    quint16 port = 0;
    SSL_CTX *ctx = nullptr;
    std::atomic<bool> stopping{false};
    std::thread acceptThread;

    mutable std::mutex mutex;
    std::condition_variable stopped;
    // A finished thread stays here until the destructor joins it, so the list grows by one with
    // each connection.
    std::vector<std::thread> connections;
    QMap<QByteArray, FakeReply> replies;
    // Looked at before replies. A used-up list stays in the map as an empty one, so a lookup must
    // check for that as well.
    QMap<QByteArray, QList<FakeReply>> queued;
    mutable std::condition_variable arrived;
    Handler handler;
    QList<FakeRequest> log;
    std::atomic<int> repliesStarted{0};

    // Sleeps; false when the server is stopping.
    bool pause(int ms)
    {
        if (ms <= 0)
            return !stopping;
        // The wait releases the mutex, so other connections go on while this one sleeps. It ends
        // early when the destructor notifies.
        std::unique_lock<std::mutex> lock(mutex);
        return !stopped.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping.load(); });
    }

    void acceptLoop();
    void serve(int fd);
};

namespace {

// One accepted connection, plain or TLS. Reads and writes wait in short steps so that a
// stopping server is noticed.
class Connection
{
public:
    // Takes over fd and ssl: the destructor releases both. A null ssl means plain HTTP.
    Connection(int fd, SSL *ssl, std::atomic<bool> &stopping) : m_fd(fd), m_ssl(ssl), m_stopping(stopping) {}
    // close_notify has to go out while the socket is still open. It lets a TLS client see a
    // regular end of the stream, which matters for replies that end by closing. SSL_free() leaves
    // a descriptor given by SSL_set_fd() open, so it is closed separately.
    ~Connection()
    {
        if (m_ssl) {
            SSL_shutdown(m_ssl);
            SSL_free(m_ssl);
        }
        ::shutdown(m_fd, SHUT_RDWR);
        ::close(m_fd);
    }

    // The socket's 100 ms timeouts make SSL_accept() come back with WANT_READ or WANT_WRITE, so
    // the loop can check the stop flag and its own 10-second limit. A silent client cannot hold
    // the thread longer.
    bool handshake()
    {
        if (!m_ssl)
            return true;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            // SSL_get_error() also looks at this thread's error queue, where an older entry would
            // be taken for a failure of this call.
            ERR_clear_error();
            const int r = SSL_accept(m_ssl);
            if (r == 1)
                return true;
            const int e = SSL_get_error(m_ssl, r);
            if ((e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) && !m_stopping &&
                std::chrono::steady_clock::now() < deadline)
                continue;
            SSL_free(m_ssl); // a failed handshake: no close_notify
            // Null keeps the destructor from shutting down and freeing the object a second time.
            m_ssl = nullptr;
            return false;
        }
    }

    // > 0 bytes read, 0 at the end of the stream, -1 on an error or when stopping.
    int read(char *buf, int size)
    {
        for (;;) {
            if (m_stopping)
                return -1;
            if (m_ssl) {
                ERR_clear_error();
                const int r = SSL_read(m_ssl, buf, size);
                if (r > 0)
                    return r;
                const int e = SSL_get_error(m_ssl, r);
                if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE)
                    continue;
                // The second case is a peer that closed its socket without sending close_notify;
                // it counts as the end of the stream too.
                if (e == SSL_ERROR_ZERO_RETURN || (e == SSL_ERROR_SYSCALL && errno == 0))
                    return 0;
                return -1;
            }
            const ssize_t r = ::recv(m_fd, buf, size_t(size), 0);
            if (r >= 0)
                return int(r);
            // EAGAIN is the receive timeout set in acceptLoop(), not a failure. Going round again
            // reaches the check of m_stopping.
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                continue;
            return -1;
        }
    }

    // True once all bytes have been handed over, at once for empty data. After false a part may
    // already be sent, so the caller has to drop the connection.
    bool write(const QByteArray &data)
    {
        int done = 0;
        while (done < data.size()) {
            if (m_stopping)
                return false;
            if (m_ssl) {
                ERR_clear_error();
                // After WANT_READ or WANT_WRITE, done is unchanged and the retry passes the same
                // pointer and length, as OpenSSL demands of a repeated write.
                const int r = SSL_write(m_ssl, data.constData() + done, data.size() - done);
                if (r > 0) {
                    done += r;
                    continue;
                }
                const int e = SSL_get_error(m_ssl, r);
                if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE)
                    continue;
                return false;
            }
            // MSG_NOSIGNAL turns a vanished client into an EPIPE error instead of a signal that
            // would end the test process.
            const ssize_t r = ::send(m_fd, data.constData() + done, size_t(data.size() - done), MSG_NOSIGNAL);
            if (r > 0) {
                done += int(r);
                continue;
            }
            if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                continue;
            return false;
        }
        return true;
    }

private:
    int m_fd;
    SSL *m_ssl;
    std::atomic<bool> &m_stopping;
};

// Takes the head without its closing blank line and fills a fresh req, as headers are appended.
// False makes serve() answer 400.
bool parseHead(const QByteArray &head, FakeRequest &req)
{
    const QList<QByteArray> lines = head.split('\n');
    if (lines.isEmpty())
        return false;
    QByteArray first = lines.first();
    if (first.endsWith('\r'))
        first.chop(1);
    // Exactly three parts with single spaces between: "GET /a HTTP/1.1" passes, while a target
    // holding a raw space is refused.
    const QList<QByteArray> parts = first.split(' ');
    if (parts.size() != 3)
        return false;
    req.method = parts.at(0);
    req.target = parts.at(1);
    req.version = parts.at(2);
    // "/s?q=a?b" gives the path "/s" and the query "q=a?b". "/s?" has hasQuery true and an empty
    // query, which sets it apart from "/s".
    const int q = req.target.indexOf('?');
    req.path = q < 0 ? req.target : req.target.left(q);
    req.hasQuery = q >= 0;
    req.query = q < 0 ? QByteArray() : req.target.mid(q + 1);
    for (int i = 1; i < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const int colon = line.indexOf(':');
        // Refuses a line with no colon or with nothing before it. Only the first colon splits, so
        // "Host: localhost:8080" keeps its port in the value.
        if (colon <= 0)
            return false;
        req.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }
    return true;
}

} // namespace

void FakeHttpServer::Impl::acceptLoop()
{
    for (;;) {
        pollfd fds[2] = {{listenFd, POLLIN, 0}, {wake[0], POLLIN, 0}};
        const int r = ::poll(fds, 2, -1);
        // Checked before anything else, whichever descriptor woke the poll. The loop ends here, so
        // the byte in the pipe need not be read.
        if (stopping)
            return;
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (!(fds[0].revents & POLLIN))
            continue;
        const int fd = ::accept(listenFd, nullptr, nullptr);
        if (fd < 0)
            continue;
        // 100000 microseconds, or 100 ms: the longest a blocked receive or send waits before the
        // connection looks at the stop flag again.
        timeval tv{0, 100000};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
        std::lock_guard<std::mutex> lock(mutex);
        // A thread for each connection keeps a delayed or slow reply from holding up the others.
        connections.emplace_back([this, fd] { serve(fd); });
    }
}

// Serves one connection from the handshake to its close, with as many requests as the client sends
// on it. Once conn exists, each return closes the socket through its destructor.
void FakeHttpServer::Impl::serve(int fd)
{
    SSL *ssl = nullptr;
    if (ctx) {
        ssl = SSL_new(ctx);
        // No Connection owns fd yet, so it has to be closed by hand.
        if (!ssl) {
            ::close(fd);
            return;
        }
        SSL_set_fd(ssl, fd);
    }
    Connection conn(fd, ssl, stopping);
    if (!conn.handshake())
        return;

    // Lives across requests: bytes read past the end of one request are the start of the next.
    // Each step below removes just what it used.
    QByteArray buffer;
    char chunk[16384];
    for (;;) {
        // The request head.
        int headEnd;
        // The whole buffer is searched after each read, so an end mark split between two reads is
        // still found.
        while ((headEnd = buffer.indexOf("\r\n\r\n")) < 0) {
            const int n = conn.read(chunk, sizeof chunk);
            if (n <= 0)
                return;
            buffer.append(chunk, n);
        }
        FakeRequest req;
        req.tls = ctx != nullptr;
        if (!parseHead(buffer.left(headEnd), req)) {
            conn.write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            return;
        }
        buffer.remove(0, headEnd + 4);

        // The body, by its length (chunked request bodies are decoded too).
        if (req.hasHeader("Content-Length")) {
            // A value that is not a number becomes 0, which leaves the body empty. Content-Length
            // wins when Transfer-Encoding is sent as well.
            const int length = req.header("Content-Length").toInt();
            while (buffer.size() < length) {
                const int n = conn.read(chunk, sizeof chunk);
                if (n <= 0)
                    return;
                buffer.append(chunk, n);
            }
            req.body = buffer.left(length);
            buffer.remove(0, length);
        } else if (req.header("Transfer-Encoding").toLower().contains("chunked")) {
            for (;;) {
                int lineEnd;
                while ((lineEnd = buffer.indexOf("\r\n")) < 0) {
                    const int n = conn.read(chunk, sizeof chunk);
                    if (n <= 0)
                        return;
                    buffer.append(chunk, n);
                }
                bool ok = false;
                // The size is hexadecimal and may be followed by ";" and an extension, which is
                // dropped: "1a;x=1" is 26.
                const int size = buffer.left(lineEnd).split(';').first().trimmed().toInt(&ok, 16);
                if (!ok)
                    return;
                // Waits for the size line, its CRLF, the data and the CRLF after it. For
                // "4\r\nabcd\r\n" lineEnd is 1, so 1 + 2 + 4 + 2 = 9 bytes are needed, and the
                // data starts at 3.
                while (buffer.size() < lineEnd + 2 + size + 2) {
                    const int n = conn.read(chunk, sizeof chunk);
                    if (n <= 0)
                        return;
                    buffer.append(chunk, n);
                }
                req.body += buffer.mid(lineEnd + 2, size);
                buffer.remove(0, lineEnd + 2 + size + 2);
                // The test comes after the removal, so the five bytes of the last chunk,
                // "0\r\n\r\n", are gone before the next request is read.
                if (size == 0)
                    break;
            }
        }

        Handler h;
        FakeReply reply;
        {
            // Logging and taking a queued reply happen under one lock, so requests racing on
            // several connections get queued replies in the order of the log.
            std::lock_guard<std::mutex> lock(mutex);
            log.append(req);
            h = handler;
            // While a handler is set, queued and fixed replies are neither used nor used up.
            if (!h) {
                auto q = queued.find(req.path);
                if (q != queued.end() && !q->isEmpty()) {
                    reply = q->takeFirst();
                } else {
                    auto it = replies.constFind(req.path);
                    reply = it != replies.constEnd() ? *it : FakeReply::withStatus(404, "not found");
                }
            }
        }
        // Sent before the reply is made or delayed, so waitForRequests() can return while the
        // client still waits for its answer.
        arrived.notify_all();
        if (h)
            reply = h(req);

        if (!pause(reply.delayMs))
            return;
        // Counted after the delay and before the first byte, so a client that sees any part of a
        // reply finds it already counted.
        ++repliesStarted;

        // 0 is a cut as well: the headers go out and no byte of the body follows.
        const bool cut = reply.cutAfter >= 0;
        bool close = cut || reply.framing == FakeReply::Framing::CloseDelimited ||
                     req.header("Connection").toLower() == "close" || req.version == "HTTP/1.0";
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' +
                          (reply.reason.isEmpty() ? reasonPhrase(reply.status) : reply.reason) + "\r\n";
        for (const auto &f : reply.headers)
            head += f.first + ": " + f.second + "\r\n";
        // The length is that of the whole body even for a cut reply: 100 bytes with cutAfter 40
        // announce 100 and send 40, so the client can tell that the rest is missing.
        if (reply.framing == FakeReply::Framing::ContentLength && !hasHeader(reply.headers, "Content-Length"))
            head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        if (reply.framing == FakeReply::Framing::Chunked && !hasHeader(reply.headers, "Transfer-Encoding"))
            head += "Transfer-Encoding: chunked\r\n";
        // A Connection header from the script goes out as it is. "close" in it also closes here,
        // but another value does not undo a close already decided.
        if (hasHeader(reply.headers, "Connection")) {
            for (const auto &f : reply.headers)
                if (f.first.compare("Connection", Qt::CaseInsensitive) == 0 && f.second.toLower() == "close")
                    close = true;
        } else if (close) {
            head += "Connection: close\r\n";
        }
        head += "\r\n";
        if (!conn.write(head))
            return;
        if (!pause(reply.bodyDelayMs))
            return;

        // These replies end with their headers. Body bytes would be read by the client as the
        // start of the next reply on the connection.
        const bool noBody = req.method == "HEAD" || reply.status == 204 || reply.status == 304;
        if (!noBody) {
            const QByteArray body = cut ? reply.body.left(int(reply.cutAfter)) : reply.body;
            if (reply.framing == FakeReply::Framing::Chunked) {
                // A size of 0 or less would keep the loop below from moving on, so it falls back
                // to 4096.
                const int step = reply.chunkSize > 0 ? reply.chunkSize : 4096;
                for (int i = 0; i < reply.body.size(); i += step) {
                    if (!pause(reply.paceMs))
                        return;
                    const QByteArray piece = reply.body.mid(i, step);
                    // The loop runs over the full body so that size lines stay whole. With 10
                    // bytes, chunkSize 4 and cutAfter 6, the first piece goes out complete; the
                    // second announces 4, sends 2 and the connection closes.
                    if (cut && i + piece.size() > body.size()) {
                        const QByteArray part = piece.left(body.size() - i);
                        conn.write(QByteArray::number(piece.size(), 16) + "\r\n" + part);
                        return;
                    }
                    if (!conn.write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n"))
                        return;
                }
                // Reached when cutAfter covers the whole body: all data is sent, but the closing
                // zero chunk is held back, so the reply still counts as unfinished.
                if (cut)
                    return;
                if (!conn.write("0\r\n\r\n"))
                    return;
            } else if (reply.paceMs > 0) {
                const int step = reply.chunkSize > 0 ? reply.chunkSize : 4096;
                for (int i = 0; i < body.size(); i += step) {
                    if (!pause(reply.paceMs) || !conn.write(body.mid(i, step)))
                        return;
                }
            } else if (!conn.write(body)) {
                return;
            }
        }
        if (close)
            return;
    }
}

FakeHttpServer::FakeHttpServer(Tls tls) : d(std::make_unique<Impl>())
{
    // Applies to the whole process. OpenSSL writes to the socket itself, without the MSG_NOSIGNAL
    // used for plain sends, so a client that hangs up would otherwise raise the signal.
    std::signal(SIGPIPE, SIG_IGN);
    d->tls = tls;
    if (tls != Tls::None) {
        // The first TLS server in the process waits here while the certificates are made; a plain
        // server never needs them.
        const TestCertificates &c = TestCertificates::get();
        QString cert = c.serverCert, key = c.serverKey;
        if (tls == Tls::Untrusted) {
            cert = c.untrustedCert;
            key = c.untrustedKey;
        } else if (tls == Tls::WrongHost) {
            cert = c.wrongHostCert;
            key = c.wrongHostKey;
        }
        d->ctx = SSL_CTX_new(TLS_server_method());
        if (!d->ctx || SSL_CTX_use_certificate_chain_file(d->ctx, QFile::encodeName(cert).constData()) != 1 ||
            SSL_CTX_use_PrivateKey_file(d->ctx, QFile::encodeName(key).constData(), SSL_FILETYPE_PEM) != 1)
            throw std::runtime_error("cannot load the test certificate");
        SSL_CTX_set_min_proto_version(d->ctx, TLS1_2_VERSION);
    }

    d->listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one; getsockname() below writes the chosen port back into
    // addr.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (d->listenFd < 0 || ::bind(d->listenFd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
        ::listen(d->listenFd, 64) != 0 ||
        ::getsockname(d->listenFd, reinterpret_cast<sockaddr *>(&addr), &len) != 0 || ::pipe(d->wake) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    d->port = ntohs(addr.sin_port);
    // Started last, because acceptLoop() reads the socket, the pipe and the TLS context without a
    // lock.
    d->acceptThread = std::thread([this] { d->acceptLoop(); });
}

FakeHttpServer::~FakeHttpServer()
{
    {
        // Under the mutex, the flag cannot change between a pause() checking it and falling
        // asleep, so the notify below is not missed.
        std::lock_guard<std::mutex> lock(d->mutex);
        d->stopping = true;
    }
    d->stopped.notify_all();
    const char byte = 1;
    (void)!::write(d->wake[1], &byte, 1);
    // Joined before the list is taken, so no connection can be added afterwards.
    if (d->acceptThread.joinable())
        d->acceptThread.join();
    std::vector<std::thread> threads;
    {
        // The list is moved out and joined without the lock: a connection thread may still need
        // the mutex to finish, and joining while holding it would deadlock. A handler that is
        // running is waited for, not interrupted.
        std::lock_guard<std::mutex> lock(d->mutex);
        threads.swap(d->connections);
    }
    for (auto &t : threads)
        t.join();
    ::close(d->listenFd);
    ::close(d->wake[0]);
    ::close(d->wake[1]);
    // Freed after the joins, as serve() makes its SSL objects from it.
    if (d->ctx)
        SSL_CTX_free(d->ctx);
}

quint16 FakeHttpServer::port() const
{
    return d->port;
}

bool FakeHttpServer::isTls() const
{
    return d->tls != Tls::None;
}

QByteArray FakeHttpServer::baseUrl() const
{
    return (isTls() ? QByteArray("https://localhost:") : QByteArray("http://127.0.0.1:")) +
           QByteArray::number(d->port);
}

void FakeHttpServer::setReply(const QByteArray &path, const FakeReply &reply)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // Replaces an earlier reply for the path. A request already answered from the old one works on
    // its own copy.
    d->replies.insert(path, reply);
}

void FakeHttpServer::queueReply(const QByteArray &path, const FakeReply &reply)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->queued[path].append(reply);
}

bool FakeHttpServer::waitForRequests(int count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(d->mutex);
    // Counts the entries in the log, so clearRequests() starts the count again. Returns at once
    // when enough requests are already there.
    return d->arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                               [this, count] { return d->log.size() >= count; });
}

void FakeHttpServer::setHandler(Handler handler)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // An empty handler brings the queued and fixed replies back into use.
    d->handler = std::move(handler);
}

QList<FakeRequest> FakeHttpServer::requests() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // A copy, so the caller can go through it while new requests arrive.
    return d->log;
}

int FakeHttpServer::repliesStarted() const
{
    return d->repliesStarted.load();
}

int FakeHttpServer::requestCount() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->log.size();
}

FakeRequest FakeHttpServer::lastRequest() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->log.isEmpty() ? FakeRequest() : d->log.last();
}

void FakeHttpServer::clearRequests()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // Only the log is emptied; replies, queues, the handler and repliesStarted() stay as they are.
    d->log.clear();
}

// ---------------------------------------------------------------------------------------------
// Settings

namespace {

QString hostOf(const QString &url)
{
    return QUrl(url).host();
}

} // namespace

void routeHost(net::Settings &settings, const QString &host, const FakeHttpServer &server)
{
    const QString prefix = host + QStringLiteral(":443:");
    // Goes backwards, so removing an entry does not shift the ones still to be checked.
    for (int i = settings.connectTo.size() - 1; i >= 0; --i)
        if (settings.connectTo.at(i).startsWith(prefix))
            settings.connectTo.removeAt(i);
    settings.connectTo.append(prefix + QStringLiteral("127.0.0.1:") + QString::number(server.port()));
    // Makes the certificates if no one has yet, and so can throw, even for a plain server.
    settings.caFile = TestCertificates::get().caFile;
}

net::Settings fakeSettings(const FakeHttpServer &server)
{
    net::Settings s;
    // Only the six service addresses change for plain HTTP; the page hosts in the list further
    // down keep their defaults.
    if (!server.isTls()) {
        const QString base = QString::fromLatin1(server.baseUrl());
        s.versionServiceUrl = base;
        s.downloadServiceUrl = base;
        s.searchAdApiUrl = base;
        s.openSearchApiUrl = base;
        s.autocompleteServiceUrl = base;
        s.keywordSiteUrl = base + "/";
        return s;
    }
    // Read from the defaults of a new Settings. A host that occurs twice does no harm, since
    // routeHost() replaces its earlier route.
    const QStringList hosts = {hostOf(s.versionServiceUrl),
                               hostOf(s.downloadServiceUrl),
                               hostOf(s.searchAdApiUrl),
                               hostOf(s.openSearchApiUrl),
                               hostOf(s.autocompleteServiceUrl),
                               hostOf(s.keywordSiteUrl),
                               s.searchHost,
                               s.blogHost,
                               s.blogMobileHost,
                               s.portalMobileHost,
                               s.postHost,
                               s.adRedirectHost,
                               s.cafeHost};
    for (const QString &h : hosts)
        if (!h.isEmpty())
            routeHost(s, h, server);
    return s;
}

} // namespace testsupport
