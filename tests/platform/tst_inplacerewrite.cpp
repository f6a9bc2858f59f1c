// Rewriting a file in place: the old content stays until the new one is sure to fit, and comes back
// whenever a step fails.
#include "platform/InPlaceRewrite.h"

#include "support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <unistd.h>

using platform::InPlaceIo;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Content that differs at every offset from other content of another seed.
QByteArray content(int size, char seed)
{
    // Every byte is overwritten below, so the zero fill only sets the length. Size 0 gives an
    // empty array, which the "from empty" rows need.
    QByteArray bytes(size, '\0');
    // Seeds 1 and 2 give neighbouring remainders, never equal ones: offset 8 holds 249 and 250,
    // offset 9 holds 280 % 251 = 29 and then 30. A single byte of the wrong content therefore
    // shows up in a comparison.
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + seed) % 251);
    return bytes;
}

// The text the system gives for an error number in the current locale. The tests look for it
// inside the reported reason, so the surrounding wording may change freely.
QString errorText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Reserving answers as a file system without support for it does: -1 with errno set to EOPNOTSUPP.
// The other operations keep their defaults.
InPlaceIo unsupportedReserve()
{
    InPlaceIo io;
    io.reserve = [](int, qint64) {
        errno = EOPNOTSUPP;
        return -1;
    };
    return io;
}

// The first write that reaches the offset `from` stops there, and the next one fails with `code`:
// as a disk that fills up or fails at that point. Later writes succeed.
void failWritesAt(InPlaceIo &io, qint64 from, int code)
{
    // The flag sits behind a shared pointer because copying the lambda copies its captures: copies
    // of `io` still share one flag, and the failure happens once in total.
    auto fired = std::make_shared<bool>(false);
    io.write = [from, code, fired](int fd, const char *data, qint64 size, qint64 offset) -> qint64 {
        // Writes that do not cover `from` go through unchanged, and so does everything after the
        // failure. That leaves the code under test able to write the old bytes back.
        if (*fired || from < offset || from >= offset + size)
            return ::pwrite(fd, data, size_t(size), off_t(offset));
        // A short write up to `from`. With `from` 60000, a write of 138716 bytes at 48548 stores
        // 11452 bytes and returns that count; a following write at 60000 is the one that fails.
        if (offset < from)
            return ::pwrite(fd, data, size_t(from - offset), off_t(offset));
        *fired = true;
        errno = code;
        return -1;
    };
}

} // namespace

