/*
 * Sends real requests through net::HttpClient to FakeHttpServer instances on this machine and
 * checks both ends: what the server received, and what the client returned, wrote to a file or
 * threw. A test first gives the server its replies, then builds a client from settings, usually
 * those fakeSettings derives from the server, and sends. Failures are expected as HttpError, told
 * apart by kind, while a plain request hands an HTTP error status back as a normal reply. Download
 * tests also record the progress calls, whose number follows from the body size in blocks of 8192
 * bytes.
 */
#include "net/HttpClient.h"
#include "support/FakeHttpServer.h"
#include "support/TempWorkDir.h"

#include <QFile>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <thread>

using namespace testsupport;
using net::HttpClient;
using net::HttpError;
using net::HttpReply;
using net::HttpRequest;
using net::RedirectPolicy;

Q_DECLARE_METATYPE(HttpError::Kind)

namespace {

// gzip (windowBits 31) or zlib-wrapped deflate (15) or raw deflate (-15).
QByteArray compress(const QByteArray &data, int windowBits)
{
    // Zeroing the struct leaves zalloc, zfree and opaque null, which deflateInit2 reads and takes
    // as a request for zlib's default allocator.
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound gives the worst-case output size for the stream as set up, so it has to follow
    // deflateInit2. With that much room a single deflate call with Z_FINISH completes the stream
    // and no output loop is needed.
    QByteArray out(int(deflateBound(&z, uLong(data.size()))) + 64, '\0');
    // zlib declares next_in without const by default. The cast is harmless because deflate only
    // reads the input.
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    // total_out is the number of bytes really written; the rest of the buffer is cut off.
    out.resize(int(z.total_out));
    deflateEnd(&z);
    return out;
}

// Makes a repeatable body in which lost, doubled or shifted data shows up. The term i * 7 alone
// would repeat every 256 bytes, so i / 251 is added to move the sequence on: byte 0 is 0, byte 1
// is 7, and byte 251 is (1757 + 1) & 0xff = 222 instead of 221. Neighbouring blocks of 8192 bytes
// therefore differ too, and swapping two of them would be noticed.
QByteArray pattern(int size)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 7 + i / 251) & 0xff);
    return b;
}

// A local port on which nothing listens.
quint16 closedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0 here, which makes bind pick a free one. getsockname then reads back the
    // choice, and the socket is closed without ever calling listen, so a connection to that port
    // is refused.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
    ::close(fd);
    // The socket address holds the port in network byte order.
    return ntohs(addr.sin_port);
}

// One recorded call of the download progress callback. Tests collect these in a list and check
// order, count and values after the transfer.
struct ProgressCall
{
    // block counts from 0, where 0 is the call made before any data is counted; size is the block
    // size, and total is the announced body length or -1 if the reply gave none.
    qint64 block, size, total;
};

} // namespace

// Qt Test runs the private slots in the order of declaration. A slot whose name ends in _data
// fills a table, and the slot of the same name without the suffix then runs once per row, reading
// the columns with QFETCH. Column names and types must match between the two. Every test makes its
// own server, so none depends on requests sent by another.
class tst_HttpClient : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test function, so the process-wide setup is done
    // before any client is made.
    void initTestCase() { net::globalInit(); }

    void exactTarget_data();
    void exactTarget();
    void headersInOrderAndNothingElse_data();
    void headersInOrderAndNothingElse();
    void emptyHeaderValueIsSent();
    void lineBreakInHeaderRefused();
    void postBodyWithoutAddedFields();
    void deleteMethod();
    void contentDecoding_data();
    void contentDecoding();
    void decodedBodyIsCapped_data();
    void decodedBodyIsCapped();
    void downloadIsNotCapped();
    void replyHeadersOfFinalReply();
    void queuedRepliesThenFixedOne();
    void statusIsReturned_data();
    void statusIsReturned();
    void framings_data();
    void framings();
    void cutOffBodyIsAnError();
    void refusedAndTimeLimit();
    void tls_data();
    void tls();
    void realisticHostThroughConnectTo();
    void redirects_data();
    void redirects();
    void redirectLimit();
    void httpsToHttpRefused();
    void download_data();
    void download();
    void downloadCutOffKeepsPartialFile();
    void downloadThroughRedirect();
    void downloadErrorStatus();
    void downloadUnwritableFile();
    void downloadIntoOpenDevice();
    void downloadTimeLimits_data();
    void downloadTimeLimits();
    void abortStopsTransfer();
    void abortFromProgress();
};

// Each row holds a target that a URL library might tidy up on the way: resolving dot segments,
// changing the case of escapes, encoding raw bytes or dropping an empty query. Signed or encoded
// queries would no longer mean the same after such a change.
void tst_HttpClient::exactTarget_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("encoded plus, space, slash")
        << QByteArray("/keywordstool?hintKeywords=a%2Bb+c%20d&x=/y/z");
    QTest::newRow("utf-8 percent bytes") << QByteArray("/v1/search/blog.xml?query=%EA%B5%AC%EA%B8%80");
    QTest::newRow("literal plus and slash") << QByteArray("/nx/ac?q=a+b/c&con=0&frm=nv");
    QTest::newRow("empty query after ?") << QByteArray("/keywordstool?");
    QTest::newRow("empty value") << QByteArray("/v1/search/blog.xml?query=");
    QTest::newRow("dot segments kept") << QByteArray("/a/../b/./c?d=%2F");
    QTest::newRow("lower-case escapes kept") << QByteArray("/p?q=%ea%b5%ac");
    // The escape \x9B ends at the ampersand because that is no hexadecimal digit. A digit or a
    // letter from a to f placed right after it would become part of the escape.
    QTest::newRow("raw utf-8 bytes") << QByteArray("/p?q=\xEB\xA7\x9B&r=a|b");
}

void tst_HttpClient::exactTarget()
{
    QFETCH(QByteArray, target);
    FakeHttpServer server;
    // A handler answers whatever target arrives, so a changed target still gets status 200 and the
    // test fails at the comparison that shows the difference.
    server.setHandler([](const FakeRequest &) { return FakeReply::text("ok"); });
    HttpClient client(fakeSettings(server));
    const HttpReply reply = client.get(server.url(target));
    QCOMPARE(reply.status, 200L);
    QCOMPARE(server.requestCount(), 1);
    QCOMPARE(server.lastRequest().target, target);
    // The client must also report the URL byte for byte as it was given.
    QCOMPARE(reply.effectiveUrl, server.url(target));
}

