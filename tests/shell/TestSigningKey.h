/*
 * Runs openssl as a child process for each step and passes the key, data and signature through
 * files in one temporary folder, which is removed with the object. A failed step throws, so a
 * constructed object has its key pair.
 */
#pragma once

// An Ed25519 key pair made by the openssl tool at test time, to sign test installers.

#include "support/ProcessGuard.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <stdexcept>

class TestSigningKey
{
public:
    TestSigningKey()
    {
        if (!m_dir.isValid())
            throw std::runtime_error("no temporary folder for the signing key");
        run({"genpkey", "-algorithm", "ed25519", "-out", path("key.pem")});
        run({"pkey", "-in", path("key.pem"), "-pubout", "-outform", "DER", "-out", path("pub.der")});
        const QByteArray der = read(path("pub.der"));
        // The DER form is 44 bytes: a 12-byte header, then the 32 key bytes. Taking the last 32
        // drops the header.
        m_publicKeyBase64 = QString::fromLatin1(der.right(32).toBase64());
    }

    // Base64 of the raw 32-byte public key, the form the program's settings hold.
    QString publicKeyBase64() const { return m_publicKeyBase64; }

    // The raw 64-byte signature of data.
    QByteArray sign(const QByteArray &data) const
    {
        // Calls on one object share data.bin and sig.bin, so they must not overlap.
        QFile in(path("data.bin"));
        if (!in.open(QIODevice::WriteOnly) || in.write(data) != data.size())
            throw std::runtime_error("cannot write data to sign");
        // Closing flushes the buffered bytes, so openssl reads the whole message.
        in.close();
        run({"pkeyutl", "-sign", "-inkey", path("key.pem"), "-rawin", "-in", path("data.bin"), "-out",
             path("sig.bin")});
        return read(path("sig.bin"));
    }

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    static QByteArray read(const QString &file)
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + file.toStdString());
        return f.readAll();
    }

    static void run(const QStringList &args)
    {
        testsupport::ChildProcess p;
        p.start(QStringLiteral("openssl"), args);
        // waitForFinished is also false when openssl could not be started. The exit code means
        // something only after a normal exit, so that is tested first.
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            throw std::runtime_error("openssl failed: " + args.join(' ').toStdString() + ": " +
                                     p.readAllStandardError().toStdString());
    }

    QTemporaryDir m_dir;
    QString m_publicKeyBase64;
};
