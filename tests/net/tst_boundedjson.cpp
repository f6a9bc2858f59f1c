/*
 * Checks that JSON text is measured for nesting depth before it is parsed, and that refused and
 * malformed replies fail alike. The depth scan is tested alone on raw text, then through the
 * throwing entry point and the one that returns a discarded value.
 */
#include "net/BoundedJson.h"

#include <QtTest>

namespace {

// For example, nested(2, "1") gives [[1]]; without an inner text the innermost array is empty.
QByteArray nested(int depth, const QByteArray &inner = QByteArray())
{
    return QByteArray(depth, '[') + inner + QByteArray(depth, ']');
}

} // namespace

class TestBoundedJson : public QObject
{
    Q_OBJECT

private slots:
    void nestingBound_data();
    void nestingBound();
    void deepReplyIsRefusedNotParsed();
    void errorsAreOneKind();
};

void TestBoundedJson::nestingBound_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("within");
    const int bound = net::kMaxJsonDepth;
    QTest::newRow("flat object") << QByteArray(R"({"a":1,"b":[1,2]})") << true;
    QTest::newRow("at the bound") << nested(bound, "1") << true;
    QTest::newRow("one past the bound") << nested(bound + 1, "1") << false;
    // The object sits inside as many arrays as the bound allows, so it is the one level too many.
    QTest::newRow("objects count too")
        << QByteArray(bound, '[') + "{\"a\":1}" + QByteArray(bound, ']') << false;
    QTest::newRow("brackets inside a string") << "[\"" + QByteArray(1000, '[') + "\"]" << true;
    QTest::newRow("escaped quote keeps the string open") << "[\"\\\"" + QByteArray(1000, '{') + "\"]" << true;
    // The two backslashes are one escaped backslash, so the next quote closes the string and the
    // brackets after it count: the outer array plus the bound is one too deep.
    QTest::newRow("escaped backslash ends before the quote") << "[\"\\\\\"," + nested(bound) + "]" << false;
    // Closers without an opener must not push the depth below zero, or these 100 would make room
    // for the excess.
    QTest::newRow("stray closers first") << QByteArray(100, ']') + nested(bound + 1) << false;
    QTest::newRow("siblings do not add up") << (nested(bound) + ',').repeated(50) << true;
}

void TestBoundedJson::nestingBound()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, within);
    QCOMPARE(net::jsonNestingWithin(text.constData(), text.constData() + text.size()), within);
}

// A reply 100,000 levels deep (the depth that ran a thread out of stack when the parsed value was
// copied) is refused before anything is built, by both entry points.
void TestBoundedJson::deepReplyIsRefusedNotParsed()
{
    const QByteArray deep = "{\"keywordList\":[{\"relKeyword\":" + nested(100000, "1") + "}]}";
    QVERIFY_EXCEPTION_THROWN(net::parseJsonReply(deep), net::JsonReplyError);
    QVERIFY(net::parseJsonReplyOrDiscarded(deep).is_discarded());

    // The deepest permitted reply must still parse whole, so the loop steps down through the
    // arrays to the number.
    const nlohmann::json ok = net::parseJsonReply(nested(net::kMaxJsonDepth, "7"));
    const nlohmann::json *inner = &ok;
    for (int i = 0; i < net::kMaxJsonDepth; ++i)
        inner = &inner->at(0);
    QCOMPARE(inner->get<int>(), 7);
}

void TestBoundedJson::errorsAreOneKind()
{
    QVERIFY_EXCEPTION_THROWN(net::parseJsonReply(QByteArray("{nope")), net::JsonReplyError);
    QVERIFY_EXCEPTION_THROWN(net::parseJsonReply(QByteArray()), net::JsonReplyError);
    QVERIFY(net::parseJsonReplyOrDiscarded(QByteArray("[1,]")).is_discarded());
    // A literal null is a valid reply and must stay distinct from a discarded one.
    QCOMPARE(net::parseJsonReplyOrDiscarded(QByteArray("null")), nlohmann::json());
}

QTEST_GUILESS_MAIN(TestBoundedJson)
#include "tst_boundedjson.moc"