void tst_HttpClient::headersInOrderAndNothingElse_data()
{
    QTest::addColumn<net::HeaderList>("headers");
    QTest::addColumn<bool>("acceptEncoding");
    QTest::addColumn<QList<QByteArray>>("expectedNames");

    // Expected names start with Host, followed by Accept-Encoding if the client adds it, then the
    // caller's fields in the order of this list. Nothing else may appear, such as a default
    // User-Agent or Accept.
    const net::HeaderList signedSet = {{"Content-Type", "application/json; charset=UTF-8"},
                                       {"X-Timestamp", "1700000000000"},
                                       {"X-API-KEY", "key"},
                                       {"X-Customer", "123"},
                                       {"X-Signature", "c2lnbmF0dXJl"}};
    QTest::newRow("signed set, no encoding")
        << signedSet << false
        << QList<QByteArray>{"Host", "Content-Type", "X-Timestamp", "X-API-KEY", "X-Customer", "X-Signature"};
    QTest::newRow("signed set, encoding")
        << signedSet << true
        << QList<QByteArray>{"Host",      "Accept-Encoding", "Content-Type", "X-Timestamp",
                             "X-API-KEY", "X-Customer",      "X-Signature"};

    // A set with its own Accept and Accept-Encoding: they are sent where they stand, once.
    const net::HeaderList browserSet = {{"authority", "ac.search.naver.com"},
                                        {"Connection", "keep-alive"},
                                        {"User-Agent", "Mozilla/5.0 (X11)"},
                                        {"Accept", "*/*"},
                                        {"Referer", "https://www.naver.com/"},
                                        {"Accept-Encoding", "gzip, deflate, sdch"},
                                        {"Accept-Language", "ko-KR,ko;q=0.8,en-US;q=0.6,en;q=0.4"}};
    QTest::newRow("own accept fields")
        << browserSet << true
        << QList<QByteArray>{"Host",   "authority", "Connection",      "User-Agent",
                             "Accept", "Referer",   "Accept-Encoding", "Accept-Language"};
    QTest::newRow("no headers") << net::HeaderList{} << false << QList<QByteArray>{"Host"};
    // The client derives Host from the URL, so the caller's own entry is dropped and the field is
    // sent once.
    QTest::newRow("Host of the caller ignored") << net::HeaderList{{"Host", "evil.example"}, {"X-A", "1"}}
                                                << false << QList<QByteArray>{"Host", "X-A"};
}

void tst_HttpClient::headersInOrderAndNothingElse()
{
    QFETCH(net::HeaderList, headers);
    QFETCH(bool, acceptEncoding);
    QFETCH(QList<QByteArray>, expectedNames);
    FakeHttpServer server;
    server.setReply("/h", FakeReply::text("ok"));
    HttpClient client(fakeSettings(server));
    HttpRequest request;
    request.url = server.url("/h");
    request.headers = headers;
    request.acceptEncoding = acceptEncoding;
    QCOMPARE(client.send(request).status, 200L);
    const FakeRequest got = server.lastRequest();
    QCOMPARE(got.method, QByteArray("GET"));
    QCOMPARE(got.headerNames(), expectedNames);
    // The fake listens on a port that is not the default for http, so the port is part of the Host
    // value.
    QCOMPARE(got.header("Host"), QByteArray("127.0.0.1:") + QByteArray::number(server.port()));
    // Host is left out because its value comes from the URL, as checked above, and not from the
    // list.
    for (const auto &h : headers)
        if (h.first != "Host")
            QCOMPARE(got.header(h.first), h.second);
    // The value containing sdch is the caller's own and was compared in the loop. In the other
    // rows with acceptEncoding set, the client supplies the field and this is the value it must
    // have.
    if (acceptEncoding && !got.header("Accept-Encoding").contains("sdch"))
        QCOMPARE(got.header("Accept-Encoding"), QByteArray("gzip, deflate"));
    QVERIFY(got.body.isEmpty());
}

// libcurl treats a header line with a name, a colon and no value as an order to leave that header
// out, so an empty value needs its own form. X-After shows that the field behind the empty one
// still arrives.
void tst_HttpClient::emptyHeaderValueIsSent()
{
    FakeHttpServer server;
    server.setReply("/h", FakeReply::text("ok"));
    HttpClient client(fakeSettings(server));
    HttpRequest request;
    request.url = server.url("/h");
    request.headers = {{"X-Empty", ""}, {"X-After", "1"}};
    request.acceptEncoding = false;
    client.send(request);
    QCOMPARE(server.lastRequest().headerNames(), (QList<QByteArray>{"Host", "X-Empty", "X-After"}));
    // A null QByteArray equals an empty one, so this line checks the value alone. That the field
    // was sent at all is proved by the name list above.
    QCOMPARE(server.lastRequest().header("X-Empty"), QByteArray());
}

void tst_HttpClient::lineBreakInHeaderRefused()
{
    FakeHttpServer server;
    HttpClient client(fakeSettings(server));
    // The line break would end X-A and start a second header line. The client has to throw before
    // anything is sent, which the request count of zero confirms.
    QVERIFY_EXCEPTION_THROWN(client.get(server.url("/h"), {{"X-A", "1\r\nX-Injected: 2"}}), HttpError);
    QCOMPARE(server.requestCount(), 0);
}

