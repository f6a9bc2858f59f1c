/*
 * Saves sheets with XlsxWriter::save and checks the files from two sides: pyxlsx::dump has Python
 * read them, and XlsxReader reads them back. The helpers at the top build sample sheets and bring
 * about failures, such as a limit on file sizes or a small disk that is full. Tests of failed
 * saves over an existing target record what is there, let a save fail, compare, and save again
 * once the cause is gone. Limits, mounts and folder locks are scope objects, so a test that
 * returns early from a failed check still undoes them. The code relies on POSIX calls, and the
 * disk test needs root.
 */
#include "xlsx/XlsxReader.h"
#include "xlsx/XlsxWriter.h"

#include "PythonXlsx.h"
#include "support/LockedFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

using namespace xlsx;

namespace {

// The order fixes the columns: the first entry goes to A1, the sixth to F1.
const QStringList kHeaders = {QStringLiteral("키워드"),       QStringLiteral("PC조회수"),
                              QStringLiteral("모바일조회수"), QStringLiteral("합계"),
                              QStringLiteral("문서수"),       QStringLiteral("비율")};

// A result workbook as a collection run lays it out, with one row completed by a volumes run.
Sheet resultSheet(const QStringList &keywords)
{
    Sheet s;
    for (int c = 1; c <= kHeaders.size(); ++c)
        s.setText(1, c, kHeaders.at(c - 1));
    const double widths[] = {20, 10, 13, 10, 10, 10, 10, 10, 10};
    // Nine columns get a width and a centred first row, but there are six headers. G1 to I1
    // therefore carry an alignment without a value, which the openpyxl test looks for.
    for (int c = 1; c <= 9; ++c) {
        s.setColumnWidth(c, widths[c - 1]);
        s.centre(1, c);
    }
    for (int i = 0; i < keywords.size(); ++i) {
        // Keywords start in row 2, below the header, so index i lands in row i + 2. Column A keeps
        // the default alignment, while B to F are centred even while they are empty.
        s.setText(i + 2, 1, keywords.at(i));
        for (int c = 2; c <= 6; ++c)
            s.centre(i + 2, c);
    }
    return s;
}

QByteArray bytesOf(const QString &path)
{
    // An unreadable file gives an empty array, so comparing it with the bytes of a saved workbook
    // fails.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList listing(const QString &dir)
{
    // Hidden and system entries are included so that a leftover temporary file with a dot name is
    // noticed. Sorting by name makes two listings comparable.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                               QDir::Name);
}

// Limits the size of files this process may write, for one scope.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
        // write fail with an error that the writer can report.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the
        // soft one again without special rights. The limit holds for the whole process, not just
        // for the workbook.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit goes back first and the signal handler second, so there is no moment at which
        // the low limit meets the default action.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// A small ext2 file system (which cannot reserve space) on a loop device, mounted for one scope.
// Needs root and the e2fsprogs tools; reason() says why it is not there otherwise.
class LoopMountedExt2
{
public:
    // Works through the steps and stops at the first that fails, leaving a reason and m_mounted
    // false. Callers must ask mounted() before they use path(), which may be empty or a plain
    // folder otherwise.
    explicit LoopMountedExt2(int kib)
    {
        if (::geteuid() != 0) {
            m_reason = QStringLiteral("mounting needs root");
            return;
        }
        // With folders given, findExecutable searches just these and not PATH, which often lacks
        // the sbin folders.
        const QString mkfs = QStandardPaths::findExecutable(
            QStringLiteral("mkfs.ext2"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        if (mkfs.isEmpty() || !m_dir.isValid()) {
            m_reason = QStringLiteral("no mkfs.ext2");
            return;
        }
        const QString image = m_dir.filePath(QStringLiteral("disk.img"));
        m_mountPoint = m_dir.filePath(QStringLiteral("mnt"));
        QFile file(image);
        // The image gets its full size before it is formatted: 2048 KiB make 2,097,152 bytes. The
        // cast comes before the multiplication so that it is done in 64 bits.
        if (!QDir().mkdir(m_mountPoint) || !file.open(QIODevice::WriteOnly) ||
            !file.resize(qint64(kib) * 1024)) {
            m_reason = QStringLiteral("cannot make the image");
            return;
        }
        file.close();
        // -F makes mkfs accept a regular file in place of a block device. If formatting fails, the
        // mount is not attempted, and m_output holds the words of the command that failed.
        if (!run(mkfs, {QStringLiteral("-q"), QStringLiteral("-F"), image}) ||
            !run(QStringLiteral("mount"),
                 {QStringLiteral("-o"), QStringLiteral("loop"), image, m_mountPoint})) {
            m_reason = QStringLiteral("cannot mount an ext2 image here: ") + m_output;
            return;
        }
        m_mounted = true;
    }

    ~LoopMountedExt2()
    {
        // If the normal unmount fails, for instance because a file is still open, -l detaches the
        // mount anyway. This must happen before m_dir is destroyed, which follows this body,
        // because m_dir removes the folder that holds the mount point and the image.
        if (m_mounted && !run(QStringLiteral("umount"), {m_mountPoint}))
            run(QStringLiteral("umount"), {QStringLiteral("-l"), m_mountPoint});
    }

    bool mounted() const { return m_mounted; }
    QString reason() const { return m_reason; }
    QString path() const { return m_mountPoint; }

private:
    // Returns true only when the program started, ended within 30 seconds without crashing and
    // gave exit code 0. The output is kept either way, with error output merged in, so that a
    // failure can be explained.
    bool run(const QString &program, const QStringList &args)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, args);
        const bool done = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
                          process.exitCode() == 0;
        m_output = QString::fromLocal8Bit(process.readAll()).trimmed();
        return done;
    }

    QTemporaryDir m_dir;
    QString m_mountPoint;
    QString m_reason;
    QString m_output;
    bool m_mounted = false;
};

// Writes into a new file at path until the disk is full.
void fillDisk(const QString &path)
{
    QFile filler(path);
    // Unbuffered, so that a full disk shows in the result of write itself and not in a later
    // flush.
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray chunk(4096, 'f');
    // Stops at the first short write. The bound of 1,048,576 chunks of 4 KiB, 4 GiB in total, ends
    // the loop on a disk that does not fill up.
    for (int i = 0; i < 1 << 20 && filler.write(chunk) == chunk.size(); ++i) {
    }
    // One more write must fall short too; this tells a full disk from a loop that ran into its
    // bound. A failed QVERIFY here marks the test as failed but returns only from this helper.
    QVERIFY(filler.write(chunk) < chunk.size());
}

Sheet keywordSheet(int keywords)
{
    Sheet s = resultSheet({});
    // The keywords fill rows 2 to keywords + 1, so keywordSheet(2000) has 2001 as its last row.
    for (int r = 2; r < keywords + 2; ++r)
        s.setText(r, 1, QStringLiteral("키워드 %1").arg(r));
    return s;
}

} // namespace

class TestXlsxWriter : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void resultWorkbookAsOpenpyxlReadsIt()
    {
        Sheet s =
            resultSheet({QStringLiteral("맛집 추천"), QStringLiteral("0123"), QStringLiteral("캠핑의자")});
        // Row 2 is a completed row: counts and ratio as numbers, the document count as text. Row 3
        // gets a text in the ratio column, and row 4 stays a bare keyword.
        s.setNumber(2, 2, 120);
        s.setNumber(2, 3, 450);
        s.setNumber(2, 4, 570);
        s.setText(2, 5, QStringLiteral("12345"));
        s.setNumber(2, 6, 21.658);
        s.setText(3, 6, QStringLiteral("INF."));
        const QString path = m_dir.filePath(QStringLiteral("result.xlsx"));
        QString error;
        QVERIFY2(XlsxWriter::save(s, path, &error), qPrintable(error));

