/*
 * Lets the tests run the worker against a local HTTP server and then look at both sides of the
 * exchange. A test fills the fake's tables and points the worker's settings at its server; the
 * handler looks up the query of each request, builds a JSONP body and compresses it if the request
 * allows. Setters and handler share a mutex, so answers can be changed while a worker is running.
 * The recorder turns the worker's signals into strings in one list, and free functions cover
 * files, processes and waiting.
 */
#pragma once

// Helpers shared by the collection tests: a fake autocomplete service, compression of replies,
// a recorder of the worker's signals, and processes looked up in /proc.

#include "collection/autoKeywords.h"
#include "support/FakeHttpServer.h"
#include "support/Processes.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QUrlQuery>

#include <zlib.h>

#include <chrono>
#include <thread>

namespace ctest {

// gzip (windowBits 31) or zlib-wrapped deflate (15).
inline QByteArray compress(const QByteArray &data, int windowBits)
{
    // Zeroing matters: zlib reads the allocator fields during deflateInit2, and null there selects
    // its own allocator.
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound gives the largest size the output can reach for this stream, so the single
    // Z_FINISH call below can complete without a loop.
    QByteArray out(int(deflateBound(&z, uLong(data.size()))) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    // Drops the unused tail of the buffer; total_out is what was really written.
    out.resize(int(z.total_out));
    deflateEnd(&z);
    return out;
}

// The JSONP body the service sends for a list of suggestions.
inline QByteArray jsonpBody(const QStringList &suggestions)
{
    QByteArray entries;
    for (const QString &s : suggestions) {
        if (!entries.isEmpty())
            entries += ',';
        QByteArray escaped;
        // Works on UTF-8 bytes. Those of a multi-byte character are all 0x80 or above, so they
        // never match the quote or backslash and pass through unchanged.
        for (const char c : s.toUtf8()) {
            if (c == '"' || c == '\\')
                escaped += '\\';
            if (static_cast<unsigned char>(c) < 0x20)
                escaped +=
                    "\\u00" + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
            else
                escaped += c;
        }
        entries += "[\"" + escaped + "\",\"0\"]";
    }
    // An empty list gives "items":[[]], which is a valid reply without suggestions, not a
    // malformed one.
    return "_jsonp_5({\"query\":[\"x\"],\"items\":[[" + entries + "]]})";
}

// The value of q in a raw query (form encoding undone).
inline QString queryValue(const QByteArray &query, const QByteArray &key)
{
    for (const QByteArray &pair : query.split('&')) {
        const int eq = pair.indexOf('=');
        // Skips pairs without "=" or with an empty name. The first match wins, and a missing key
        // gives a null string.
        if (eq > 0 && pair.left(eq) == key) {
            QByteArray v = pair.mid(eq + 1);
            // Must come before the percent decoding, or a real plus sent as %2B would turn into a
            // blank: "a+b%2Bc" has to give "a b+c".
            v.replace('+', ' ');
            return QString::fromUtf8(QByteArray::fromPercentEncoding(v));
        }
    }
    return QString();
}

// A fake autocomplete service: answers each q from a table (no entry: no suggestions), gzip-
// compressed when the request accepts gzip. Special entries: "!500" answers status 500 with an
// HTML body. delayMs slows every reply.
class FakeAutocomplete
{
public:
    explicit FakeAutocomplete(testsupport::FakeHttpServer::Tls tls = testsupport::FakeHttpServer::Tls::None)
        : m_server(tls)
    {
        // The handler keeps a pointer to this object, so the fake has to stay in place as long as
        // its server runs.
        m_server.setHandler([this](const testsupport::FakeRequest &r) { return answer(r); });
    }

    void setSuggestions(const QString &q, const QStringList &suggestions)
    {
        QMutexLocker lock(&m_mutex);
        m_table[q] = suggestions;
    }
    // The map serves as a set. A query marked here stays broken, and this wins over its
    // suggestions and over a raw body.
    void setBroken(const QString &q)
    {
        QMutexLocker lock(&m_mutex);
        m_broken.insert(q, true);
    }
    // "gzip" (default), "deflate" or "identity": how bodies are sent when the request accepts it.
    void setEncoding(const QByteArray &encoding)
    {
        QMutexLocker lock(&m_mutex);
        m_encoding = encoding;
    }
    // The body replaces the generated JSONP but still gets the usual Content-Type and compression.
    void setRawBody(const QString &q, int status, const QByteArray &body)
    {
        QMutexLocker lock(&m_mutex);
        m_raw[q] = qMakePair(status, body);
    }
    // The two test queries of the key check (same fake): accepted, or refused with 403.
    void setKeyAccepted(bool accepted)
    {
        QMutexLocker lock(&m_mutex);
        m_keyAccepted = accepted;
    }
    void setDelay(int ms)
    {
        QMutexLocker lock(&m_mutex);
        m_delayMs = ms;
    }

    QStringList queries() const
    {
        QStringList qs;
        // Leaves out requests for the other two paths the fake answers, so the result lists just
        // the autocomplete queries.
        for (const testsupport::FakeRequest &r : m_server.requests()) {
            if (r.path == "/nx/ac")
                qs.append(queryValue(r.query, "q"));
        }
        return qs;
    }
    testsupport::FakeHttpServer &server() { return m_server; }
    QString url() const { return QString::fromLatin1(m_server.baseUrl()); }

private:
    testsupport::FakeReply answer(const testsupport::FakeRequest &r)
    {
        // Held while the reply is built. The delay is merely noted in the reply, not slept here,
        // so it does not hold up the setters.
        QMutexLocker lock(&m_mutex);
        if (r.path == "/keywordstool") {
            if (!m_keyAccepted)
                return testsupport::FakeReply::withStatus(403, "{\"code\":403}");
            return testsupport::FakeReply::json(
                "{\"keywordList\":[{\"relKeyword\":\"k\",\"monthlyPcQcCnt\":1,\"monthlyMobileQcCnt\":1}]}");
        }
        if (r.path == "/v1/search/blog.xml")
            return testsupport::FakeReply::text(
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss version=\"2.0\">"
                "<channel><total>12</total></channel></rss>",
                "text/xml;charset=utf-8");
        const QString q = queryValue(r.query, "q");
        testsupport::FakeReply reply;
        reply.delayMs = m_delayMs;
        // Returns before the headers and compression below, so this HTML is sent plain.
        if (m_broken.contains(q)) {
            reply.status = 500;
            reply.body = "<html>busy</html>";
            return reply;
        }
        // value() gives an empty list for an unknown query, which turns into a valid reply without
        // suggestions.
        QByteArray body = jsonpBody(m_table.value(q));
        if (m_raw.contains(q)) {
            reply.status = m_raw[q].first;
            body = m_raw[q].second;
        }
        reply.headers.append(
            qMakePair(QByteArray("Content-Type"), QByteArray("text/javascript; charset=utf-8")));
        const QByteArray accepted = r.header("Accept-Encoding");
        // The body is sent plain, without Content-Encoding, when the request does not name the
        // chosen encoding or when "identity" is set.
        if (m_encoding != "identity" && accepted.contains(m_encoding)) {
            reply.headers.append(qMakePair(QByteArray("Content-Encoding"), m_encoding));
            reply.body = compress(body, m_encoding == "gzip" ? 31 : 15);
        } else {
            reply.body = body;
        }
        return reply;
    }

    mutable QMutex m_mutex;
    QMap<QString, QStringList> m_table;
    QMap<QString, bool> m_broken;
    QMap<QString, QPair<int, QByteArray>> m_raw;
    QByteArray m_encoding = "gzip";
    bool m_keyAccepted = true;
    int m_delayMs = 0;
    // Declared last so that it is destroyed first, while the mutex and tables its handler uses
    // still exist.
    testsupport::FakeHttpServer m_server;
};

// Every signal of one worker, in the order they were emitted, as "name" or "name:argument".
class SignalRecorder : public QObject
{
public:
    explicit SignalRecorder(autoKeywords *worker)
    {
        // Direct connections: recorded in the worker thread, in emission order.
        const auto d = Qt::DirectConnection;
        connect(
            worker, &autoKeywords::buttonDisable, this, [this] { add("buttonDisable"); }, d);
        connect(
            worker, &autoKeywords::buttonAable, this, [this] { add("buttonAable"); }, d);
        connect(
            worker, &autoKeywords::startMessage, this, [this](const QString &m) { add("startMessage:" + m); },
            d);
        connect(
            worker, &autoKeywords::appendText, this, [this](const QString &m) { add("appendText:" + m); }, d);
        connect(
            worker, &autoKeywords::setfilepath, this, [this] { add("setfilepath"); }, d);
        connect(
            worker, &autoKeywords::naverhit, this, [this] { add("naverhit"); }, d);
        connect(
            worker, &autoKeywords::loadkwd, this, [this] { add("loadkwd"); }, d);
        // Joins the lines with "|" so that one emission stays one entry in the log.
        connect(
            worker, &autoKeywords::failureLines, this,
            [this](const QStringList &lines) { add("failureLines:" + lines.join('|')); }, d);
        // Gives entries such as "nowWorking:text,true".
        connect(
            worker, &autoKeywords::nowWorking, this,
            [this](const QString &t, bool on) { add("nowWorking:" + t + (on ? ",true" : ",false")); }, d);
    }
    QStringList log() const
    {
        QMutexLocker lock(&m_mutex);
        return m_log;
    }
    // The appendText lines only.
    QStringList lines() const
    {
        QStringList out;
        // log() returns a copy taken under the lock, so the loop does not hold up the worker's
        // thread. The 11 cut off below is the length of "appendText:".
        for (const QString &e : log()) {
            if (e.startsWith("appendText:"))
                out.append(e.mid(11));
        }
        return out;
    }
    // Entries that are not appendText.
    QStringList others() const
    {
        QStringList out;
        for (const QString &e : log()) {
            if (!e.startsWith("appendText:"))
                out.append(e);
        }
        return out;
    }

private:
    // Runs in the thread that emits the signal, while a test may be reading the log from its own;
    // hence the lock.
    void add(const QString &e)
    {
        QMutexLocker lock(&m_mutex);
        m_log.append(e);
    }
    // Mutable because the const method log() has to lock it.
    mutable QMutex m_mutex;
    QStringList m_log;
};

using testsupport::processesWith;

inline bool processAlive(qint64 pid)
{
    QFile stat("/proc/" + QString::number(pid) + "/stat");
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray s = stat.readAll();
    // The second field is the process name in parentheses and may itself contain ")" or blanks, so
    // the last ")" marks its end. In "12 (a) b) S 1" the state letter S stands two places after
    // it.
    const int close = s.lastIndexOf(')');
    // A zombie (Z) keeps its /proc entry though it has ended, so it counts as not alive. An empty
    // read finds no ")" and also gives false.
    return close > 0 && s.mid(close + 2, 1) != "Z";
}

// Waits up to 10 s for the condition.
template <typename F> bool eventually(F condition)
{
    // Sleeps 100 times for 100 ms and checks once more after the last sleep. No event loop runs
    // meanwhile, so a condition that waits for queued signals in this thread would not change.
    for (int i = 0; i < 100; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return condition();
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// A missing file and an empty one give the same result, so check existence separately where that
// matters.
inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs Python code with Debian's interpreter (which has openpyxl); returns its standard output.
inline bool runPython(const QString &code, const QStringList &args, QByteArray *out, QString *why)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), code} + args);
    // Covers a failed start, two minutes without an end, a crash and a non-zero exit code alike.
    // On a timeout the QProcess destructor kills the process. Here why must not be null, whereas
    // out may be.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *why = QString::fromUtf8(p.readAllStandardError());
        return false;
    }
    if (out)
        *out = p.readAllStandardOutput();
    return true;
}

} // namespace ctest
