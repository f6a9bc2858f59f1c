/*
 * Answers HTTPS requests from a table of prepared replies. The constructor installs a handler that
 * builds its key from the Host header and the target, and route() fills the same table, so a later
 * call with the same key replaces the reply. Handler and route() share one mutex, since requests
 * may be served on another thread. settings is derived from the running server and goes to the
 * window under test; afterwards targetsAt() reads the server's request log.
 */
#pragma once

// The portal and blog service behind one HTTPS fake with the test CA: replies
// keyed by host name and request target ("/path?query"); anything else is 404.

#include "support/FakeHttpServer.h"

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QString>

#include <memory>

namespace blogposttest {

using testsupport::FakeReply;
using testsupport::FakeRequest;

inline QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(TESSARO_TEST_DATA "/blogpost/") + name);
    // qFatal ends the whole run, so a missing fixture cannot pass for an empty page.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

inline QByteArray htmlPage(const QString &body)
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>" + body.toUtf8() +
           "</body></html>";
}

class PortalFake
{
public:
    PortalFake() : server(testsupport::FakeHttpServer::Tls::Trusted)
    {
        server.setHandler([this](const FakeRequest &request) {
            QMutexLocker lock(&m_mutex);
            // A port in the Host header is cut off, so "blog.naver.com:443" finds the routes of
            // "blog.naver.com".
            const QByteArray host = request.header("Host").split(':').first();
            const auto it = m_routes.constFind(host + request.target);
            return it == m_routes.constEnd() ? FakeReply::withStatus(404, "not here") : *it;
        });
        settings = testsupport::fakeSettings(server);
        settings.mecabDictDir = QStringLiteral(TESSARO_BINARY_DIR "/tests/mecab-fixture-dic");
    }

    void route(const QByteArray &host, const QByteArray &target, const FakeReply &reply)
    {
        QMutexLocker lock(&m_mutex);
        m_routes.insert(host + target, reply);
    }
    // Wraps the page as an HTML reply; build a FakeReply for other types or cut replies.
    void route(const QByteArray &host, const QByteArray &target, const QByteArray &page)
    {
        route(host, target, FakeReply::html(page));
    }

    // Targets requested at a host, in order.
    QList<QByteArray> targetsAt(const QByteArray &host) const
    {
        QList<QByteArray> targets;
        for (const FakeRequest &r : server.requests())
            if (r.header("Host").split(':').first() == host)
                targets << r.target;
        return targets;
    }

    testsupport::FakeHttpServer server;
    net::Settings settings;

private:
    mutable QMutex m_mutex;
    QMap<QByteArray, FakeReply> m_routes;
};

} // namespace blogposttest