void tst_HttpClient::postBodyWithoutAddedFields()
{
    FakeHttpServer server;
    server.setReply("/session", FakeReply::json("{\"value\":1}"));
    HttpClient client(fakeSettings(server));
    HttpRequest request;
    request.method = "POST";
    request.url = server.url("/session");
    request.headers = {{"Content-Type", "application/json; charset=utf-8"}};
    request.body = QByteArray(3000, 'x'); // above the size where curl would ask for 100-continue
    request.acceptEncoding = false;
    const HttpReply reply = client.send(request);
    QCOMPARE(reply.body, QByteArray("{\"value\":1}"));
    const FakeRequest got = server.lastRequest();
    QCOMPARE(got.method, QByteArray("POST"));
    QCOMPARE(got.body, request.body);
    // The exact list rules out an Expect field as well as default Accept and User-Agent fields.
    // Content-Length comes after the caller's fields.
    QCOMPARE(got.headerNames(), (QList<QByteArray>{"Host", "Content-Type", "Content-Length"}));

    // An empty POST still says its length.
    request.body.clear();
    // The same request object is used again, so method, URL and acceptEncoding keep their values
    // and just the body and fields change.
    request.headers.clear();
    client.send(request);
    QCOMPARE(server.lastRequest().headerNames(), (QList<QByteArray>{"Host", "Content-Length"}));
    QCOMPARE(server.lastRequest().header("Content-Length"), QByteArray("0"));
}

void tst_HttpClient::deleteMethod()
{
    FakeHttpServer server;
    server.setReply("/session/1", FakeReply::json("{\"value\":null}"));
    HttpClient client(fakeSettings(server));
    HttpRequest request;
    request.method = "DELETE";
    request.url = server.url("/session/1");
    request.acceptEncoding = false;
    QCOMPARE(client.send(request).status, 200L);
    QCOMPARE(server.lastRequest().method, QByteArray("DELETE"));
    // Unlike the empty POST, a DELETE without a body carries no Content-Length.
    QCOMPARE(server.lastRequest().headerNames(), QList<QByteArray>{"Host"});
}

void tst_HttpClient::contentDecoding_data()
{
    QTest::addColumn<QByteArray>("encoding");
    // Passed on to compress, where it picks the wrapper around the compressed data. Two rows share
    // the name deflate but differ here: servers send either a zlib stream or raw deflate data
    // under that name, and the client has to decode both.
    QTest::addColumn<int>("windowBits");
    QTest::addColumn<bool>("chunked");
    QTest::newRow("gzip") << QByteArray("gzip") << 31 << false;
    QTest::newRow("gzip chunked") << QByteArray("gzip") << 31 << true;
    QTest::newRow("deflate (zlib)") << QByteArray("deflate") << 15 << false;
    QTest::newRow("deflate (raw)") << QByteArray("deflate") << -15 << false;
}

void tst_HttpClient::contentDecoding()
{
    QFETCH(QByteArray, encoding);
    QFETCH(int, windowBits);
    QFETCH(bool, chunked);
    const QByteArray plain = QByteArray("_jsonp_5({\"items\":[[[\"맛집 추천\"]]]})").repeated(50);
    FakeHttpServer server;
    FakeReply reply = FakeReply::text(compress(plain, windowBits), "text/javascript; charset=utf-8");
    reply.headers.append({"Content-Encoding", encoding});
    if (chunked) {
        reply.framing = FakeReply::Framing::Chunked;
        // Small chunks split the compressed stream at places that have nothing to do with its
        // structure, so the decoder must carry its state from one piece to the next.
        reply.chunkSize = 37;
    }
    server.setReply("/nx/ac", reply);
    HttpClient client(fakeSettings(server));
    const HttpReply got = client.get(server.url("/nx/ac?q=x"));
    QCOMPARE(got.status, 200L);
    QCOMPARE(got.body, plain);
    // Decoding changes the body but not the reply's header list: Content-Encoding still names what
    // was on the wire.
    QCOMPARE(got.header("content-encoding"), encoding);

    // Without acceptEncoding the bytes come back as sent.
    HttpRequest raw;
    // The fake compresses regardless of what the request asks for, so a client that decoded on the
    // strength of the reply header alone would fail here.
    raw.url = server.url("/nx/ac");
    raw.acceptEncoding = false;
    QCOMPARE(client.send(raw).body, reply.body);
}

void tst_HttpClient::decodedBodyIsCapped_data()
{
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("chunked");
    // The limit applies to the decoded size. The rows stand at the limit, one byte above it and 1
    // MiB above it, so moving the comparison by one byte breaks one of the first two.
    const qint64 cap = net::kMaxReplyBodyBytes;
    QTest::newRow("gzip at the cap") << QByteArray("gzip") << cap << false;
    // About 32 KiB on the wire.
    QTest::newRow("gzip bomb one byte past the cap") << QByteArray("gzip") << cap + 1 << false;
    QTest::newRow("deflate bomb, chunked, past the cap") << QByteArray("deflate") << cap + (1 << 20) << true;
}

void tst_HttpClient::decodedBodyIsCapped()
{
    QFETCH(QByteArray, encoding);
    QFETCH(qint64, size);
    QFETCH(bool, chunked);
    // A single repeated byte compresses extremely well, so the reply is tiny on the wire and a
    // limit on received bytes would not catch it.
    const QByteArray plain(int(size), 'a');
    FakeHttpServer server;
    FakeReply reply = FakeReply::text(compress(plain, encoding == "gzip" ? 31 : 15));
    reply.headers.append({"Content-Encoding", encoding});
    if (chunked)
        reply.framing = FakeReply::Framing::Chunked;
    server.setReply("/page", reply);
    HttpClient client(fakeSettings(server));
    // A body exactly at the limit is still delivered whole. The remaining rows go on to the part
    // that expects an exception.
    if (size <= net::kMaxReplyBodyBytes) {
        QCOMPARE(client.get(server.url("/page")).body.size(), int(size));
        return;
    }
    try {
        client.get(server.url("/page"));
        QFAIL("a body past the cap must fail the request");
    } catch (const HttpError &error) {
        QCOMPARE(error.kind(), HttpError::Kind::TooLarge);
        // The text states the size, so a change of kMaxReplyBodyBytes means changing the message
        // and this line together.
        QCOMPARE(QByteArray(error.what()), QByteArray("the reply body is larger than 32 MiB"));
    }
}