// The tests that rewrite an existing workbook make their own temporary folder, so a row starts
// without leftovers of the one before. The shared m_dir serves only nothingToRewrite().
class TestInPlaceRewrite : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void rewritesToTheNewContent_data()
    {
        QTest::addColumn<int>("oldSize");
        QTest::addColumn<int>("newSize");
        QTest::addColumn<bool>("canReserve");
        // Four size changes, run with and without reservation, give eight rows. The suffix keeps
        // the row names distinct.
        for (bool canReserve : {true, false}) {
            const char *how = canReserve ? "" : ", no reservation";
            QTest::addRow("grows%s", how) << 48548 << 187264 << canReserve;
            QTest::addRow("shrinks%s", how) << 187264 << 48548 << canReserve;
            QTest::addRow("same length%s", how) << 4096 << 4096 << canReserve;
            QTest::addRow("from empty%s", how) << 0 << 5000 << canReserve;
        }
    }

    void rewritesToTheNewContent()
    {
        QFETCH(int, oldSize);
        QFETCH(int, newSize);
        QFETCH(bool, canReserve);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kw.xlsx"));
        writeFile(path, content(oldSize, 1));
        const QByteArray fresh = content(newSize, 2);
        QString why;
        // A default InPlaceIo leaves the real system calls in place; the other one only takes
        // reservation away. On failure the reason is printed with the row.
        QVERIFY2(platform::rewriteInPlace(path, fresh, &why, canReserve ? InPlaceIo() : unsupportedReserve()),
                 qPrintable(why));
        // The whole file is compared, so a tail of old bytes left after shrinking from 187264 to
        // 48548 would fail here too.
        QCOMPARE(readFile(path), fresh);
        // Hidden entries are listed as well, so a backup or temporary file left beside the
        // workbook would be noticed.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("kw.xlsx")});
    }

    // Each step that can fail, failing: the file keeps its old content and length, and the reason
    // is the system's own error.
    void failureKeepsTheOldContent_data()
    {
        QTest::addColumn<int>("oldSize");
        QTest::addColumn<int>("newSize");
        QTest::addColumn<int>("reserveError"); // 0: reserves; EOPNOTSUPP: cannot; other: fails
        QTest::addColumn<qint64>("failFrom");  // where writing fails; -1: nowhere
        QTest::addColumn<int>("writeError");
        QTest::addColumn<int>("expectedError");

        // For the two reservation rows failFrom is -1, which selects the counting writer in the
        // test instead of the failing one.
        QTest::newRow("reservation: disk full") << 48548 << 187264 << ENOSPC << qint64(-1) << 0 << ENOSPC;
        QTest::newRow("reservation: quota") << 48548 << 187264 << EDQUOT << qint64(-1) << 0 << EDQUOT;
        QTest::newRow("no reservation, disk full while growing")
            << 48548 << 187264 << EOPNOTSUPP << qint64(60000) << ENOSPC << ENOSPC;
        // Offset 48548 is the first byte past the old content, so growth fails before one new byte
        // is stored there.
        QTest::newRow("no reservation, disk full right at the old end")
            << 48548 << 187264 << EOPNOTSUPP << qint64(48548) << ENOSPC << ENOSPC;
        QTest::newRow("reserved, then the disk fails while growing")
            << 48548 << 187264 << 0 << qint64(100000) << EIO << EIO;
        // Offset 1000 lies inside the old content. Any new bytes already written below it must be
        // replaced by the old ones again.
        QTest::newRow("reserved, the start fails") << 48548 << 187264 << 0 << qint64(1000) << EIO << EIO;
        QTest::newRow("no reservation, the start fails")
            << 48548 << 187264 << EOPNOTSUPP << qint64(1000) << EIO << EIO;
        // The new content is shorter here, so nothing has to grow. The old length of 187264 must
        // survive together with the bytes.
        QTest::newRow("shrinking, the start fails") << 187264 << 48548 << 0 << qint64(30000) << EIO << EIO;
    }

    void failureKeepsTheOldContent()
    {
        QFETCH(int, oldSize);
        QFETCH(int, newSize);
        QFETCH(int, reserveError);
        QFETCH(qint64, failFrom);
        QFETCH(int, writeError);
        QFETCH(int, expectedError);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kw.xlsx"));
        const QByteArray old = content(oldSize, 1);
        writeFile(path, old);

        InPlaceIo io;
        // Captured by reference in the counting writer below; it lives in the same scope as `io`
        // and so outlasts the call.
        int writes = 0;
        // With 0 the default reservation stays and really runs, on the file system of the
        // temporary folder.
        if (reserveError != 0)
            io.reserve = [reserveError](int, qint64) {
                errno = reserveError;
                return -1;
            };
        if (failFrom >= 0) {
            failWritesAt(io, failFrom, writeError);
        } else {
            io.write = [&writes](int fd, const char *data, qint64 size, qint64 offset) -> qint64 {
                ++writes;
                return ::pwrite(fd, data, size_t(size), off_t(offset));
            };
        }
        QString why;
        QVERIFY(!platform::rewriteInPlace(path, content(newSize, 2), &why, io));
        QVERIFY2(why.contains(errorText(expectedError)), qPrintable(why));
        QCOMPARE(readFile(path), old);
        // Only the counting writer fills `writes`, so the count means something only when no write
        // failure was asked for.
        if (failFrom < 0)
            QCOMPARE(writes, 0); // a failed reservation comes before any write
    }

    // A real limit on the file size, just above the old length, in a child process: the file system
    // refuses to grow the file. Without a reservation this used to overwrite the start and cut the
    // workbook off at the limit.
    void fileSizeLimitInAChild_data()
    {
        QTest::addColumn<QString>("reserve");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<bool>("fits");
        // The limit is 48548 + 512 = 49060 bytes: the old content fits, the new 187264 bytes do
        // not.
        QTest::newRow("no reservation, limit above the old size")
            << "unsupported" << qint64(48548 + 512) << false;
        QTest::newRow("reserved, limit above the old size") << "real" << qint64(48548 + 512) << false;
        // 1 << 20 is 1048576 bytes, well above the new size, so the same path must succeed when
        // the limit is not reached.
        QTest::newRow("no reservation, room enough") << "unsupported" << qint64(1 << 20) << true;
    }

    void fileSizeLimitInAChild()
    {
        QFETCH(QString, reserve);
        QFETCH(qint64, limit);
        QFETCH(bool, fits);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kw.xlsx"));
        const QByteArray old = content(48548, 1);
        writeFile(path, old);
        const QByteArray fresh = content(187264, 2);
        const QString source = dir.filePath(QStringLiteral("new.bin"));
        writeFile(source, fresh);

        QProcess probe;
        // INPLACE_PROBE is a string literal supplied by the build. The new content travels in a
        // file, since the child shares no memory with the test.
        probe.start(QStringLiteral(INPLACE_PROBE), {path, source, QString::number(limit), reserve});
        QVERIFY(probe.waitForFinished(60000));
        // Growing past a file size limit raises SIGXFSZ, which ends a process by default. A child
        // killed that way would show up here as a crash instead of a reported error.
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        const QString why = QString::fromLocal8Bit(probe.readAllStandardOutput());
        if (fits) {
            QVERIFY2(probe.exitCode() == 0, qPrintable(why));
            QCOMPARE(readFile(path), fresh);
        } else {
            // Exactly 1 is expected, so another failure status of the child is not taken for a
            // refused rewrite.
            QCOMPARE(probe.exitCode(), 1);
            QVERIFY2(why.contains(errorText(EFBIG)), qPrintable(why));
            QCOMPARE(readFile(path), old);
        }
    }

    void nothingToRewrite()
    {
        QString why;
        // A missing file is an error, and the attempt must not create it.
        QVERIFY(!platform::rewriteInPlace(m_dir.filePath(QStringLiteral("missing.xlsx")), "x", &why));
        QVERIFY2(why.contains(errorText(ENOENT)), qPrintable(why));
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("missing.xlsx"))));

        const QString folder = m_dir.filePath(QStringLiteral("folder.xlsx"));
        QVERIFY(QDir().mkdir(folder));
        // A folder cannot be rewritten either. Only some reason is required here, not a particular
        // system error.
        QVERIFY(!platform::rewriteInPlace(folder, "x", &why));
        QVERIFY(!why.isEmpty());
        QVERIFY(QFileInfo(folder).isDir());
    }
};

// A QCoreApplication is enough, no display is needed. The moc output is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestInPlaceRewrite)
#include "tst_inplacerewrite.moc"
