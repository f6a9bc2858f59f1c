/*
 * Pins down how KeyFileCredentials turns the bytes of a key file into five values by line
 * position, and when it throws KeyFileError instead. Tables of byte strings go through
 * fromBytes(), and the size table also through read(), which has to agree with it on files written
 * to a temporary folder. The strict UTF-8 decoder is tested on its own as well. The remaining
 * tests cover what needs a disk: long files, missing paths, folders and permissions.
 */
#include "keyfile/KeyFileCredentials.h"
#include "text/TextRules.h"
#include "text/Utf8.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using keyfile::KeyFileCredentials;
using keyfile::KeyFileError;

Q_DECLARE_METATYPE(KeyFileCredentials)

namespace {

// The argument order is the line order of the file, so a value that lands on the wrong line shows
// up in the wrong field.
KeyFileCredentials creds(const QString &a, const QString &b, const QString &c, const QString &d,
                         const QString &e)
{
    KeyFileCredentials k;
    k.CUSTOMER_ID = a;
    k.AccessLicense = b;
    k.SECRET_KEY = c;
    k.client_id = d;
    k.client_secret = e;
    return k;
}

// Comparing one string makes a failed QCOMPARE print all five values with their borders. The arg()
// call with several arguments fills all places at once, so a % inside a value is not taken for a
// place.
QString describe(const KeyFileCredentials &k)
{
    return QStringLiteral("[%1|%2|%3|%4|%5]")
        .arg(k.CUSTOMER_ID, k.AccessLicense, k.SECRET_KEY, k.client_id, k.client_secret);
}

} // namespace

class TestKeyFileCredentials : public QObject
{
    Q_OBJECT

private slots:
    void readingRule_data();
    void readingRule();
    void invalidUtf8Fails_data();
    void invalidUtf8Fails();
    void strictDecoder_data();
    void strictDecoder();
    void sizeBound_data();
    void sizeBound();
    void readsFromDisk();
    void bigFileWithFewLineEndsIsRefused();
    void unreadablePathsFail();
};

// The rule behind these rows: LF, CR and CR LF each end a line, the first five lines are decoded
// and trimmed, and missing lines give empty values.
void TestKeyFileCredentials::readingRule_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<KeyFileCredentials>("expected");

    const KeyFileCredentials five = creds("1234", "lic", "sec", "cid", "csec");
    QTest::newRow("LF") << QByteArray("1234\nlic\nsec\ncid\ncsec\n") << five;
    QTest::newRow("LF, last line without end") << QByteArray("1234\nlic\nsec\ncid\ncsec") << five;
    QTest::newRow("BOM + CR LF + blanks and tabs around values")
        << QByteArray("\xEF\xBB\xBF  1234 \r\n\tlic\t\r\n sec\r\ncid  \r\n csec \r\n") << five;
    QTest::newRow("CR alone") << QByteArray("1234\rlic\rsec\rcid\rcsec\r") << five;
    QTest::newRow("mixed line ends") << QByteArray("1234\r\nlic\rsec\ncid\r\ncsec") << five;
    QTest::newRow("CR CR is two line ends") << QByteArray("1234\r\rsec") << creds("1234", "", "sec", "", "");
    QTest::newRow("lines after the fifth are ignored")
        << QByteArray("1234\nlic\nsec\ncid\ncsec\njunk\nmore junk\n") << five;
    QTest::newRow("invalid bytes after the fifth line are never read")
        << QByteArray("1234\nlic\nsec\ncid\ncsec\n\xE9t\xE9\n\xFF") << five;
    QTest::newRow("three lines") << QByteArray("1234\nlic\nsec\n") << creds("1234", "lic", "sec", "", "");
    QTest::newRow("empty file") << QByteArray() << creds("", "", "", "", "");
    // A blank line still takes up its position; the values below it do not move up.
    QTest::newRow("blank first line keeps positions")
        << QByteArray("   \nlic\nsec\ncid\ncsec\n") << creds("", "lic", "sec", "cid", "csec");
    // The second mark becomes U+FEFF in the value, since trimming does not remove it.
    QTest::newRow("only the first BOM is skipped")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx\n") << creds(QString(QChar(0xFEFF)) + "x", "", "", "", "");
    QTest::newRow("no-break space, ideographic space, NEL and line separator trimmed")
        << QByteArray("\xC2\xA0"
                      "1234\xE3\x80\x80\n\xC2\x85lic\xE2\x80\xA8\n")
        << creds("1234", "lic", "", "", "");
    // U+200B stays on both sides of the value, in contrast to the spaces in the row above.
    QTest::newRow("zero-width space is not white space")
        << QByteArray("\xE2\x80\x8B"
                      "1234\xE2\x80\x8B\n")
        << creds(QString(QChar(0x200B)) + "1234" + QChar(0x200B), "", "", "", "");
    QTest::newRow("inner blanks stay") << QByteArray(" a b \n") << creds("a b", "", "", "", "");
    QTest::newRow("Korean values") << QByteArray("\xEA\xB3\xA0\xEA\xB0\x9D\n")
                                   << creds("고객", "", "", "", "");
}