// The installer goes to a file as it arrives and may be larger than any reply body.
void tst_HttpClient::downloadIsNotCapped()
{
    TempWorkDir dir;
    QVERIFY(dir.isValid());
    FakeHttpServer server;
    FakeReply r;
    r.headers = {{"Content-Type", "application/octet-stream"}};
    // 100,000 bytes more than get() or send() would accept.
    r.body = pattern(int(net::kMaxReplyBodyBytes) + 100000);
    server.setReply("/tessaroTools/setup.exe", r);
    const net::Settings settings = fakeSettings(server);
    const HttpReply reply =
        HttpClient(settings).download(settings.downloadServiceUrl.toUtf8() + "/tessaroTools/setup.exe",
                                      "setup.exe", [](qint64, qint64, qint64) {});
    QCOMPARE(reply.status, 200L);
    QFile f("setup.exe");
    QVERIFY(f.open(QIODevice::ReadOnly));
    // QVERIFY on the comparison keeps the failure message short for a body of this size.
    QVERIFY(f.readAll() == r.body);
}

void tst_HttpClient::replyHeadersOfFinalReply()
{
    FakeHttpServer server;
    FakeReply r = FakeReply::json("[]");
    // The name is in lower case here and looked up in mixed case below, while X-Multi is looked up
    // in lower case: header lookup must ignore case.
    r.headers.append(qMakePair(QByteArray("x-transaction-id"), QByteArray("abc")));
    r.headers.append(qMakePair(QByteArray("X-Multi"), QByteArray("1")));
    r.headers.append(qMakePair(QByteArray("X-Multi"), QByteArray("2")));
    server.setReply("/final", r);
    server.setReply("/start", FakeReply::redirect(302, "/final"));
    HttpClient client(fakeSettings(server));
    HttpRequest request;
    request.url = server.url("/start");
    request.redirects = RedirectPolicy::Follow;
    const HttpReply reply = client.send(request);
    QCOMPARE(reply.status, 200L);
    QCOMPARE(reply.header("X-Transaction-ID"), QByteArray("abc"));
    // Location belonged to the 302. Finding it here would mean that fields of an earlier reply had
    // been mixed into the final one.
    QVERIFY(!reply.hasHeader("Location"));
    QVERIFY(reply.hasHeader("x-multi"));
    // With a repeated field, header() returns the first value; both remain in the header list in
    // the order received.
    QCOMPARE(reply.header("X-Multi"), QByteArray("1"));
    QCOMPARE(reply.headers.first().first, QByteArray("Content-Type"));
    QCOMPARE(reply.effectiveUrl, server.url("/final"));
}

// Checks the fake's own rules, on which the other tests lean. Queued replies are used up first and
// in order, then the fixed reply answers every further request for that path.
void tst_HttpClient::queuedRepliesThenFixedOne()
{
    FakeHttpServer server;
    server.queueReply("/q", FakeReply::withStatus(500, "first"));
    server.queueReply("/q", FakeReply::withStatus(429, "second"));
    server.setReply("/q", FakeReply::text("third"));
    HttpClient client(fakeSettings(server));
    QCOMPARE(client.get(server.url("/q")).status, 500L);
    QCOMPARE(client.get(server.url("/q")).status, 429L);
    QCOMPARE(client.get(server.url("/q")).body, QByteArray("third"));
    // Replies are chosen by path without the query, which is why tests can register a bare path
    // and request it with parameters.
    QCOMPARE(client.get(server.url("/q?x=1")).body, QByteArray("third"));
    QVERIFY(server.waitForRequests(4, 1000));
    // A path with no reply registered gets a 404, so a wrong URL in a test shows up as a status
    // and not as a hang.
    QCOMPARE(client.get(server.url("/other")).status, 404L);
}

void tst_HttpClient::statusIsReturned_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("201") << 201;
    QTest::newRow("204") << 204;
    QTest::newRow("302 not followed") << 302;
    QTest::newRow("401") << 401;
    QTest::newRow("404") << 404;
    QTest::newRow("500") << 500;
    QTest::newRow("503") << 503;
}

void tst_HttpClient::statusIsReturned()
{
    QFETCH(int, status);
    FakeHttpServer server;
    FakeReply r =
        status == 302 ? FakeReply::redirect(302, "/elsewhere") : FakeReply::withStatus(status, "body");
    // Gives the redirect a body of its own, to show that an unfollowed 302 is handed back
    // complete, like any other reply.
    if (status == 302)
        r.body = "moved";
    server.setReply("/s", r);
    HttpClient client(fakeSettings(server));
    const HttpReply reply = client.get(server.url("/s"));
    QCOMPARE(reply.status, long(status));
    // A 204 has no body by the HTTP standard, so the text given to the fake must not turn up in
    // the reply.
    QCOMPARE(reply.body, status == 204 ? QByteArray() : r.body);
    // One request per row means that the redirect was not followed and that 500 and 503 were not
    // retried.
    QCOMPARE(server.requestCount(), 1);
}

void tst_HttpClient::framings_data()
{
    // The enum is stored as an int, which needs no meta-type registration, and is cast back in the
    // test.
    QTest::addColumn<int>("framing");
    QTest::newRow("content-length") << int(FakeReply::Framing::ContentLength);
    QTest::newRow("close-delimited") << int(FakeReply::Framing::CloseDelimited);
    QTest::newRow("chunked") << int(FakeReply::Framing::Chunked);
}

void tst_HttpClient::framings()
{
    QFETCH(int, framing);
    // Every framing is tried over plain TCP and over TLS, since the end of a body is noticed
    // differently on the two, above all when closing the connection is what ends it.
    for (FakeHttpServer::Tls tls : {FakeHttpServer::Tls::None, FakeHttpServer::Tls::Trusted}) {
        FakeHttpServer server(tls);
        FakeReply r = FakeReply::text(pattern(50000));
        r.framing = FakeReply::Framing(framing);
        server.setReply("/f", r);
        net::Settings settings = fakeSettings(server);
        settings.caFile = TestCertificates::get().caFile;
        HttpClient client(settings);
        const HttpReply reply = client.get(server.url("/f"));
        QCOMPARE(reply.body, r.body);
    }
}

void tst_HttpClient::cutOffBodyIsAnError()
{
    // Close-delimited framing is left out because there a lost connection looks the same as the
    // regular end. With a length or chunks the client knows that data is missing: here 7,000 of
    // 20,000 bytes arrive.
    for (int framing : {int(FakeReply::Framing::ContentLength), int(FakeReply::Framing::Chunked)}) {
        FakeHttpServer server;
        FakeReply r = FakeReply::text(pattern(20000));
        r.framing = FakeReply::Framing(framing);
        r.cutAfter = 7000;
        server.setReply("/cut", r);
        HttpClient client(fakeSettings(server));
        try {
            client.get(server.url("/cut"));
            QFAIL("a cut-off body must fail");
        } catch (const HttpError &e) {
            QCOMPARE(e.kind(), HttpError::Kind::Truncated);
        }
    }
}

