#pragma once

#include "net/HttpClient.h"
#include "net/Settings.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace testsupport {

using HeaderList = net::HeaderList;

// One request as the fake received it.
struct FakeRequest
{
    QByteArray method;
    QByteArray target; // the request target exactly as received ("/path?query")
    QByteArray path;   // target up to "?"
    QByteArray query;  // raw text after the first "?" (empty when none)
    bool hasQuery = false;
    QByteArray version; // "HTTP/1.1"
    HeaderList headers; // in the order received, names and values as sent (values trimmed)
    QByteArray body;
    bool tls = false;

    QByteArray header(const QByteArray &name) const; // first of that name, any letter case
    bool hasHeader(const QByteArray &name) const;
    QList<QByteArray> headerNames() const;
};

// A scripted reply.
struct FakeReply
{
    enum class Framing {
        ContentLength,  // "Content-Length" with the body's length (unless the headers hold one)
        CloseDelimited, // no length; the connection closes after the body
        Chunked,        // "Transfer-Encoding: chunked" in chunks of chunkSize bytes
    };

    int status = 200;
    QByteArray reason; // empty: the usual phrase for the status
    HeaderList headers;
    QByteArray body;
    Framing framing = Framing::ContentLength;
    int chunkSize = 4096;
    // >= 0: send only this many bytes of the body, then close (the announced length stays whole).
    qint64 cutAfter = -1;
    // Wait this long before anything of the reply is sent.
    int delayMs = 0;
    // Wait this long after the headers, before the body.
    int bodyDelayMs = 0;
    // > 0: the body goes out in pieces of chunkSize bytes with this pause before each one
    // (a slow but steady sender); with any framing.
    int paceMs = 0;

    static FakeReply text(const QByteArray &body,
                          const QByteArray &contentType = "text/plain; charset=utf-8");
    static FakeReply html(const QByteArray &body);
    static FakeReply json(const QByteArray &body);
    static FakeReply withStatus(int code, const QByteArray &body = {});
    static FakeReply redirect(int code, const QByteArray &location);
};

// Certificates made with the openssl tool on first use, once per process, in a temporary folder.
struct TestCertificates
{
    QString caFile;     // the test CA (trusted by tests through Settings::caFile)
    QString serverCert; // signed by the test CA; localhost, 127.0.0.1 and the service names
    QString serverKey;
    QString untrustedCaFile; // a CA nobody trusts
    QString untrustedCert;   // same names, signed by the untrusted CA
    QString untrustedKey;
    QString wrongHostCert; // signed by the test CA for "wrong.example" only
    QString wrongHostKey;

    // Host names the good certificate is valid for (beside localhost and 127.0.0.1).
    static QStringList serviceHosts();
    static const TestCertificates &get(); // throws std::runtime_error when openssl fails
};

// An HTTP/1.1 server on 127.0.0.1 (port chosen by the system) in its own thread, with one
// thread per connection. Replies come from the handler, else the reply set for the path,
// else 404. Every request is logged before its reply is made.
class FakeHttpServer
{
public:
    enum class Tls { None, Trusted, Untrusted, WrongHost };
    using Handler = std::function<FakeReply(const FakeRequest &)>;

    explicit FakeHttpServer(Tls tls = Tls::None);
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer &) = delete;
    FakeHttpServer &operator=(const FakeHttpServer &) = delete;

    quint16 port() const;
    bool isTls() const;
    // "http://127.0.0.1:PORT" or "https://localhost:PORT".
    QByteArray baseUrl() const;
    QByteArray url(const QByteArray &target) const { return baseUrl() + target; }

    // The reply for every request to path (the target up to "?").
    void setReply(const QByteArray &path, const FakeReply &reply);
    // Replies used once each, in order, before the one set by setReply (e.g. 500, then 200).
    void queueReply(const QByteArray &path, const FakeReply &reply);
    void setHandler(Handler handler);

    QList<FakeRequest> requests() const;
    int requestCount() const;
    FakeRequest lastRequest() const; // an empty request when none
    void clearRequests();
    // Waits until at least count requests have arrived; false after timeoutMs.
    bool waitForRequests(int count, int timeoutMs) const;
    // Replies whose delay has passed and whose sending has begun: a client that gave up on a
    // delayed reply ends before this count grows.
    int repliesStarted() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// A Settings with every service at this fake.
// Plain HTTP: each service address becomes "http://127.0.0.1:PORT" (keywordSiteUrl with "/").
// HTTPS: the addresses keep their real host names; connectTo sends host:443 of every one of
// them (and of the page hosts) to the fake, and caFile is the test CA, so names are still checked.
net::Settings fakeSettings(const FakeHttpServer &server);
// Routes host:443 to this fake (replacing an earlier route of that host) and trusts the test CA.
void routeHost(net::Settings &settings, const QString &host, const FakeHttpServer &server);

} // namespace testsupport
