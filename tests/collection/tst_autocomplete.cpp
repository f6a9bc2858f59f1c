/*
 * Checks the request sent for autocomplete suggestions and what is made of the reply. The worker
 * tests set up a fake service, hand settings pointing at it to an autoKeywords worker through its
 * environment, and call get_naver_live_keyword directly on the test's own thread. In some of them
 * a spy on appendText shows which suggestions were announced. The reply parser is also run alone
 * on a table of bodies.
 */
#include "CollectionTestSupport.h"
#include "collection/Autocomplete.h"
#include "collection/autoKeywords.h"

#include <QSignalSpy>
#include <QtTest>

using namespace testsupport;

class tst_Autocomplete : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before the other slots, so it precedes every transfer made here.
    void initTestCase() { net::globalInit(); }
    void requestShape_data();
    void requestShape();
    void formEncoding();
    void parse_data();
    void parse();
    void statusIsNotExamined();
    void failureEmitsNothing();
};

void tst_Autocomplete::requestShape_data()
{
    QTest::addColumn<QByteArray>("encoding");
    QTest::newRow("gzip") << QByteArray("gzip");
    QTest::newRow("deflate") << QByteArray("deflate");
}

// The exact target, the seven headers in order, and a compressed reply decoded, in one request
// to the service's real host name (routed to the fake over TLS with the test CA).
void tst_Autocomplete::requestShape()
{
    QFETCH(QByteArray, encoding);
    ctest::FakeAutocomplete fake(FakeHttpServer::Tls::Trusted);
    fake.setEncoding(encoding);
    // The keyword ends in a lone consonant, U+3131, which must go out unchanged as its own UTF-8
    // bytes, %E3%84%B1, and not be merged or dropped.
    const QString keyword = QStringLiteral("맛집") + QChar(0x3131);
    // The blanks around 카페 have to be trimmed, while the blank and parentheses inside the other
    // suggestion stay.
    fake.setSuggestions(keyword, {QStringLiteral("맛집 (추천)"), QStringLiteral("  카페 ")});

    collection::CollectionEnvironment env;
    env.settings = fakeSettings(fake.server());
    autoKeywords worker("kw.txt", "out.xlsx", env);
    QSignalSpy lines(&worker, &autoKeywords::appendText);
    const QStringList got = worker.get_naver_live_keyword(keyword);
    QCOMPARE(got, (QStringList{QStringLiteral("맛집 (추천)"), QStringLiteral("카페")}));
    // One line is announced per suggestion, already trimmed.
    QCOMPARE(lines.count(), 2);
    QCOMPARE(lines.at(1).at(0).toString(), QStringLiteral("카페"));

    QCOMPARE(fake.server().requestCount(), 1);
    const FakeRequest r = fake.server().lastRequest();
    QCOMPARE(r.method, QByteArray("GET"));
    QVERIFY(r.tls);
    QCOMPARE(r.target,
             QByteArray("/nx/ac?q=%EB%A7%9B%EC%A7%91%E3%84%B1&con=0&frm=nv&ans=2&r_format=json&r_enc=UTF-8"
                        "&r_unicode=0&t_koreng=1&run=2&rev=4&q_enc=UTF-8&st=100&_callback=_jsonp_5"));
    // Host is left out of the comparison. The others are compared as an ordered list, so an extra,
    // missing or moved header fails the test.
    net::HeaderList sent;
    for (const auto &h : r.headers) {
        if (h.first.compare("Host", Qt::CaseInsensitive) != 0)
            sent.append(h);
    }
    const net::HeaderList expected = {
        {"authority", "ac.search.naver.com"},
        {"Connection", "keep-alive"},
        {"User-Agent", "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                       "Chrome/105.0.0.0 Safari/537.36"},
        {"Accept", "*/*"},
        {"Referer", "https://www.naver.com/"},
        {"Accept-Encoding", "gzip, deflate, sdch"},
        {"Accept-Language", "ko-KR,ko;q=0.8,en-US;q=0.6,en;q=0.4"},
    };
    QCOMPARE(sent, expected);
    QVERIFY(!r.hasHeader("Cookie"));
}

// A blank is sent as "+", a "+" as %2B.
void tst_Autocomplete::formEncoding()
{
    ctest::FakeAutocomplete fake;
    collection::CollectionEnvironment env;
    env.settings = fakeSettings(fake.server());
    autoKeywords worker("kw.txt", "out.xlsx", env);
    worker.get_naver_live_keyword(QStringLiteral("a b+c/"));
    // Checks form encoding: the blank becomes "+", while the plus and the slash are
    // percent-encoded.
    QVERIFY(fake.server().lastRequest().query.startsWith("q=a+b%2Bc%2F&con=0&"));
}

void tst_Autocomplete::parse_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("expected");
    // The raw strings need the j delimiter because )" occurs inside the data. The parentheses in
    // the suggestion also mean the wrapper cannot be cut at the first ")".
    QTest::newRow("wrapped") << QByteArray(R"j(_jsonp_5({"items":[[["맛집 (추천)"],["  카페 "]]]}))j") << true
                             << QStringList{QStringLiteral("맛집 (추천)"), QStringLiteral("카페")};
    QTest::newRow("empty list") << QByteArray(R"j(_jsonp_5({"items":[[]]}))j") << true << QStringList();
    // Text after the closing parenthesis is ignored, and so are an entry's second value and the
    // second list in items, which leaves just "a".
    QTest::newRow("trailing text") << QByteArray("_jsonp_5({\"items\":[[[\"a\",\"1\"]],[[\"x\"]]]});\n")
                                   << true << QStringList{"a"};
    // Without the callback wrapper the parentheses belong to the suggestion and must not be taken
    // for one.
    QTest::newRow("not wrapped") << QByteArray(R"j({"items":[[["a (b)"],["c"]]]})j") << true
                                 << QStringList{"a (b)", "c"};
    QTest::newRow("duplicates kept") << QByteArray(R"j(_jsonp_5({"items":[[["a"],["a"]]]}))j") << true
                                     << QStringList{"a", "a"};
    QTest::newRow("html") << QByteArray("<html>") << false << QStringList();
    QTest::newRow("no items") << QByteArray(R"j({"x":1})j") << false << QStringList();
    // Compare the "empty list" row: items must hold a first list. If that list is empty there are
    // no suggestions; if it is absent the reply is an error.
    QTest::newRow("items empty") << QByteArray(R"j({"items":[]})j") << false << QStringList();
    QTest::newRow("entry not a list") << QByteArray(R"j({"items":[["a"]]})j") << false << QStringList();
    QTest::newRow("first not text") << QByteArray(R"j({"items":[[[5]]]})j") << false << QStringList();
    QTest::newRow("unclosed") << QByteArray(R"j(_jsonp_5({"items":[[]]})j") << false << QStringList();
    QTest::newRow("nested past the bound")
        << QByteArray(R"j(_jsonp_5({"items":[[["a",)j") + QByteArray(64, '[') + QByteArray(64, ']') +
               QByteArray("]]]}))")
        << false << QStringList();
}