void TestKeyFileCredentials::readingRule()
{
    QFETCH(QByteArray, bytes);
    QFETCH(KeyFileCredentials, expected);
    const KeyFileCredentials got = KeyFileCredentials::fromBytes(bytes);
    QCOMPARE(describe(got), describe(expected));
}

void TestKeyFileCredentials::invalidUtf8Fails_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("Latin-1 byte in line 2") << QByteArray("1234\ncaf\xE9\nsec\ncid\ncsec\n");
    // The fifth line is still decoded in full, so a bad byte just before its end counts; one after
    // that end does not.
    QTest::newRow("invalid byte in line 5") << QByteArray("1234\nlic\nsec\ncid\ncsec\xFF\n");
    // EA announces three bytes, but the line ends after two.
    QTest::newRow("cut-off sequence before line end") << QByteArray("1234\n\xEA\xB3\nsec\n");
    // C0 AF spells "/" in two bytes; UTF-8 allows only the shortest form.
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF\n");
    // ED A0 80 would be U+D800, which is reserved for UTF-16 and is not a character.
    QTest::newRow("UTF-16 surrogate") << QByteArray("\xED\xA0\x80\n");
    // The length is given because the data contains NUL bytes, at the first of which a plain
    // literal would be cut off.
    QTest::newRow("UTF-16 file with BOM") << QByteArray("\xFF\xFE"
                                                        "1\x00\n\x00",
                                                        6);
}

void TestKeyFileCredentials::invalidUtf8Fails()
{
    QFETCH(QByteArray, bytes);
    QVERIFY_EXCEPTION_THROWN(KeyFileCredentials::fromBytes(bytes), KeyFileError);
}

void TestKeyFileCredentials::strictDecoder_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::newRow("ASCII") << QByteArray("abc") << true;
    QTest::newRow("Hangul") << QByteArray("\xEA\xB5\xAC\xEA\xB8\x80") << true;
    QTest::newRow("4-byte emoji") << QByteArray("\xF0\x9F\x98\x80") << true;
    // The highest code point there is; the next row is one above it, U+110000.
    QTest::newRow("U+10FFFF") << QByteArray("\xF4\x8F\xBF\xBF") << true;
    QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
    QTest::newRow("overlong 3-byte") << QByteArray("\xE0\x80\xAF") << false;
    QTest::newRow("overlong 4-byte") << QByteArray("\xF0\x80\x80\xAF") << false;
    QTest::newRow("lone continuation") << QByteArray("\x80") << false;
    QTest::newRow("cut-off at the end") << QByteArray("a\xF0\x9F\x98") << false;
    // C1 BF would be U+007F in two bytes, although it fits into one.
    QTest::newRow("C0 lead byte") << QByteArray("\xC1\xBF") << false;
    QTest::newRow("NUL is valid") << QByteArray("a\0b", 3) << true;
}

void TestKeyFileCredentials::strictDecoder()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    // The variable shares its name with the namespace, which works because a name before :: is
    // looked up among namespaces and types only.
    const std::optional<QString> text = text::decodeUtf8Strict(bytes);
    QCOMPARE(text.has_value(), valid);
    // Encoding the text again has to give the same bytes, which shows that nothing was replaced or
    // dropped, a NUL included.
    if (valid)
        QCOMPARE(text->toUtf8(), bytes);
}

