// Local stand-ins for every outside service, for walking through the real program by hand:
//   fake_naver [--keywords=N]
// Serves HTTPS on 127.0.0.1 with the test CA (the real host names reach it through
// connect-to) and prints the tessaro_testapp arguments that point the program at it.
// It runs until killed.
#include "support/FakeHttpServer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QUrlQuery>

#include <cstdio>

using testsupport::FakeHttpServer;
using testsupport::FakeReply;
using testsupport::FakeRequest;

namespace {

// A stable pseudo count for a keyword, so repeated runs show the same numbers.
int pseudoCount(const QByteArray &keyword, int salt, int range)
{
    const QByteArray digest = QCryptographicHash::hash(keyword + QByteArray::number(salt),
                                                       QCryptographicHash::Sha1);
    const quint32 v = (quint8(digest[0]) << 16) | (quint8(digest[1]) << 8) | quint8(digest[2]);
    return int(v % quint32(range));
}

QByteArray queryValue(const FakeRequest &request, const QString &key)
{
    const QUrlQuery query(QString::fromUtf8(request.query).replace(QLatin1Char('+'), QLatin1Char(' ')));
    return query.queryItemValue(key, QUrl::FullyDecoded).toUtf8();
}

QByteArray countText(int n)
{
    return n < 10 ? QByteArray("\"< 10\"") : QByteArray::number(n);
}

FakeReply keywordTool(const FakeRequest &request)
{
    const QByteArray hint = queryValue(request, QStringLiteral("hintKeywords"));
    QByteArray rows;
    const QList<QByteArray> related{hint, hint + " 추천", hint + " 후기"};
    for (const QByteArray &keyword : related) {
        if (!rows.isEmpty())
            rows += ",";
        rows += "{\"relKeyword\":\"" + keyword + "\",\"monthlyPcQcCnt\":" +
                countText(pseudoCount(keyword, 1, 20000)) +
                ",\"monthlyMobileQcCnt\":" + countText(pseudoCount(keyword, 2, 90000)) + "}";
    }
    return FakeReply::json("{\"keywordList\":[" + rows + "]}");
}

FakeReply blogSearch(const FakeRequest &request)
{
    const QByteArray keyword = queryValue(request, QStringLiteral("query"));
    const QByteArray total = QByteArray::number(pseudoCount(keyword, 3, 500000));
    return FakeReply::text("<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss version=\"2.0\"><channel>"
                           "<title>Naver Open API - blog</title><total>" +
                               total + "</total><start>1</start><display>10</display></channel></rss>",
                           "text/xml; charset=utf-8");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    FakeHttpServer server(FakeHttpServer::Tls::Trusted);
    server.setHandler([](const FakeRequest &request) -> FakeReply {
        if (request.path == "/keywordstool")
            return keywordTool(request);
        if (request.path == "/v1/search/blog.xml")
            return blogSearch(request);
        return FakeReply::withStatus(404, "not here");
    });

    const net::Settings settings = testsupport::fakeSettings(server);
    std::printf("fake services on 127.0.0.1:%u\ntessaro_testapp arguments:\n", unsigned(server.port()));
    std::printf(" --ca-file=%s", qPrintable(settings.caFile));
    for (const QString &route : settings.connectTo)
        std::printf(" --connect-to=%s", qPrintable(route));
    std::printf("\n");
    std::fflush(stdout);
    return app.exec();
}
