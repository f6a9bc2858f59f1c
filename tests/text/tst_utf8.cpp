/*
 * Checks UTF-8 decoding and line splitting against results written out by hand. Validity check and
 * strict decoder run over the same table, so they must agree on each row. Dropping a byte order
 * mark is tested as a step of its own on raw bytes, apart from decoding. The lossy decoder is held
 * against the strict one on good input and against spelled-out replacement characters on bad
 * input. Qt Test calls a slot ending in _data first and then runs the slot of the same name once
 * per row.
 */
#include "text/Utf8.h"

#include <QtTest>

class TestUtf8 : public QObject
{
    Q_OBJECT

private slots:
    void strictDecode_data();
    void strictDecode();
    void bomIsSeparateStep();
    void lossyDecode();
    void splitLines_data();
    void splitLines();
};

void TestUtf8::strictDecode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("decoded");

    QTest::newRow("empty") << QByteArray() << true << QString();
    QTest::newRow("ascii") << QByteArray("abc") << true << QStringLiteral("abc");
    QTest::newRow("hangul") << QByteArray("\xEA\xB5\xAC\xEA\xB8\x80") << true << QString::fromUtf8("구글");
    // One code point beyond U+FFFF takes four bytes here and two QChars, a surrogate pair, in the
    // decoded string.
    QTest::newRow("emoji") << QByteArray("\xF0\x9F\x98\x80") << true << QString::fromUcs4(U"\U0001F600", 1);
    // The length 3 is needed: without it QByteArray would stop at the NUL and the row would test
    // only "a".
    QTest::newRow("nul kept") << QByteArray("a\0b", 3) << true
                              << QString(QStringLiteral("a") + QChar(0) + "b");
    // F4 8F BF BF is the last valid sequence; F4 90 80 80 further down is the next value,
    // 0x110000, and must fail.
    QTest::newRow("max code point") << QByteArray("\xF4\x8F\xBF\xBF") << true
                                    << QString::fromUcs4(U"\U0010FFFF", 1);
    QTest::newRow("stray continuation") << QByteArray("a\x80") << false << QString();
    // E9 announces a three-byte sequence, but the input ends right after it.
    QTest::newRow("latin-1 byte") << QByteArray("caf\xE9") << false << QString();
    QTest::newRow("truncated at end") << QByteArray("\xEA\xB5") << false << QString();
    // The literal is in two parts because a hex escape takes in every hex digit that follows, and
    // "a" is one.
    QTest::newRow("truncated in middle") << QByteArray("\xEA\xB5"
                                                       "a")
                                         << false << QString();
    // C0 AF carries the bits of 0x2F, "/", in two bytes instead of one. The next two rows spell
    // the same slash in three and four bytes; only the shortest form is valid.
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << false << QString();
    QTest::newRow("overlong three bytes") << QByteArray("\xE0\x80\xAF") << false << QString();
    QTest::newRow("overlong four bytes") << QByteArray("\xF0\x80\x80\xAF") << false << QString();
    // ED A0 80 works out to U+D800, half of a surrogate pair, which UTF-8 may not encode.
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false << QString();
    QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false << QString();
    QTest::newRow("F5 lead") << QByteArray("\xF5\x80\x80\x80") << false << QString();
    QTest::newRow("FF byte") << QByteArray("\xFF") << false << QString();
}

void TestUtf8::strictDecode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QFETCH(QString, decoded);
    QCOMPARE(text::isValidUtf8(bytes), valid);
    const auto result = text::decodeUtf8Strict(bytes);
    // Empty input must give an optional that holds an empty string; an empty optional means
    // invalid bytes only.
    QCOMPARE(result.has_value(), valid);
    if (valid)
        QCOMPARE(*result, decoded);
}

