/*
 * Pins down the exact bytes of three encoders: one for form values, one for whole queries and one
 * for paths. The form and path tests run over tables of input and expected output, and the query
 * test lists its cases directly. Form and path encoding differ in two characters: a blank becomes
 * + in a form but %20 in a path, and a slash is encoded in a form but kept in a path.
 */
#include "text/PercentEncoding.h"

#include <QtTest>

class TestPercentEncoding : public QObject
{
    Q_OBJECT

private slots:
    void form_data();
    void form();
    void query();
    void path_data();
    void path();
};

void TestPercentEncoding::form_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QByteArray>("encoded");

    QTest::newRow("empty") << QString() << QByteArray();
    // Each syllable is three UTF-8 bytes, hence three escapes; hex digits are upper case.
    QTest::newRow("keyword with blank")
        << QString::fromUtf8("강남 맛집") << QByteArray("%EA%B0%95%EB%82%A8+%EB%A7%9B%EC%A7%91");
    // A literal plus must become %2B, or it would be decoded as a blank.
    QTest::newRow("reserved characters") << "a&b=c/d+e" << QByteArray("a%26b%3Dc%2Fd%2Be");
    QTest::newRow("blanks at the ends") << QString::fromUtf8(" 맛집 ") << QByteArray("+%EB%A7%9B%EC%A7%91+");
    QTest::newRow("unreserved kept") << "AZaz09-._~" << QByteArray("AZaz09-._~");
    QTest::newRow("others encoded")
        << "!*'();:@$,?#[]%\"<>\\^`{|}"
        << QByteArray("%21%2A%27%28%29%3B%3A%40%24%2C%3F%23%5B%5D%25%22%3C%3E%5C%5E%60%7B%7C%7D");
    QTest::newRow("controls") << "\t\n\r" << QByteArray("%09%0A%0D");
    QTest::newRow("no-break space is not a blank") << QString(QChar(0xA0)) << QByteArray("%C2%A0");
    // The surrogate pair must be joined into one code point first, giving four bytes.
    QTest::newRow("emoji") << QString::fromUtf8("\xF0\x9F\x98\x80") << QByteArray("%F0%9F%98%80");
}

void TestPercentEncoding::form()
{
    QFETCH(QString, input);
    QFETCH(QByteArray, encoded);
    QCOMPARE(text::formEncode(input), encoded);
}

void TestPercentEncoding::query()
{
    const QList<QPair<QString, QString>> pairs = {
        {"ssc", "tab.blog.all"}, {"sm", "tab_jum"}, {"query", QString::fromUtf8("강남 맛집")}};
    QCOMPARE(text::formEncodeQuery(pairs),
             QByteArray("ssc=tab.blog.all&sm=tab_jum&query=%EA%B0%95%EB%82%A8+%EB%A7%9B%EC%A7%91"));
    // An empty value keeps its equals sign.
    QCOMPARE(text::formEncodeQuery({{"ssc", "tab.blog.all"}, {"query", ""}}),
             QByteArray("ssc=tab.blog.all&query="));
    QCOMPARE(text::formEncodeQuery({{"a b", "c=d"}}), QByteArray("a+b=c%3Dd"));
    QCOMPARE(text::formEncodeQuery({}), QByteArray());
}

void TestPercentEncoding::path_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QByteArray>("encoded");

    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("hangul") << QString::fromUtf8("구글") << QByteArray("%EA%B5%AC%EA%B8%80");
    QTest::newRow("blank is %20") << "a b" << QByteArray("a%20b");
    // A slash within a single segment would therefore split it in two.
    QTest::newRow("slash kept") << "a/b" << QByteArray("a/b");
    QTest::newRow("reserved encoded") << "+&=?#%" << QByteArray("%2B%26%3D%3F%23%25");
    QTest::newRow("unreserved kept") << "AZaz09-._~" << QByteArray("AZaz09-._~");
}

void TestPercentEncoding::path()
{
    QFETCH(QString, input);
    QFETCH(QByteArray, encoded);
    QCOMPARE(text::pathEncode(input), encoded);
}

QTEST_GUILESS_MAIN(TestPercentEncoding)
#include "tst_percentencoding.moc"
