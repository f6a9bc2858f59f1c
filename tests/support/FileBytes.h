#pragma once

// Whole-file reads and writes for test fixtures.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtTest>

namespace testsupport {

// The file's bytes, or "<unreadable>" (which no fixture holds) when it cannot be read.
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Makes the file hold exactly `bytes`; a failure fails the calling test function.
inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

} // namespace testsupport