void tst_HttpClient::refusedAndTimeLimit()
{
    net::Settings settings;
    HttpClient client(settings);
    try {
        // A refused connection has to be reported as Network and not as a timeout, so callers can
        // tell a dead service from a slow one.
        client.get("http://127.0.0.1:" + QByteArray::number(closedPort()) + "/x");
        QFAIL("refused connection must fail");
    } catch (const HttpError &e) {
        QCOMPARE(e.kind(), HttpError::Kind::Network);
    }

    FakeHttpServer server;
    FakeReply slow = FakeReply::text("late");
    slow.delayMs = 5000;
    server.setReply("/slow", slow);
    settings = fakeSettings(server);
    // 300 ms against a delay of 5,000 ms leaves a wide margin, so a busy machine does not change
    // the result. New clients are built from these settings because the one above was made from
    // the defaults.
    settings.totalTimeoutMs = 300;
    try {
        HttpClient(settings).get(server.url("/slow"));
        QFAIL("a reply beyond the time limit must fail");
    } catch (const HttpError &e) {
        QCOMPARE(e.kind(), HttpError::Kind::Timeout);
    }

    // A body that stalls after its headers also runs into the limit.
    FakeReply stall = FakeReply::text("late body");
    stall.bodyDelayMs = 5000;
    server.setReply("/stall", stall);
    QVERIFY_EXCEPTION_THROWN(HttpClient(settings).get(server.url("/stall")), HttpError);
}

void tst_HttpClient::tls_data()
{
    QTest::addColumn<int>("tls");
    QTest::addColumn<bool>("trustTestCa");
    QTest::addColumn<bool>("ok");
    QTest::newRow("trusted test CA") << int(FakeHttpServer::Tls::Trusted) << true << true;
    // The certificate is in order but its issuer is unknown to the system store, so without caFile
    // the connection must fail.
    QTest::newRow("system store only") << int(FakeHttpServer::Tls::Trusted) << false << false;
    QTest::newRow("untrusted CA") << int(FakeHttpServer::Tls::Untrusted) << true << false;
    QTest::newRow("wrong host name") << int(FakeHttpServer::Tls::WrongHost) << true << false;
}

void tst_HttpClient::tls()
{
    QFETCH(int, tls);
    QFETCH(bool, trustTestCa);
    QFETCH(bool, ok);
    FakeHttpServer server{FakeHttpServer::Tls(tls)};
    server.setReply("/t", FakeReply::text("secret"));
    net::Settings settings;
    if (trustTestCa)
        settings.caFile = TestCertificates::get().caFile;
    HttpClient client(settings);
    // The same server is reached by its base URL and by numeric address. The good certificate has
    // to cover both, and the bad ones must fail for both.
    const QList<QByteArray> bases = {server.baseUrl(),
                                     "https://127.0.0.1:" + QByteArray::number(server.port())};
    for (const QByteArray &base : bases) {
        if (ok) {
            QCOMPARE(client.get(base + "/t").body, QByteArray("secret"));
        } else {
            try {
                client.get(base + "/t");
                QFAIL("verification must fail");
            } catch (const HttpError &e) {
                QCOMPARE(e.kind(), HttpError::Kind::Tls);
            }
        }
    }
    // Verification happens in the handshake, before any HTTP is sent. A refused server therefore
    // counts no requests, and a good one counts two, one per base.
    QCOMPARE(server.requestCount(), ok ? 2 : 0);
}

// The settings lead the public host names to the fake while the URL keeps the real name. Host
// field and certificate check then work as they would against the real service, with no outside
// traffic.
void tst_HttpClient::realisticHostThroughConnectTo()
{
    FakeHttpServer server(FakeHttpServer::Tls::Trusted);
    server.setReply("/keywordstool", FakeReply::json("{}"));
    const net::Settings settings = fakeSettings(server);
    HttpClient client(settings);
    const QByteArray url = settings.searchAdApiUrl.toUtf8() + "/keywordstool?hintKeywords=a";
    QCOMPARE(url, QByteArray("https://api.naver.com/keywordstool?hintKeywords=a"));
    const HttpReply reply = client.get(url);
    QCOMPARE(reply.status, 200L);
    // The URL names no port, so neither does Host, although the fake really listens on another
    // one.
    QCOMPARE(server.lastRequest().header("Host"), QByteArray("api.naver.com"));
    QVERIFY(server.lastRequest().tls);
    QCOMPARE(client.get("https://m.blog.naver.com/keywordstool").status, 200L);
    QCOMPARE(client.get("https://ac.search.naver.com/keywordstool").status, 200L);

    // The same fake presenting a certificate for another name is refused under the real name.
    FakeHttpServer wrong(FakeHttpServer::Tls::WrongHost);
    // Works on a copy, so the first route stays intact. If routeHost failed to replace the
    // existing route for this name, the request would reach the good server and no exception would
    // come.
    net::Settings wrongSettings = settings;
    routeHost(wrongSettings, "api.naver.com", wrong);
    QVERIFY_EXCEPTION_THROWN(HttpClient(wrongSettings).get(url), HttpError);
    QCOMPARE(wrong.requestCount(), 0);
}

void tst_HttpClient::redirects_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("crossOrigin");
    QTest::addColumn<QByteArray>("method");
    // Under 307 the method and body are repeated at the new address, while 303 asks for a GET
    // without the body.
    QTest::addColumn<QByteArray>("expectedMethod");
    QTest::newRow("302 same origin") << 302 << false << QByteArray("GET") << QByteArray("GET");
    QTest::newRow("301 cross origin") << 301 << true << QByteArray("GET") << QByteArray("GET");
    QTest::newRow("307 cross origin keeps POST") << 307 << true << QByteArray("POST") << QByteArray("POST");
    QTest::newRow("303 turns POST into GET") << 303 << false << QByteArray("POST") << QByteArray("GET");
    QTest::newRow("308 same origin") << 308 << false << QByteArray("GET") << QByteArray("GET");
}