void tst_Autocomplete::parse()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, ok);
    QFETCH(QStringList, expected);
    // Both outcomes are checked: a normal return requires ok to be true, an AutocompleteError
    // requires it to be false. An exception of another type is not caught here and fails the test.
    try {
        const QStringList got = collection::parseAutocompleteReply(body);
        QVERIFY2(ok, "a bad reply must raise");
        QCOMPARE(got, expected);
    } catch (const collection::AutocompleteError &) {
        QVERIFY2(!ok, "a good reply must parse");
    }
}

void tst_Autocomplete::statusIsNotExamined()
{
    ctest::FakeAutocomplete fake;
    // The status is 500 but the body is readable, so its suggestion must be returned; what decides
    // is the body.
    fake.setRawBody("x", 500, R"j(_jsonp_5({"items":[[["살아있음"]]]}))j");
    collection::CollectionEnvironment env;
    env.settings = fakeSettings(fake.server());
    autoKeywords worker("kw.txt", "out.xlsx", env);
    QCOMPARE(worker.get_naver_live_keyword("x"), QStringList{QStringLiteral("살아있음")});
}

// A reply that cannot be read, and a service that cannot be reached: an error, no log line.
void tst_Autocomplete::failureEmitsNothing()
{
    ctest::FakeAutocomplete fake;
    // The first entry is fine and the second is not text. No line for "a" may be announced, so the
    // whole reply has to be parsed before anything is emitted.
    fake.setRawBody("x", 200, R"j(_jsonp_5({"items":[[["a"],[7]]]}))j");
    collection::CollectionEnvironment env;
    env.settings = fakeSettings(fake.server());
    autoKeywords worker("kw.txt", "out.xlsx", env);
    QSignalSpy lines(&worker, &autoKeywords::appendText);
    QVERIFY_EXCEPTION_THROWN(worker.get_naver_live_keyword("x"), collection::AutocompleteError);
    QCOMPARE(lines.count(), 0);

    // Nothing is expected to listen on port 1, so the connection fails. A second worker is built
    // with the changed settings.
    env.settings.autocompleteServiceUrl = QStringLiteral("http://127.0.0.1:1");
    autoKeywords unreachable("kw.txt", "out.xlsx", env);
    QSignalSpy lines2(&unreachable, &autoKeywords::appendText);
    // An unreachable service raises net::HttpError, unlike the AutocompleteError of an unreadable
    // reply, so callers can tell them apart.
    QVERIFY_EXCEPTION_THROWN(unreachable.get_naver_live_keyword("x"), net::HttpError);
    QCOMPARE(lines2.count(), 0);
}

QTEST_GUILESS_MAIN(tst_Autocomplete)
#include "tst_autocomplete.moc"