void TestUtf8::bomIsSeparateStep()
{
    const QByteArray withBom("\xEF\xBB\xBF"
                             "key");
    // Decoding alone keeps the mark as U+FEFF ...
    const auto kept = text::decodeUtf8Strict(withBom);
    QVERIFY(kept.has_value());
    // The three bytes of the mark become one QChar, so with "key" the size is 1 + 3 = 4.
    QCOMPARE(kept->size(), 4);
    QCOMPARE(kept->at(0), QChar(0xFEFF));
    // ... stripping removes exactly one leading mark and nothing else.
    QCOMPARE(text::stripUtf8Bom(withBom), QByteArray("key"));
    QCOMPARE(text::stripUtf8Bom(QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                                           "k")),
             QByteArray("\xEF\xBB\xBF"
                        "k"));
    QCOMPARE(text::stripUtf8Bom(QByteArray("k\xEF\xBB\xBF")), QByteArray("k\xEF\xBB\xBF"));
    // Two of the three mark bytes are not a mark, so they stay.
    QCOMPARE(text::stripUtf8Bom(QByteArray("\xEF\xBB")), QByteArray("\xEF\xBB"));
}

void TestUtf8::lossyDecode()
{
    // Well-formed input: the same as the strict decode, NUL and BOM included.
    const QByteArray good("\xEF\xBB\xBF"
                          "a\0\xEA\xB5\xAC",
                          8);
    // The strict result is dereferenced unchecked, so this input must stay valid UTF-8.
    QCOMPARE(text::decodeUtf8Lossy(good), *text::decodeUtf8Strict(good));
    QCOMPARE(text::decodeUtf8Lossy(good).size(), 4);
    // Each byte that starts no sequence becomes one U+FFFD; decoding goes on.
    const QString fffd(QChar(0xFFFD));
    QCOMPARE(text::decodeUtf8Lossy(QByteArray("a\x80"
                                              "b")),
             "a" + fffd + "b");
    // A cut-off sequence gives one replacement per byte, not one for the whole: two here, three
    // for the surrogate below.
    QCOMPARE(text::decodeUtf8Lossy(QByteArray("\xEA\xB5")), fffd + fffd);
    QCOMPARE(text::decodeUtf8Lossy(QByteArray("\xED\xA0\x80"
                                              "x")),
             fffd + fffd + fffd + "x");
}

void TestUtf8::splitLines_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("lines");

    // No text means no lines, while a lone line end means one empty line. A line end closes a line
    // and does not open another, so "a" and "a\n" give the same list.
    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("one line no end") << QStringLiteral("a") << QStringList{"a"};
    QTest::newRow("one line with end") << QStringLiteral("a\n") << QStringList{"a"};
    QTest::newRow("only a line end") << QStringLiteral("\n") << QStringList{""};
    QTest::newRow("LF") << QStringLiteral("a\nb\nc") << QStringList{"a", "b", "c"};
    QTest::newRow("CRLF") << QStringLiteral("a\r\nb\r\nc\r\n") << QStringList{"a", "b", "c"};
    QTest::newRow("CR alone") << QStringLiteral("a\rb\rc") << QStringList{"a", "b", "c"};
    QTest::newRow("mixed") << QStringLiteral("a\r\nb\nc\rd") << QStringList{"a", "b", "c", "d"};
    QTest::newRow("blank lines keep position")
        << QStringLiteral("\n\nx\r\n\r\ny") << QStringList{"", "", "x", "", "y"};
    // Only CR followed directly by LF counts as one end; in any other pair each character ends a
    // line, leaving an empty one between.
    QTest::newRow("CR CR is two ends") << QStringLiteral("a\r\rb") << QStringList{"a", "", "b"};
    QTest::newRow("LF CR is two ends") << QStringLiteral("a\n\rb") << QStringList{"a", "", "b"};
    QTest::newRow("other separators are not line ends") << QString::fromUtf8("a\u2028b\u0085c\x0B"
                                                                             "d\x0C"
                                                                             "e")
                                                        << QStringList{QString::fromUtf8("a\u2028b\u0085c\x0B"
                                                                                         "d\x0C"
                                                                                         "e")};
    QTest::newRow("blanks kept") << QStringLiteral(" a \n\tb\t") << QStringList{" a ", "\tb\t"};
}

void TestUtf8::splitLines()
{
    QFETCH(QString, input);
    QFETCH(QStringList, lines);
    QCOMPARE(text::splitLines(input), lines);
}

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestUtf8)
#include "tst_utf8.moc"