void tst_HttpClient::redirects()
{
    QFETCH(int, status);
    QFETCH(bool, crossOrigin);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, expectedMethod);
    FakeHttpServer first, second;
    // The two servers differ in port, which is enough to make them different origins. In the
    // same-origin rows target is just another name for first.
    FakeHttpServer &target = crossOrigin ? second : first;
    target.setReply("/there", FakeReply::text("arrived"));
    // The same-origin rows use a relative Location and the others an absolute one, so both forms
    // are resolved. The escape %2B must survive either way.
    first.setReply("/here",
                   FakeReply::redirect(status, crossOrigin ? second.url("/there?a=%2B") : "/there?a=%2B"));
    HttpClient client(fakeSettings(first));
    HttpRequest request;
    request.method = method;
    request.url = first.url("/here");
    request.headers = {{"X-Naver-Client-Id", "id"}, {"X-Naver-Client-Secret", "secret"}, {"X-Plain", "p"}};
    if (method == "POST")
        request.body = "payload";
    // The first name is deliberately in another case than in the header list: credential names
    // must match without regard to case.
    request.credentialHeaders = {"x-naver-client-id", "X-Naver-Client-Secret"};
    request.redirects = RedirectPolicy::Follow;
    const HttpReply reply = client.send(request);
    QCOMPARE(reply.status, 200L);
    QCOMPARE(reply.body, QByteArray("arrived"));
    QCOMPARE(reply.effectiveUrl, target.url("/there?a=%2B"));
    const FakeRequest got = target.lastRequest();
    QCOMPARE(got.target, QByteArray("/there?a=%2B"));
    QCOMPARE(got.method, expectedMethod);
    QCOMPARE(got.body, expectedMethod == "POST" ? QByteArray("payload") : QByteArray());
    QCOMPARE(got.header("X-Plain"), QByteArray("p"));
    // Fields named as credentials go along within the same origin and are dropped when the origin
    // changes. X-Plain, not named as one, is sent in both cases.
    QCOMPARE(got.hasHeader("X-Naver-Client-Id"), !crossOrigin);
    QCOMPARE(got.hasHeader("X-Naver-Client-Secret"), !crossOrigin);
    // The first request must still carry the credentials; dropping them starts with the hop to
    // another origin.
    QCOMPARE(first.requests().first().header("X-Naver-Client-Secret"), QByteArray("secret"));
}

void tst_HttpClient::redirectLimit()
{
    FakeHttpServer server;
    server.setReply("/loop", FakeReply::redirect(302, "/loop"));
    HttpClient client(fakeSettings(server));
    HttpRequest request;
    request.url = server.url("/loop");
    request.redirects = RedirectPolicy::Follow;
    try {
        client.send(request);
        QFAIL("a redirect loop must end");
    } catch (const HttpError &e) {
        QCOMPARE(e.kind(), HttpError::Kind::Redirect);
    }
    // The first request plus ten followed redirects. The eleventh redirect reply ends the chain
    // with an error.
    QCOMPARE(server.requestCount(), 11);
}

void tst_HttpClient::httpsToHttpRefused()
{
    FakeHttpServer plain;
    FakeHttpServer secure(FakeHttpServer::Tls::Trusted);
    plain.setReply("/x", FakeReply::text("plain"));
    secure.setReply("/down", FakeReply::redirect(302, plain.url("/x")));
    net::Settings settings;
    settings.caFile = TestCertificates::get().caFile;
    HttpRequest request;
    request.url = secure.url("/down");
    // Dropping the credential and going on would not be enough: the whole step from https to http
    // is refused, so the plain server sees no request.
    request.headers = {{"X-Secret", "s"}};
    request.credentialHeaders = {"X-Secret"};
    request.redirects = RedirectPolicy::Follow;
    try {
        HttpClient(settings).send(request);
        QFAIL("https to http must be refused");
    } catch (const HttpError &e) {
        QCOMPARE(e.kind(), HttpError::Kind::Redirect);
    }
    QCOMPARE(plain.requestCount(), 0);
}

void tst_HttpClient::download_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("withLength");
    QTest::addColumn<bool>("tls");
    // The body size divided by 8192 and rounded up: 1,000,000 / 8192 is 122.07, giving 123, while
    // 16,384 gives exactly 2 with no extra empty block.
    QTest::addColumn<int>("blocks"); // after block 0
    QTest::newRow("1,000,000 bytes over https") << 1000000 << true << true << 123;
    QTest::newRow("100,000 bytes") << 100000 << true << false << 13;
    QTest::newRow("exact multiple of 8192") << 16384 << true << false << 2;
    QTest::newRow("empty body") << 0 << true << false << 0;
    QTest::newRow("no Content-Length") << 100000 << false << false << 13;
    QTest::newRow("no Content-Length over https") << 30000 << false << true << 4;
}

