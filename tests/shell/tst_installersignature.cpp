/*
 * Checks that shell::verifyInstallerSignature accepts an installer's bytes only with a matching
 * signature and public key. It reports success by returning and refusal by throwing
 * shell::InstallerAuthenticityError, so the accepting slot passes when nothing is thrown. The keys
 * and the content are made once in initTestCase and shared by the slots; the rejecting rows each
 * spoil one input and keep the other two good.
 */
#include "shell/InstallerSignature.h"

#include "TestSigningKey.h"

#include <QtTest>

class TestInstallerSignature : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void acceptsGoodSignature_data();
    void acceptsGoodSignature();
    void rejects_data();
    void rejects();

private:
    std::unique_ptr<TestSigningKey> m_key;
    std::unique_ptr<TestSigningKey> m_otherKey;
    QByteArray m_content;
};

void TestInstallerSignature::initTestCase()
{
    // Qt Test runs this before the data functions, which already use the keys and the content.
    m_key = std::make_unique<TestSigningKey>();
    m_otherKey = std::make_unique<TestSigningKey>();
    m_content = QByteArray("#!/bin/sh\necho installer\n").repeated(500);
}

void TestInstallerSignature::acceptsGoodSignature_data()
{
    QTest::addColumn<bool>("base64");
    QTest::newRow("raw") << false;
    QTest::newRow("base64 with line end") << true;
}

void TestInstallerSignature::acceptsGoodSignature()
{
    QFETCH(bool, base64);
    QByteArray signature = m_key->sign(m_content);
    QCOMPARE(signature.size(), 64);
    // The 64 raw bytes become 88 base64 characters and a line feed; both forms must be accepted.
    if (base64)
        signature = signature.toBase64() + "\n";
    shell::verifyInstallerSignature(m_content, signature, m_key->publicKeyBase64());
}

void TestInstallerSignature::rejects_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<QString>("publicKey");

    const QByteArray good = m_key->sign(m_content);
    QByteArray flipped = m_content;
    // Byte 100 starts the fifth copy of the 25-byte script, so '#' (0x23) becomes '"' (0x22). The
    // write detaches the copy and leaves m_content as it was.
    flipped[100] = char(flipped[100] ^ 0x01);

    QTest::newRow("one flipped byte in the installer") << flipped << good << m_key->publicKeyBase64();
    QTest::newRow("signature of other bytes")
        << m_content << m_key->sign("other bytes") << m_key->publicKeyBase64();
    QTest::newRow("signature by another key")
        << m_content << m_otherKey->sign(m_content) << m_key->publicKeyBase64();
    QTest::newRow("signature cut short") << m_content << good.left(63) << m_key->publicKeyBase64();
    QTest::newRow("empty signature (missing)") << m_content << QByteArray() << m_key->publicKeyBase64();
    // The signature is good for this content, so the missing key alone must cause the refusal.
    QTest::newRow("no public key configured") << m_content << good << QString();
    QTest::newRow("malformed public key") << m_content << good << QStringLiteral("not*base64");
    QTest::newRow("empty installer") << QByteArray() << good << m_key->publicKeyBase64();
}

void TestInstallerSignature::rejects()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, signature);
    QFETCH(QString, publicKey);
    QVERIFY_EXCEPTION_THROWN(shell::verifyInstallerSignature(content, signature, publicKey),
                             shell::InstallerAuthenticityError);
}

QTEST_APPLESS_MAIN(TestInstallerSignature)
#include "tst_installersignature.moc"