        const QJsonObject book = pyxlsx::dump(path);
        QVERIFY(!book.isEmpty());
        // The header and three keywords make four rows.
        QCOMPARE(book.value(QStringLiteral("max_row")).toInt(), 4);
        const QJsonObject cells = book.value(QStringLiteral("cells")).toObject();
        // A cell missing from the dump gives an empty object here, and its fields are then
        // undefined, not null.
        auto cell = [&](const char *ref) { return cells.value(QLatin1String(ref)).toObject(); };
        auto centred = [&](const char *ref) {
            return cell(ref).value(QStringLiteral("horizontal")).toString() == QLatin1String("center") &&
                   cell(ref).value(QStringLiteral("vertical")).toString() == QLatin1String("center");
        };

        const char *header[] = {"A1", "B1", "C1", "D1", "E1", "F1"};
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(cell(header[i]).value(QStringLiteral("value")).toString(), kHeaders.at(i));
            QCOMPARE(cell(header[i]).value(QStringLiteral("type")).toString(), QStringLiteral("s"));
            QVERIFY2(centred(header[i]), header[i]);
        }
        for (const char *ref : {"G1", "H1", "I1"}) {
            // isNull() is false for an undefined field, so this also demands that the cell is in
            // the dump: an empty cell with an alignment has to be written.
            QVERIFY2(cell(ref).value(QStringLiteral("value")).isNull(), ref);
            QVERIFY2(centred(ref), ref);
        }
        // Keywords: text even when digits, default alignment.
        QCOMPARE(cell("A3").value(QStringLiteral("value")).toString(), QStringLiteral("0123"));
        // The type matters as much as the value: stored as a number, "0123" would come back as
        // 123.
        QCOMPARE(cell("A3").value(QStringLiteral("type")).toString(), QStringLiteral("s"));
        for (const char *ref : {"A2", "A3", "A4"}) {
            QVERIFY2(cell(ref).value(QStringLiteral("horizontal")).isNull(), ref);
            QVERIFY2(cell(ref).value(QStringLiteral("vertical")).isNull(), ref);
        }
        // Numbers are numbers, the document count stays text.
        QCOMPARE(cell("B2").value(QStringLiteral("value")).toDouble(), 120.0);
        QCOMPARE(cell("B2").value(QStringLiteral("type")).toString(), QStringLiteral("n"));
        QCOMPARE(cell("D2").value(QStringLiteral("value")).toDouble(), 570.0);
        QCOMPARE(cell("E2").value(QStringLiteral("value")).toString(), QStringLiteral("12345"));
        // Text made of digits has to arrive as text; the writer must go by the cell's kind and not
        // by what the content looks like.
        QCOMPARE(cell("E2").value(QStringLiteral("type")).toString(), QStringLiteral("s"));
        QCOMPARE(cell("F2").value(QStringLiteral("value")).toDouble(), 21.658);
        QCOMPARE(cell("F2").value(QStringLiteral("type")).toString(), QStringLiteral("n"));
        QCOMPARE(cell("F3").value(QStringLiteral("value")).toString(), QStringLiteral("INF."));
        for (const char *ref : {"B2", "F2", "B3", "C3", "D3", "E3", "F3", "B4", "F4"})
            QVERIFY2(centred(ref), ref);
        QVERIFY(cell("B4").value(QStringLiteral("value")).isNull());