// The bound covers everything up to and including the fifth line end, or the whole input if there
// are fewer. With max - 5 letters and five LFs the total is max and passes; one more letter makes
// max + 1 and fails.
void TestKeyFileCredentials::sizeBound_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("accepted");
    const int max = KeyFileCredentials::maxReadBytes;
    const QByteArray fiveEnds("\n\n\n\n\n");
    QTest::newRow("five lines ending exactly at the bound") << QByteArray(max - 5, 'a') + fiveEnds << true;
    QTest::newRow("fifth line end one byte past the bound") << QByteArray(max - 4, 'a') + fiveEnds << false;
    // Five CR LF pairs take ten bytes after max - 5 letters, so the fifth CR is byte max + 4.
    QTest::newRow("CR of the fifth CR LF at the bound, its LF past it")
        << QByteArray(max - 5, 'a') + "\r\n\r\n\r\n\r\n\r\n"
        << false;
    // The fifth CR is byte max and already ends the line; the LF at max + 1 belongs to the same
    // line end but is not counted.
    QTest::newRow("fifth CR at the bound, LF past it") << QByteArray(max - 5, 'a') + "\n\n\n\n\r\n" << true;
    QTest::newRow("no line end, exactly the bound") << QByteArray(max, 'a') << true;
    QTest::newRow("no line end, one byte more") << QByteArray(max + 1, 'a') << false;
    // Three bytes of mark and max - 2 letters make max + 1.
    QTest::newRow("the byte-order mark counts") << "\xEF\xBB\xBF" + QByteArray(max - 2, 'a') << false;
    QTest::newRow("four line ends, then far past the bound")
        << "1\n2\n3\n4\n" + QByteArray(4 * max, 'a') << false;
    // Neither the size nor the invalid bytes matter here, because the fifth line end is byte 10.
    QTest::newRow("anything after the fifth line end is free")
        << "1\n2\n3\n4\n5\n" + QByteArray(4 * max, '\xFF') << true;
}

void TestKeyFileCredentials::sizeBound()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, accepted);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("key.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing flushes the buffered bytes; read() opens the same path below.
    file.close();
    // The reading rule and the file reader draw the line at the same place.
    for (const bool fromDisk : {false, true}) {
        try {
            const KeyFileCredentials got =
                fromDisk ? KeyFileCredentials::read(path) : KeyFileCredentials::fromBytes(bytes);
            // Reaching this line means nothing was thrown, which is right for accepted rows alone.
            // The message names the reader that disagreed.
            QVERIFY2(accepted, fromDisk ? "read" : "fromBytes");
            QVERIFY(!got.CUSTOMER_ID.isEmpty());
        } catch (const KeyFileError &error) {
            QVERIFY2(!accepted, error.what());
            // The reason has to be the size, not some other failure that raises the same exception
            // type.
            QVERIFY(QByteArray(error.what()).contains("too large"));
        }
    }
}

void TestKeyFileCredentials::readsFromDisk()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("키.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Far more than one read block of junk after the fifth line, with invalid bytes in it.
    QByteArray junk(300 * 1024, '\xFF');
    // The junk is all 0xFF, so the read succeeds only if nothing after the fifth line end is
    // decoded. The literal is split to keep "1234" out of the \xBF escape.
    file.write("\xEF\xBB\xBF"
               "1234\r\nlic\r\nsec\r\ncid\r\ncsec\r\n" +
               junk);
    file.close();
    QCOMPARE(describe(KeyFileCredentials::read(path)), describe(creds("1234", "lic", "sec", "cid", "csec")));
}

// Two line ends and then 16 MiB without another: the reader has to give up although the fifth line
// end never comes.
void TestKeyFileCredentials::bigFileWithFewLineEndsIsRefused()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("big.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray block(1024 * 1024, 'k');
    file.write("1234\nlic\n");
    for (int i = 0; i < 16; ++i)
        QCOMPARE(file.write(block), qint64(block.size()));
    file.close();
    QVERIFY_EXCEPTION_THROWN(KeyFileCredentials::read(path), KeyFileError);
}

// A missing file, a folder and an empty path all have to raise KeyFileError and not pass for an
// empty key file, which is valid.
void TestKeyFileCredentials::unreadablePathsFail()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY_EXCEPTION_THROWN(KeyFileCredentials::read(dir.filePath("missing.txt")), KeyFileError);
    QVERIFY_EXCEPTION_THROWN(KeyFileCredentials::read(dir.path()), KeyFileError);
    QVERIFY_EXCEPTION_THROWN(KeyFileCredentials::read(QString()), KeyFileError);
    // Root may read a file whatever its permission bits say, so this part would fail there.
    if (::geteuid() != 0) {
        const QString locked = dir.filePath("locked.txt");
        QFile file(locked);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("a\n");
        file.close();
        QVERIFY(QFile::setPermissions(locked, QFileDevice::WriteOwner));
        QVERIFY_EXCEPTION_THROWN(KeyFileCredentials::read(locked), KeyFileError);
    }
}

// No widgets are involved, so the test runs without a display.
QTEST_GUILESS_MAIN(TestKeyFileCredentials)
#include "tst_keyfilecredentials.moc"
