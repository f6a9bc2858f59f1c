#pragma once

// One HTTPS fake standing in for the search page, the blog service, the keyword tool and the
// open search API, answering by host and request target. Shared by the competition tests.

#include "support/FakeHttpServer.h"

#include <QFile>
#include <QMap>
#include <QMutex>
#include <QString>

#include <functional>

namespace competitiontest {

using testsupport::FakeHttpServer;
using testsupport::FakeReply;
using testsupport::FakeRequest;

inline QByteArray fixture(const QString &name)
{
    QFile f(QStringLiteral(TESSARO_TEST_DATA "/competition/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

// How the fake serves its HTML pages: the Content-Type (empty: none at all) and bytes put in
// front of every page.
struct PageServing
{
    QByteArray contentType = "text/html; charset=utf-8";
    QByteArray prefix;
};

class FakePortal
{
public:
    explicit FakePortal(const PageServing &serving = PageServing())
        : m_serving(serving), server(FakeHttpServer::Tls::Trusted),
          settings(testsupport::fakeSettings(server))
    {
        server.setHandler([this](const FakeRequest &r) {
            std::function<void(const FakeRequest &)> hook;
            FakeReply reply = FakeReply::withStatus(404, "<html>not found</html>");
            {
                QMutexLocker lock(&m_mutex);
                const QByteArray key = r.header("Host") + r.target;
                const QByteArray pathKey = r.header("Host") + r.path;
                if (m_replies.contains(key))
                    reply = m_replies.value(key);
                else if (m_replies.contains(pathKey + "?*"))
                    reply = m_replies.value(pathKey + "?*");
                hook = m_hooks.value(key);
            }
            if (hook)
                hook(r);
            return reply;
        });
        set("search.naver.com", "/search.naver?*", page(fixture("search_blocks.html")));
        set("api.naver.com", "/keywordstool?*",
            FakeReply::json(
                R"({"keywordList":[{"relKeyword":"x","monthlyPcQcCnt":12345,"monthlyMobileQcCnt":999}]})"));
        set("openapi.naver.com", "/v1/search/blog.xml?*",
            FakeReply::text("<?xml version=\"1.0\"?><rss><channel><total>4567</total></channel></rss>",
                            "text/xml; charset=utf-8"));
        for (int i = 1; i <= 6; ++i)
            addPost(QStringLiteral("b%1").arg(i), QStringLiteral("2024. 03. 0%1. 10:00").arg(i),
                    QString::fromUtf8("맛집 글 %1").arg(i), {i * 10, i * 10 + 1});
    }

    // target "/path?*" answers every query of that path.
    void set(const QByteArray &host, const QByteArray &target, const FakeReply &reply)
    {
        QMutexLocker lock(&m_mutex);
        m_replies.insert(host + target, reply);
    }
    // Runs in the server's thread when that exact target is requested, before the reply goes out.
    void onRequest(const QByteArray &host, const QByteArray &target,
                   std::function<void(const FakeRequest &)> hook)
    {
        QMutexLocker lock(&m_mutex);
        m_hooks.insert(host + target, std::move(hook));
    }

    // An HTML page served the way this fake serves its pages.
    FakeReply page(const QByteArray &body) const
    {
        FakeReply reply = FakeReply::text(m_serving.prefix + body, m_serving.contentType);
        if (m_serving.contentType.isEmpty())
            reply.headers.clear();
        return reply;
    }

    // A post at https://blog.naver.com/<id>/1 on the normal road.
    void addPost(const QString &id, const QString &date, const QString &body, const QList<int> &visitors)
    {
        const QByteArray b = id.toUtf8();
        set("blog.naver.com", "/" + b + "/1",
            page("<iframe id='mainFrame' src='/PostView.naver?blogId=" + b + "&amp;logNo=1'></iframe>"));
        set("blog.naver.com", "/PostView.naver?blogId=" + b + "&logNo=1",
            page("<html><head><meta property='og:url' content='https://blog.naver.com/" + b +
                 "/1'></head><body><p class='se_date'>" + date.toUtf8() +
                 "</p><div class='se-main-container'><p>" + body.toUtf8() +
                 "</p><img class='se-image-resource'></div></body></html>"));
        QByteArray xml = "<visitorcnts>";
        for (int v : visitors)
            xml += "<visitorcnt id='d' cnt='" + QByteArray::number(v) + "'/>";
        set("blog.naver.com", "/NVisitorgp4Ajax.nhn?blogId=" + b,
            FakeReply::text(xml + "</visitorcnts>", "text/xml"));
    }

    QList<QByteArray> targetsOf(const QByteArray &host) const
    {
        QList<QByteArray> out;
        for (const FakeRequest &r : server.requests())
            if (r.header("Host") == host)
                out << r.target;
        return out;
    }

private:
    const PageServing m_serving;
    // Declared before the server, so they outlive its threads.
    QMutex m_mutex;
    QMap<QByteArray, FakeReply> m_replies;
    QMap<QByteArray, std::function<void(const FakeRequest &)>> m_hooks;

public:
    FakeHttpServer server;
    net::Settings settings;
};

// A key file with five lines in dir; returns its path.
inline QString writeKeyFile(const QString &dir)
{
    const QString path = dir + QStringLiteral("/key.txt");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("1234567\naccess-license\nsecret-key\nclient-id\nclient-secret\n");
    return path;
}

} // namespace competitiontest