        const QJsonObject widths = book.value(QStringLiteral("widths")).toObject();
        const double expected[] = {20, 10, 13, 10, 10, 10, 10, 10, 10};
        for (int c = 1; c <= 9; ++c)
            QCOMPARE(widths.value(columnLetters(c)).toDouble(), expected[c - 1]);
        // No widths beyond the nine that were set, so the writer adds none of its own.
        QCOMPARE(widths.size(), 9);
    }

    void widthsAreStoredAsGiven_data()
    {
        QTest::addColumn<double>("width");
        // These reach from narrow to wide and include a fraction, so a writer that rounded or
        // padded the widths would be noticed. All of them have an exact binary form.
        for (double w : {1.0, 10.0, 13.0, 20.0, 20.7109375, 100.0, 255.0})
            QTest::newRow(qPrintable(QString::number(w))) << w;
    }
    void widthsAreStoredAsGiven()
    {
        QFETCH(double, width);
        Sheet s;
        s.setText(1, 1, QStringLiteral("x"));
        // Column B has no cells: a width must be saved even for a column without content.
        s.setColumnWidth(2, width);
        const QString path = m_dir.filePath(QStringLiteral("width.xlsx"));
        QVERIFY(XlsxWriter::save(s, path));
        QCOMPARE(pyxlsx::dump(path)
                     .value(QStringLiteral("widths"))
                     .toObject()
                     .value(QStringLiteral("B"))
                     .toDouble(),
                 width);
        // The optionals are compared exactly, whereas QCOMPARE on two doubles allows a tiny
        // difference, so this is the stricter of the two checks.
        QCOMPARE(XlsxReader::readActiveSheet(path).columnWidth(2), std::optional<double>(width));
    }

    // Runs of widths are written as runs: the whole sheet's width is one entry of the file.
    void widthRunsRoundTrip()
    {
        Sheet s;
        s.setText(1, 1, QStringLiteral("x"));
        s.setColumnWidths(1, kMaxColumns, 9);
        // The second call cuts the first run, which leaves 9 for columns 1 and 2, 20 for 3 to 5,
        // and 9 from 6 to the last column.
        s.setColumnWidths(3, 5, 20);
        const QString path = m_dir.filePath(QStringLiteral("runs.xlsx"));
        QVERIFY(XlsxWriter::save(s, path));
        QCOMPARE(XlsxReader::readActiveSheet(path).columnWidths(), s.columnWidths());
        const QJsonObject widths = pyxlsx::dump(path).value(QStringLiteral("widths")).toObject();
        // The dump lists widths per column, so the runs appear here as 16,384 entries. The three
        // columns checked next, B, E and XFD, come from a different run each.
        QCOMPARE(widths.size(), kMaxColumns);
        QCOMPARE(widths.value(QStringLiteral("B")).toDouble(), 9.0);
        QCOMPARE(widths.value(QStringLiteral("E")).toDouble(), 20.0);
        QCOMPARE(widths.value(QStringLiteral("XFD")).toDouble(), 9.0);
    }

    // Date cells are written as day counts in a date format: they read back as the same dates,
    // here and in openpyxl.
    void datesRoundTrip()
    {
        Sheet dates;
        dates.setName(QStringLiteral("날짜"));
        // In order: 2024-03-01, the same day at 13:45:45 (0.5734375 of 86,400 seconds is 49,545),
        // the bare time 06:00:00, and day 60, Excel's 1900-02-29.
        const double serials[] = {45352, 45352.5734375, 0.25, 60};
        for (int r = 1; r <= 4; ++r) {
            Cell c;
            c.kind = CellKind::Date;
            c.number = serials[r - 1];
            // dateText returns an optional, and taking its value like this requires a number that
            // has a date text, as these four do.
            c.text = *dateText(c.number);
            dates.setCell(r, 1, c);
        }
        // Gives one date cell an alignment as well, so its style has to combine the date format
        // with centring.
        dates.centre(1, 1);
        const QString path = m_dir.filePath(QStringLiteral("dates.xlsx"));
        QVERIFY(XlsxWriter::save(dates, path));
        QCOMPARE(XlsxReader::readActiveSheet(path), dates);
        const QJsonObject cells = pyxlsx::dump(path).value(QStringLiteral("cells")).toObject();
        const auto valueOf = [&](const char *ref) {
            return cells.value(QLatin1String(ref)).toObject().value(QStringLiteral("value")).toString();
        };
        // openpyxl returns a date with a time of midnight, hence the zeros. A4 is not compared
        // here, since Python's dates have no 1900-02-29.
        QCOMPARE(valueOf("A1"), QStringLiteral("2024-03-01 00:00:00"));
        QCOMPARE(valueOf("A2"), QStringLiteral("2024-03-01 13:45:45"));
        QCOMPARE(valueOf("A3"), QStringLiteral("06:00:00"));
    }

    void roundTripThroughTheReader()
    {
        // "a_x0041_b" is meant literally. Written as it stands, it would be decoded to "aAb" on
        // reading, so the writer has to escape the underscore.
        Sheet s =
            resultSheet({QStringLiteral("맛집"), QStringLiteral("a_x0041_b"), QStringLiteral("tab\there")});
        s.setName(QStringLiteral("결과"));
        s.setNumber(2, 2, 0.062);
        s.setNumber(2, 3, -1e20);
        s.setBoolean(2, 4, false);
        s.setText(2, 5, QStringLiteral("Error"));
        // The formula is passed without its "=", together with a cell that holds the saved result.
        // The lambda is called on the spot just to build that cell.
        s.setFormula(3, 2, QStringLiteral("A1&\"x\""), [] {
            Cell c;
            c.kind = CellKind::Text;
            c.text = QStringLiteral("키워드x");
            return c;
        }());
        // Row 5 has no values, only alignments, so these cells survive the trip only if cells with
        // nothing but a style are written.
        s.setAlignment(5, 1, {HAlign::Left, VAlign::Top});
        s.setAlignment(5, 2, {HAlign::Right, VAlign::Bottom});
        s.setText(6, 3, QStringLiteral("줄\n바꿈"));
        // A raw carriage return would be read back as a line feed, so the writer must store it as
        // an escape.
        s.setText(7, 1, QStringLiteral("cr\rhere"));
        s.setAlignment(6, 3, {HAlign::General, VAlign::Center});
        const QString path = m_dir.filePath(QStringLiteral("roundtrip.xlsx"));
        QVERIFY(XlsxWriter::save(s, path));
        const Sheet back = XlsxReader::readActiveSheet(path);
        QCOMPARE(back.name(), s.name());
        QCOMPARE(back.lastRow(), s.lastRow());
        // Goes through the cells one by one first, so that a failure names the cell. The loop
        // covers what s contains; a surplus cell in back is left to the whole-sheet comparison
        // after it.
        for (const auto &[row, cells] : s.rows())
            for (const auto &[column, cell] : cells) {
                const Cell *b = back.cell(row, column);
                QVERIFY2(b, qPrintable(columnLetters(column) + QString::number(row)));
                QVERIFY2(*b == cell,
                         qPrintable(columnLetters(column) + QString::number(row) + ": " + b->text));
            }
        QVERIFY(back == s);

        const QJsonObject cells = pyxlsx::dump(path).value(QStringLiteral("cells")).toObject();
        QCOMPARE(cells.value(QStringLiteral("B3")).toObject().value(QStringLiteral("value")).toString(),
                 QStringLiteral("=A1&\"x\""));
        QCOMPARE(cells.value(QStringLiteral("D2")).toObject().value(QStringLiteral("type")).toString(),
                 QStringLiteral("b"));
        // A4 holds the third keyword, as the keywords start in row 2.
        QCOMPARE(cells.value(QStringLiteral("A4")).toObject().value(QStringLiteral("value")).toString(),
                 QStringLiteral("tab\there"));
        QCOMPARE(cells.value(QStringLiteral("C6")).toObject().value(QStringLiteral("value")).toString(),
                 QStringLiteral("줄\n바꿈"));
    }

    void canHoldText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("holds");
        QTest::newRow("korean") << QStringLiteral("캠핑 의자") << true;
        QTest::newRow("tab and line feed") << QStringLiteral("a\tb\nc") << true;
        // One emoji is two QChars, a surrogate pair. The check must accept the pair but refuse a
        // lone half, as in the last row of this table.
        QTest::newRow("emoji") << QString::fromUcs4(U"\U0001F600") << true;
        // kMaxTextLength itself still fits; one character more does not.
        QTest::newRow("longest") << QString(XlsxWriter::kMaxTextLength, QLatin1Char('x')) << true;
        QTest::newRow("one too long") << QString(XlsxWriter::kMaxTextLength + 1, QLatin1Char('x')) << false;
        QTest::newRow("40000") << QString(40000, QChar(0xAC00)) << false;
        // XML 1.0 allows no control characters below U+0020 except tab, line feed and carriage
        // return, so there is no plain way to store this one. U+FFFE is excluded as well.
        QTest::newRow("control U+0001") << QStringLiteral("a\u0001b") << false;
        QTest::newRow("U+FFFE") << QString(QChar(0xFFFE)) << false;
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + QLatin1Char('x') << false;
    }
    void canHoldText()
    {
        QFETCH(QString, text);
        QFETCH(bool, holds);
        QCOMPARE(XlsxWriter::canHoldText(text), holds);
    }

    void textsTheCellCannotHoldLeaveItEmpty()
    {
        Sheet s;
        s.setText(1, 1, QStringLiteral("a\u0001b"));
        s.setText(2, 1, QString(40000, QLatin1Char('y')));
        s.setText(3, 1, QStringLiteral("next"));
        s.setText(4, 2, QString(QChar(0xDC00)));
        s.centre(4, 2);
        const QString path = m_dir.filePath(QStringLiteral("unholdable.xlsx"));
        // Texts that do not fit do not make the save fail; their cells come out empty and the rest
        // of the sheet is written.
        QVERIFY(XlsxWriter::save(s, path));
        const Sheet back = XlsxReader::readActiveSheet(path);
        QVERIFY(!back.hasValue(1, 1));
        QVERIFY(!back.hasValue(2, 1));
        QCOMPARE(back.value(3, 1), QVariant(QStringLiteral("next")));
        QVERIFY(!back.hasValue(4, 2));
        // Only the text is dropped: the alignment of B4 stays, so the cell is still in the file.
        // Dereferencing the pointer relies on that.
        QCOMPARE(back.cell(4, 2)->alignment, Alignment::centred());
        const QJsonObject cells = pyxlsx::dump(path).value(QStringLiteral("cells")).toObject();
        QCOMPARE(cells.value(QStringLiteral("A3")).toObject().value(QStringLiteral("value")).toString(),
                 QStringLiteral("next"));
        // A1 and A2 have neither a text that fits nor an alignment, so they are left out
        // altogether, unlike B4.
        QVERIFY(!cells.contains(QStringLiteral("A1")));
        QVERIFY(!cells.contains(QStringLiteral("A2")));
        QVERIFY(cells.value(QStringLiteral("B4")).toObject().value(QStringLiteral("value")).isNull());
    }

    void invalidSheetNameFallsBackToTheDefault()
    {
        Sheet s;
        // Excel does not allow square brackets in sheet names, so the writer replaces the name
        // instead of failing the save.
        s.setName(QStringLiteral("bad[name]"));
        s.setText(1, 1, QStringLiteral("x"));
        const QString path = m_dir.filePath(QStringLiteral("name.xlsx"));
        QVERIFY(XlsxWriter::save(s, path));
        QCOMPARE(XlsxReader::readActiveSheet(path).name(), QStringLiteral("Sheet1"));
    }

    // A failed save leaves the earlier file (or folder) at the target as it was and nothing else
    // in the folder; the next attempt builds a new workbook and succeeds.
    void failedSaveKeepsTheEarlierFile()
    {
        // A folder of its own, so that the listings contain nothing from the other tests.
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("kw.xlsx"));
        const Sheet first = resultSheet({QStringLiteral("맛집")});
        QVERIFY(XlsxWriter::save(first, target));
        const QByteArray earlier = bytesOf(target);
        const QStringList files = listing(dir.path());

        Sheet bigger = resultSheet({QStringLiteral("맛집"), QStringLiteral("카페")});
        // Overwrites the two keywords and goes on to row 1999, which makes the workbook larger
        // than the 4,096 bytes allowed below. The failure depends on this size.
        for (int r = 2; r < 2000; ++r)
            bigger.setText(r, 1, QStringLiteral("키워드 %1").arg(r));
        QString error;
        {
            FileSizeLimit limit(4096); // the disk "fills up" while the workbook is written
            QVERIFY(!XlsxWriter::save(bigger, target, &error));
        }
        QVERIFY(!error.isEmpty());
        QCOMPARE(bytesOf(target), earlier);
        // The same listing as before means that no temporary file was left behind. The comparison
        // after the successful save checks the same for that path.
        QCOMPARE(listing(dir.path()), files);

        QVERIFY2(XlsxWriter::save(bigger, target, &error), qPrintable(error));
        QCOMPARE(XlsxReader::readActiveSheet(target).lastRow(), 1999);
        QCOMPARE(listing(dir.path()), files);
    }

    void failedSaveOverAFolder()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("result.xlsx"));
        QVERIFY(QDir().mkdir(target));
        // With a file inside, the folder at the target cannot simply be replaced, and a save that
        // cleared it out would be noticed.
        QFile marker(target + QStringLiteral("/inside.txt"));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
        const QStringList files = listing(dir.path());
        const Sheet s = resultSheet({QStringLiteral("맛집")});

        QString error;
        QVERIFY(!XlsxWriter::save(s, target, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(QFileInfo(target).isDir());
        QCOMPARE(listing(target), QStringList{QStringLiteral("inside.txt")});
        QCOMPARE(listing(dir.path()), files);

        // The cause goes away (the retry loop's alert removes it), the next attempt succeeds.
        QVERIFY(QDir(target).removeRecursively());
        QVERIFY2(XlsxWriter::save(s, target, &error), qPrintable(error));
        QCOMPARE(XlsxReader::readActiveSheet(target).value(2, 1), QVariant(QStringLiteral("맛집")));
        QCOMPARE(listing(dir.path()), QStringList{QStringLiteral("result.xlsx")});
    }

    // A folder that takes no new file, holding a workbook that may be written (the temporary
    // file beside it cannot be made): the workbook is rewritten in place, grown and cut back to
    // the new length, and nothing else appears in the folder. Without a file to rewrite the save
    // fails as before.
    void lockedFolderRewritesTheFileInPlace()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("kw.xlsx"));
        QVERIFY(XlsxWriter::save(resultSheet({QStringLiteral("맛집")}), target));
        const QStringList files = listing(dir.path());

        // Declared after dir, so the lock is released before the temporary folder is removed,
        // which needs the right to delete entries.
        testsupport::LockedFolder lock(dir.path());
        if (!lock.locked())
            QSKIP("this file system cannot refuse new files to this user");

        Sheet bigger = resultSheet({QStringLiteral("맛집"), QStringLiteral("카페")});
        for (int r = 2; r < 500; ++r)
            bigger.setText(r, 1, QStringLiteral("키워드 %1").arg(r));
        QString error;
        QVERIFY2(XlsxWriter::save(bigger, target, &error), qPrintable(error));
        QCOMPARE(XlsxReader::readActiveSheet(target).lastRow(), 499);
        QCOMPARE(listing(dir.path()), files);

        // Now a much smaller workbook over a big one. A zip archive is found through the record at
        // its end, so old bytes left behind the new data would spoil the file; it has to be cut to
        // the new length.
        QVERIFY2(XlsxWriter::save(resultSheet({QStringLiteral("카페")}), target, &error), qPrintable(error));
        const Sheet back = XlsxReader::readActiveSheet(target);
        QCOMPARE(back.lastRow(), 2);
        QCOMPARE(back.value(2, 1), QVariant(QStringLiteral("카페")));
        QCOMPARE(listing(dir.path()), files);

        // With no file to rewrite and no new file allowed, there is nothing to write into, so this
        // save has to fail with a message.
        const QString missing = dir.filePath(QStringLiteral("new.xlsx"));
        QVERIFY(!XlsxWriter::save(resultSheet({}), missing, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(listing(dir.path()), files);
    }

    // The in-place rewrite on a real file system that cannot reserve space, full: the bigger
    // workbook does not fit, the one on disk stays whole, and the error is the disk's own. Once
    // there is room the same save succeeds.
    void fullDiskWithoutReservationKeepsTheWorkbook()
    {
        LoopMountedExt2 disk(2048);
        if (!disk.mounted())
            QSKIP(qPrintable(disk.reason()));
        // The workbook gets a subfolder because this folder is locked later. The filler goes
        // outside it, where it can still be deleted while the lock holds.
        const QString folder = disk.path() + QStringLiteral("/out");
        QVERIFY(QDir().mkdir(folder));
        const QString target = folder + QStringLiteral("/kw.xlsx");
        QString error;
        QVERIFY2(XlsxWriter::save(keywordSheet(2000), target, &error), qPrintable(error));
        const QByteArray earlier = bytesOf(target);
        // The order matters: the first workbook must be saved while there is room, and the disk
        // must be full before the larger save is tried.
        fillDisk(disk.path() + QStringLiteral("/filler"));

        // The lock rules out a temporary file beside the workbook and so forces the rewrite in
        // place. Being declared after disk, it is released before the unmount.
        testsupport::LockedFolder lock(folder);
        if (!lock.locked())
            QSKIP("this file system cannot refuse new files to this user");
        // Three times as many keywords need more blocks than the existing file has, and none are
        // free. The shortage has to be noticed before the old content is overwritten, as the next
        // checks demand.
        QVERIFY(!XlsxWriter::save(keywordSheet(6000), target, &error));
        // Looks for the system's own text for ENOSPC, so a general message about a failed save
        // would not be enough.
        QVERIFY2(error.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))), qPrintable(error));
        QCOMPARE(bytesOf(target), earlier);
        QCOMPARE(XlsxReader::readActiveSheet(target).lastRow(), 2001);

        QVERIFY(QFile::remove(disk.path() + QStringLiteral("/filler")));
        // The lock still holds, so this success is again a rewrite in place, now with room to
        // grow. The header row and 6,000 keywords end at row 6001.
        QVERIFY2(XlsxWriter::save(keywordSheet(6000), target, &error), qPrintable(error));
        QCOMPARE(XlsxReader::readActiveSheet(target).lastRow(), 6001);
        QCOMPARE(listing(folder), QStringList{QStringLiteral("kw.xlsx")});
    }

    void failedSaveIntoAMissingFolder()
    {
        const QString target = m_dir.filePath(QStringLiteral("no/such/folder/result.xlsx"));
        QString error;
        QVERIFY(!XlsxWriter::save(resultSheet({}), target, &error));
        QVERIFY(!error.isEmpty());
        // Checks the topmost missing folder: a failed save must not leave even a part of the path
        // behind.
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("no"))));
    }
};

QTEST_GUILESS_MAIN(TestXlsxWriter)
#include "tst_xlsxwriter.moc"