void tst_HttpClient::download()
{
    QFETCH(int, size);
    QFETCH(bool, withLength);
    QFETCH(bool, tls);
    QFETCH(int, blocks);
    TempWorkDir dir;
    QVERIFY(dir.isValid());
    FakeHttpServer server(tls ? FakeHttpServer::Tls::Trusted : FakeHttpServer::Tls::None);
    FakeReply r;
    r.headers = {{"Content-Type", "application/octet-stream"}};
    r.body = pattern(size);
    r.framing = withLength ? FakeReply::Framing::ContentLength : FakeReply::Framing::Chunked;
    // Does not divide 8192 evenly, so blocks must be counted from the bytes received. Counting
    // pieces would give 34 for 100,000 bytes instead of 13.
    r.chunkSize = 3000;
    server.setReply("/tessaroTools/setup.exe", r);

    const net::Settings settings = fakeSettings(server);
    const QByteArray url = settings.downloadServiceUrl.toUtf8() + "/tessaroTools/setup.exe";
    QFile::remove("setup.exe");
    QFile old("setup.exe");
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(2000000, 'o')); // an earlier, longer file is replaced
    old.close();

    QList<ProgressCall> calls;
    const std::thread::id caller = std::this_thread::get_id();
    // The callback has to run on the thread that called download(), so callers can touch their own
    // data in it without locking.
    bool sameThread = true;
    const HttpReply reply =
        HttpClient(settings).download(url, "setup.exe", [&](qint64 b, qint64 s, qint64 t) {
            sameThread = sameThread && std::this_thread::get_id() == caller;
            calls.append({b, s, t});
        });
    QCOMPARE(reply.status, 200L);
    QVERIFY(sameThread);
    // Block 0 is reported before the data, hence one more than the number of blocks. An empty body
    // gives that single call.
    QCOMPARE(calls.size(), blocks + 1);
    for (int i = 0; i < calls.size(); ++i) {
        QCOMPARE(calls[i].block, qint64(i));
        QCOMPARE(calls[i].size, qint64(8192));
        // A chunked reply announces no length, and -1 keeps that apart from an empty body, whose
        // total is 0.
        QCOMPARE(calls[i].total, withLength ? qint64(size) : qint64(-1));
    }
    QFile f("setup.exe");
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The older file was longer than every body in the table, so leftover bytes at its end would
    // show here.
    QCOMPARE(f.readAll(), r.body);
    // A download offers no Accept-Encoding, so the file is stored as the server holds it and the
    // total matches the bytes counted.
    QVERIFY(server.lastRequest().headerNames() == QList<QByteArray>{"Host"});
}

void tst_HttpClient::downloadCutOffKeepsPartialFile()
{
    TempWorkDir dir;
    FakeHttpServer server(FakeHttpServer::Tls::Trusted);
    FakeReply r;
    r.body = pattern(100000);
    r.cutAfter = 50000;
    server.setReply("/tessaroTools/setup.exe", r);
    const net::Settings settings = fakeSettings(server);
    QList<ProgressCall> calls;
    try {
        HttpClient(settings).download(settings.downloadServiceUrl.toUtf8() + "/tessaroTools/setup.exe",
                                      dir.filePath("setup.exe"), [&](qint64 b, qint64 s, qint64 t) {
                                          calls.append({b, s, t});
                                      });
        QFAIL("a cut-off download must fail");
    } catch (const HttpError &e) {
        QCOMPARE(e.kind(), HttpError::Kind::Truncated);
    }
    QFile f(dir.filePath("setup.exe"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The bytes received before the break stay on disk although the call throws, so a caller must
    // not take an existing file for a complete one.
    QCOMPARE(f.readAll(), r.body.left(50000));
    // 50,000 bytes: six whole blocks and a short seventh, each reported with the announced total.
    QCOMPARE(calls.size(), 8);
    // Six whole blocks are 49,152 bytes, which leaves 848 for block 7.
    QCOMPARE(calls.last().block, qint64(7));
    QCOMPARE(calls.last().total, qint64(100000));
}

void tst_HttpClient::downloadThroughRedirect()
{
    TempWorkDir dir;
    FakeHttpServer server;
    FakeReply moved = FakeReply::redirect(302, "/files/setup.exe");
    moved.body = QByteArray(20000, 'r'); // the redirect's own body is neither written nor counted
    server.setReply("/tessaroTools/setup.exe", moved);
    FakeReply file;
    file.body = pattern(20000);
    server.setReply("/files/setup.exe", file);
    QList<ProgressCall> calls;
    const HttpReply reply =
        HttpClient(fakeSettings(server))
            .download(server.url("/tessaroTools/setup.exe"), "setup.exe", [&](qint64 b, qint64 s, qint64 t) {
                calls.append({b, s, t});
            });
    QCOMPARE(reply.effectiveUrl, server.url("/files/setup.exe"));
    // 20,000 bytes are two whole blocks and a rest of 3,616, plus the call for block 0. Counting
    // the redirect's body as well would make 40,000 bytes and six calls.
    QCOMPARE(calls.size(), 4);
    QCOMPARE(calls.first().block, qint64(0));
    QCOMPARE(calls.last().block, qint64(3));
    QCOMPARE(calls.last().total, qint64(20000));
    QFile f("setup.exe");
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), file.body);
}

void tst_HttpClient::downloadErrorStatus()
{
    TempWorkDir dir;
    FakeHttpServer server;
    server.setReply("/missing", FakeReply::withStatus(404, "no such file"));
    int calls = 0;
    QVERIFY_EXCEPTION_THROWN(
        HttpClient(fakeSettings(server))
            .download(server.url("/missing"), "setup.exe", [&](qint64, qint64, qint64) { ++calls; }),
        HttpError);
    // Progress begins before the error status ends the download, so a callback must not take its
    // first call as a sign of success. Unlike get(), download() throws for a 404.
    QVERIFY(calls >= 1);

    // Nothing answers: no file is made.
    QVERIFY_EXCEPTION_THROWN(
        HttpClient(net::Settings())
            .download("http://127.0.0.1:" + QByteArray::number(closedPort()) + "/x", "never.exe", {}),
        HttpError);
    // An empty callback, given as {}, is allowed. The file is not created before a server has
    // answered.
    QVERIFY(!QFile::exists("never.exe"));
}

void tst_HttpClient::downloadUnwritableFile()
{
    TempWorkDir dir;
    QVERIFY(QDir().mkdir("setup.exe")); // a folder where the file should go
    FakeHttpServer server;
    server.setReply("/f", FakeReply::text("data"));
    try {
        HttpClient(fakeSettings(server)).download(server.url("/f"), "setup.exe", {});
        QFAIL("an unwritable file must fail");
    } catch (const HttpError &e) {
        // A local file problem has its own kind, so it is not mistaken for a network failure.
        QCOMPARE(e.kind(), HttpError::Kind::File);
    }
}

void tst_HttpClient::downloadIntoOpenDevice()
{
    TempWorkDir dir;
    FakeHttpServer server;
    FakeReply moved = FakeReply::redirect(302, "/files/big");
    moved.body = "moved";
    server.setReply("/big", moved);
    // 30,000 bytes make four blocks, so with block 0 the callback runs five times. The redirect's
    // short body must appear neither in that count nor in the file.
    server.setReply("/files/big", FakeReply::withStatus(200, pattern(30000)));
    QFile file("target.bin");
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write("head:") == 5); // what the caller wrote before stays in front
    QList<ProgressCall> calls;
    HttpClient(fakeSettings(server)).download(server.url("/big"), file, [&](qint64 b, qint64 s, qint64 t) {
        calls.append({b, s, t});
    });
    QVERIFY(file.isOpen()); // the caller's device is left open
    file.close();
    QCOMPARE(calls.size(), 5);
    QFile back("target.bin");
    QVERIFY(back.open(QIODevice::ReadOnly));
    QCOMPARE(back.readAll(), "head:" + pattern(30000));

    // Never opened: the client does not open a device for its caller but refuses it.
    QFile closed("closed.bin");
    try {
        HttpClient(fakeSettings(server)).download(server.url("/big"), closed, {});
        QFAIL("a device that is not open must be refused");
    } catch (const HttpError &e) {
        QCOMPARE(e.kind(), HttpError::Kind::File);
    }
}

void tst_HttpClient::downloadTimeLimits_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("pieceSize");
    QTest::addColumn<int>("paceMs");
    QTest::addColumn<int>("bodyDelayMs");
    QTest::addColumn<int>("lowSpeedSeconds");
    QTest::addColumn<bool>("completes");
    // 80,000 bytes in 4 s: far beyond the total limit of a request and longer than the low-speed
    // window, but always moving. The window is wide enough that a late first piece on a busy
    // machine is not taken for a stall.
    QTest::newRow("slow but steady") << 80000 << 1000 << 50 << 0 << 3 << true;
    // The headers arrive at once but the body waits 20 s, far longer than the window of one
    // second, so the low-speed rule must end the transfer.
    QTest::newRow("stalls after the headers") << 24000 << 1000 << 0 << 20000 << 1 << false;
    // 50 bytes a second stays under the low-speed limit.
    QTest::newRow("trickle under the low-speed limit") << 24000 << 10 << 200 << 0 << 1 << false;
}

// Downloads have no total limit; a transfer that stops moving still ends.
void tst_HttpClient::downloadTimeLimits()
{
    QFETCH(int, size);
    QFETCH(int, pieceSize);
    QFETCH(int, paceMs);
    QFETCH(int, bodyDelayMs);
    QFETCH(int, lowSpeedSeconds);
    QFETCH(bool, completes);

    TempWorkDir dir;
    FakeHttpServer server;
    FakeReply r = FakeReply::withStatus(200, pattern(size));
    r.chunkSize = pieceSize;
    r.paceMs = paceMs;
    r.bodyDelayMs = bodyDelayMs;
    server.setReply("/file", r);
    net::Settings settings = fakeSettings(server);
    // Applies to get() and not to download(). The steady row moves 1,000 bytes every 50 ms, about
    // 20,000 a second, and so stays well above the low-speed limit set next.
    settings.totalTimeoutMs = 300;
    settings.downloadLowSpeedBytesPerSecond = 1000;
    settings.downloadLowSpeedSeconds = lowSpeedSeconds;

    try {
        HttpClient(settings).download(server.url("/file"), "file.bin", {});
        // Reached when the download returned normally, which in the two stalling rows is the
        // failure.
        QVERIFY2(completes, "a stalled download must fail");
        QFile f("file.bin");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), r.body);
    } catch (const HttpError &e) {
        QVERIFY2(!completes, e.what());
        // Too little speed is reported with the same kind as an exceeded total limit.
        QCOMPARE(e.kind(), HttpError::Kind::Timeout);
    }

    // An ordinary request keeps its total limit.
    if (completes)
        QVERIFY_EXCEPTION_THROWN(HttpClient(settings).get(server.url("/file")), HttpError);
}

void tst_HttpClient::abortStopsTransfer()
{
    FakeHttpServer server;
    FakeReply slow = FakeReply::text("late");
    slow.delayMs = 20000;
    server.setReply("/slow", slow);
    // Atomic because the helper thread writes it while the client reads it during the transfer.
    std::atomic<bool> abort{false};
    HttpRequest request;
    request.url = server.url("/slow");
    request.abort = &abort;
    std::thread setter([&abort, &server] {
        // Set once the request is at the server, so that what stops is a transfer in flight.
        server.waitForRequests(1, 20000);
        abort = true;
    });
    try {
        HttpClient(fakeSettings(server)).send(request);
        // The thread must be joined on both ways out, as destroying a joinable std::thread ends
        // the program. The join also keeps server and abort alive for as long as the thread uses
        // them.
        setter.join();
        QFAIL("an aborted request must throw");
    } catch (const HttpError &e) {
        setter.join();
        QCOMPARE(e.kind(), HttpError::Kind::Aborted);
    }
    QCOMPARE(server.requestCount(), 1);
    QCOMPARE(server.repliesStarted(), 0); // ended long before the delayed reply began
    // Already set: nothing is sent.
    server.clearRequests();
    // The flag is still true from the first part, so the request fails before a connection is
    // made.
    QVERIFY_EXCEPTION_THROWN(HttpClient(fakeSettings(server)).send(request), HttpError);
    QCOMPARE(server.requestCount(), 0);
}

void tst_HttpClient::abortFromProgress()
{
    // An exception thrown by the progress callback ends the download and reaches the caller.
    TempWorkDir dir;
    FakeHttpServer server;
    FakeReply r;
    // 200,000 bytes would make 25 blocks and 26 calls if nothing stopped the download.
    r.body = pattern(200000);
    server.setReply("/big", r);
    int calls = 0;
    QVERIFY_EXCEPTION_THROWN(HttpClient(fakeSettings(server))
                                 .download(server.url("/big"), "big.bin",
                                           [&](qint64 b, qint64, qint64) {
                                               ++calls;
                                               if (b == 3)
                                                   throw std::runtime_error("stop");
                                           }),
                             std::runtime_error);
    // Blocks 0, 1, 2 and 3 were reported. A higher count would mean that the callback was called
    // again after it had thrown.
    QCOMPARE(calls, 4);
}

// Runs with a QCoreApplication, so no display is needed. The include after it brings in the
// meta-object code for the class, which is required because Q_OBJECT is used in a source file.
QTEST_GUILESS_MAIN(tst_HttpClient)
#include "tst_HttpClient.moc"
