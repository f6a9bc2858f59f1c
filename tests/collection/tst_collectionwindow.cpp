/*
 * Drives the main window through loading a keyword file, starting a collection, handing its result
 * over to a volumes run, and stopping either one. Each test gets a new work folder, a fake
 * autocomplete server and settings pointing at that server, while the fixture workbooks are built
 * once and copied from. Starting a collection opens modal dialogs that block the test, so a
 * timer-driven helper answers them from inside their event loops. The volumes run is replaced
 * through hooks by a thread that waits until it is told to stop. Worker reports are queued to the
 * GUI thread, so a test sees them only after it has let the event loop run.
 */
#include "CollectionTestSupport.h"
#include "collection/CollectionTexts.h"
#include "collection/VolumesWorkerHooks.h"
#include "shell/MyWindow.h"
#include "support/FakePlatform.h"
#include "support/FileDialogs.h"
#include "support/TempWorkDir.h"
#include "support/Waits.h"

#include <QCryptographicHash>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QSemaphore>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

using namespace testsupport;
namespace texts = collection::texts;

namespace {

// Answers the modal dialogs of a start as they appear: the save dialog with a file name typed into
// it (or a cancel for an empty name), a replace question with Yes, every other message box with OK.
class ModalDriver : public QObject
{
public:
    QString saveName;           // typed into the save dialog; empty cancels it
    QStringList dialogCaptions; // captions of the file dialogs seen
    QStringList answerErrors;   // why a dialog did not take the name (it is then cancelled)
    QList<QStringList> boxes;   // title and text of each message box answered with OK

    // Create this before calling the window method that opens the dialogs: that call returns only
    // once they are closed, and in the meantime the timer fires inside their nested event loops.
    ModalDriver()
    {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }

private:
    // Handles at most one dialog per tick, and each dialog once. A file dialog and the replace
    // question that follows it are different widgets, so they are answered on separate ticks.
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == m_handled)
            return;
        // Marked before it is answered, because the dialog may stay the active modal widget for
        // some ticks until the queued answer closes it; without the mark the next tick would
        // answer it again.
        m_handled = modal;
        if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            dialogCaptions.append(dialog->windowTitle());
            // Queued: accepting may open the replace question, whose loop must not run inside
            // this poll (the timer would not fire again until it returned).
            if (saveName.isEmpty()) {
                QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
                return;
            }
            // An empty return means the name was taken. The tests compare answerErrors with an
            // empty list, so a dialog that refused the name shows up as itself and not as a
            // puzzling cancel.
            const QString why = testsupport::answerFileDialog(dialog, saveName);
            if (!why.isEmpty())
                answerErrors.append(why);
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            // The Yes button is what tells the replace question from a plain notice. That question
            // is not added to boxes, so a test counting boxes sees only the notices.
            if (QAbstractButton *yes = box->button(QMessageBox::Yes)) {
                yes->click();
                return;
            }
            boxes.append({box->windowTitle(), box->text()});
            box->accept();
        }
    }
    QTimer m_timer;
    // A guarded pointer: it turns null when the dialog is deleted, so a later dialog that happens
    // to get the same address is not taken for one already answered.
    QPointer<QWidget> m_handled; // answered, waiting to close
};

// A volumes worker that reports its start, waits for the test, and reports its end.
class FakeVolumesWorker : public QThread
{
    Q_OBJECT
public:
    FakeVolumesWorker(const QString &file, const QString &key) : file(file), key(key) {}
    // Public so that a test can compare what the window passed to the worker factory with what it
    // should have passed.
    const QString file;
    const QString key;
    // Set on the test's thread and read in run() on the worker's, hence atomic.
    std::atomic<bool> stopHits{false};

signals:
    // The factory hook hands this object over as a plain QThread, so its receiver can reach these
    // signals only through the meta-object. Names and parameter types therefore have to match what
    // is looked up there, including the spelling of buttonAable.
    void nowWorking(QString type, bool onoff);
    void buttonDisable();
    void startMessage(QString message);
    void appendText(QString message);
    void buttonAable();

protected:
    // Sends three start reports, holds until stopHits is set, then sends three end reports. The
    // tests rely on the order: the start message is the last of the first group, and
    // nowWorking(false) is the last report of all.
    void run() override
    {
        emit nowWorking(QStringLiteral("naverhits"), true);
        emit buttonDisable();
        emit startMessage(QStringLiteral("조회수 수집을 시작합니다."));
        // There is no time limit, so a worker nobody stops runs on; cleanup() sets the flag for
        // those still listed. After the flag is set the loop ends within about 20 ms.
        while (!stopHits.load())
            QThread::msleep(20);
        emit appendText(QStringLiteral("volumes stopped"));
        emit buttonAable();
        emit nowWorking(QStringLiteral("naverhits"), false);
    }
};

// Splitting an empty string would give a list holding one empty string, so an empty log is
// returned as an empty list; tests can then compare it directly with QStringList().
QStringList logLines(MyWindow &w)
{
    const QString text = w.keyword_textBrowser->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

QStringList tableTexts(QTableWidget *table)
{
    QStringList rows;
    for (int r = 0; r < table->rowCount(); ++r)
        rows.append(table->item(r, 0) ? table->item(r, 0)->text() : QStringLiteral("<none>"));
    return rows;
}

// Compared before and after a load to prove that reading a keyword file leaves its bytes alone.
QByteArray hashOf(const QString &path)
{
    return QCryptographicHash::hash(ctest::readFile(path), QCryptographicHash::Sha256);
}

} // namespace

class tst_CollectionWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void keywordFiles_data();
    void keywordFiles();
    void reloadAfterHeaderClick();
    void startChecks_data();
    void startChecks();
    void fullRunHandsOver();
    void handOverChecks_data();
    void handOverChecks();
    void stopWithNothingRunning();
    void stopDuringSlowCollection();
    void stopDuringVolumesRun();

private:
    std::unique_ptr<MyWindow> makeWindow();
    void finishWorker(MyWindow &w);

    // Filled once by initTestCase() and then only read: tests copy a workbook into their own work
    // folder, so no test can spoil it for the next.
    QTemporaryDir m_books;
    std::unique_ptr<TempWorkDir> m_work;
    std::unique_ptr<ctest::FakeAutocomplete> m_fake;
    FakePlatform m_platform; // no browser
    net::Settings m_settings;
    // Borrowed pointers. A worker is deleted once it has finished and its events have been
    // handled, so a test that waits for that end must empty the list, or cleanup() would touch a
    // dead object.
    QList<FakeVolumesWorker *> m_volumes;
};

void tst_CollectionWindow::initTestCase()
{
    net::globalInit();
    QString why;
    // The script receives the target folder as its argument and writes the fixture workbooks
    // there. If it fails, its reason is printed and no test runs, since most data tables need
    // those files.
    QVERIFY2(ctest::runPython(
                 QString::fromUtf8(ctest::readFile(TESSARO_TEST_DATA "/collection/make_keyword_books.py")),
                 {m_books.path()}, nullptr, &why),
             qPrintable(why));
    // Installed once for all tests. The first hook creates the worker and records it, which is how
    // the tests notice that a volumes run began; the second asks it to stop. The cast there is
    // valid because each thread it gets was made by the first hook.
    collection::setVolumesWorkerHooks(
        {[this](const QString &file, const QString &key) -> QThread * {
             auto *w = new FakeVolumesWorker(file, key);
             m_volumes.append(w);
             return w;
         },
         [](QThread *t) { static_cast<FakeVolumesWorker *>(t)->stopHits = true; }});
}

void tst_CollectionWindow::init()
{
    m_work = std::make_unique<TempWorkDir>();
    m_fake = std::make_unique<ctest::FakeAutocomplete>();
    // The fake server has to exist already, because the settings are derived from it. This
    // assignment replaces the whole settings object, so the dictionary folder is set after it.
    m_settings = fakeSettings(m_fake->server());
    m_settings.mecabDictDir = QStringLiteral(TESSARO_BINARY_DIR "/mecab-ko-dic");
    m_volumes.clear();
    ctest::writeFile(m_work->filePath("key.txt"), "1234567\nlicense\nsecret\nclient-id\nclient-secret\n");
}

// Also runs after a test that failed halfway, when a volumes worker may still be waiting. Such a
// worker is told to stop and joined here, since destroying a running QThread aborts the program.
void tst_CollectionWindow::cleanup()
{
    for (FakeVolumesWorker *w : m_volumes) {
        w->stopHits = true;
        w->wait();
    }
    // Lets queued reports and deferred deletions run before the server and the work folder go
    // away.
    QTest::qWait(50);
    m_fake.reset();
    m_work.reset();
}

// The key file is set to the valid one written by init(). Tests that need a missing or unusable
// key file overwrite KEYfile on the returned window.
std::unique_ptr<MyWindow> tst_CollectionWindow::makeWindow()
{
    auto w = std::make_unique<MyWindow>(m_settings, m_platform);
    w->KEYfile = m_work->filePath("key.txt");
    return w;
}

// Waits up to two minutes for the collection thread. wait() blocks the GUI thread, so the worker's
// queued reports pile up meanwhile and reach the window only in the qWait() that follows. A worker
// already gone makes the pointer null and skips the wait.
void tst_CollectionWindow::finishWorker(MyWindow &w)
{
    if (QThread *t = w.work_autokeywords.data())
        QVERIFY(t->wait(120000));
    QTest::qWait(100); // deliver what it reported
}

// ---------------------------------------------------------------------------------------------
// The keyword table: one row per file. "prev" marks the state a failed load leaves in place.

void tst_CollectionWindow::keywordFiles_data()
{
    QTest::addColumn<QString>("name");
    // Empty bytes mean a fixture copy only for names ending in xlsx; for "e.txt" they really write
    // an empty file. The single byte "-" means that no file is written.
    QTest::addColumn<QByteArray>("bytes"); // empty: a workbook copied from the fixtures
    QTest::addColumn<QVariantList>("keywords");
    QTest::addColumn<QStringList>("rows"); // shown order; {"prev"}: unchanged
    QTest::addColumn<QString>("log");

    const QVariantList prevKw{QStringLiteral("이전")};
    const QStringList prev{"prev"};
    // The first two are wide blanks that trimming removes; the third has no width and must survive
    // it. In the row using them, the line made of ideo, "b" and nbsp becomes "b", while "c" + zw +
    // "d" + zw stays as it is.
    const QString nbsp = QString(QChar(0xA0)), ideo = QString(QChar(0x3000)), zw = QString(QChar(0x200B));

    // Shows the general pattern: the byte order mark and the blank line disappear, each line is
    // trimmed, the keywords keep the file's order, and the table shows them in descending order,
    // so the second line comes first.
    QTest::newRow("BOM and CR LF") << "a.txt"
                                   << QByteArray("\xEF\xBB\xBF") +
                                          QStringLiteral("맛집\r\n\r\n  카페 \r\n").toUtf8()
                                   << QVariantList{QStringLiteral("맛집"), QStringLiteral("카페")}
                                   << QStringList{QStringLiteral("카페"), QStringLiteral("맛집")}
                                   << texts::loadedMessage;
    QTest::newRow("CR only, wide blanks, zero-width kept")
        << "b.txt"
        << (QStringLiteral("a\r") + ideo + "b" + nbsp + "\r\t" + "c" + zw + "d" + zw + "\r").toUtf8()
        << QVariantList{"a", "b", "c" + zw + "d" + zw} << QStringList{"c" + zw + "d" + zw, "b", "a"}
        << texts::loadedMessage;
    QTest::newRow("CP949 bytes") << "c.txt" << QByteArray::fromHex("B8C0C1FD0A") << prevKw << prev
                                 << texts::encodingMessage;
    // EB opens a three-byte sequence and only one more byte follows. The whole load is refused,
    // including the readable "ab" before it.
    QTest::newRow("cut-off UTF-8") << "c2.txt" << QByteArray("ab\xEB\xA7") << prevKw << prev
                                   << texts::encodingMessage;
    // Unlike an undecodable file, this one was read: the keyword list becomes empty while the
    // table still shows the previous row.
    QTest::newRow("blank lines only")
        << "d.txt" << QByteArray(" \n\t\r\n") << QVariantList() << prev << texts::noKeywordMessage;
    QTest::newRow("empty file") << "e.txt" << QByteArray("") << QVariantList() << prev
                                << texts::noKeywordMessage;
    // In a text file the header is recognised after trimming and dropped. Finding a header alone
    // counts as a successful load, so the table is emptied too, unlike with a file of blank lines.
    QTest::newRow("header only, with blanks") << "f.txt" << QStringLiteral("  키워드  \n").toUtf8()
                                              << QVariantList() << QStringList() << texts::loadedMessage;
    // The header word is dropped only at the top of the file; further down it is an ordinary
    // keyword.
    QTest::newRow("header on line 3 kept")
        << "g.txt" << QStringLiteral("a\nb\n키워드\n").toUtf8()
        << QVariantList{"a", "b", QStringLiteral("키워드")} << QStringList{QStringLiteral("키워드"), "b", "a"}
        << texts::loadedMessage;
    QTest::newRow("duplicates kept") << "h.txt" << QByteArray("x\nx\n") << QVariantList{"x", "x"}
                                     << QStringList{"x", "x"} << texts::loadedMessage;
    QTest::newRow("upper-case TXT") << "KW.TXT" << QByteArray("x\n") << QVariantList{"x"} << QStringList{"x"}
                                    << texts::loadedMessage;
    QTest::newRow("name merely ending in txt")
        << "notestxt" << QByteArray("y\n") << QVariantList{"y"} << QStringList{"y"} << texts::loadedMessage;
    QTest::newRow("workbook with gaps")
        << "gaps.xlsx" << QByteArray() << QVariantList{QStringLiteral("맛집"), QStringLiteral("카페")}
        << QStringList{QStringLiteral("카페"), QStringLiteral("맛집")} << texts::loadedMessage;
    QTest::newRow("second sheet active")
        << "two_sheets.xlsx" << QByteArray() << QVariantList{QStringLiteral("둘째"), QStringLiteral("시트")}
        << QStringList{QStringLiteral("시트"), QStringLiteral("둘째")} << texts::loadedMessage;
    // The list is not empty here but holds one null value, which is why the expected value is a
    // list with a single QVariant().
    QTest::newRow("column A empty") << "empty_a.xlsx" << QByteArray() << QVariantList{QVariant()} << prev
                                    << texts::noKeywordMessage;
    QTest::newRow("workbook header only")
        << "header_only.xlsx" << QByteArray() << QVariantList() << QStringList() << texts::loadedMessage;
    // In a workbook the header cell is compared without trimming, the opposite of the text file
    // case above, so a leading blank turns it into a keyword that is kept untrimmed.
    QTest::newRow("header with a blank is a keyword")
        << "header_lead_blank.xlsx" << QByteArray()
        << QVariantList{QStringLiteral(" 키워드"), QStringLiteral("맛집")}
        << QStringList{QStringLiteral("맛집"), QStringLiteral(" 키워드")} << texts::loadedMessage;
    // Numbers stay doubles in the keyword list and a formula is kept as its source text. The table
    // shows 123.0 as "123" and puts the formula first, because "=" sorts above the digits.
    QTest::newRow("number and formula")
        << "numbers.xlsx" << QByteArray() << QVariantList{123.0, QStringLiteral("=A1&\"x\""), 1.5}
        << QStringList{"=A1&\"x\"", "123", "1.5"} << texts::loadedMessage;
    QTest::newRow("upper-case XLSX") << "GAPS.XLSX" << QByteArray()
                                     << QVariantList{QStringLiteral("맛집"), QStringLiteral("카페")}
                                     << QStringList{QStringLiteral("카페"), QStringLiteral("맛집")}
                                     << texts::loadedMessage;
    QTest::newRow("broken zip") << "broken.xlsx" << QByteArray() << prevKw << prev << texts::workbookMessage;
    QTest::newRow("too large") << "too_large.xlsx" << QByteArray() << prevKw << prev
                               << texts::workbookTooLarge;
    // The bytes are not empty, so they are written as given instead of copying a fixture: the
    // suffix passes and the content is what fails.
    QTest::newRow("text posing as workbook")
        << "fake.xlsx" << QByteArray("맛집\n") << prevKw << prev << texts::workbookMessage;
    QTest::newRow("missing workbook")
        << "missing.xlsx" << QByteArray("-") << prevKw << prev << texts::workbookMessage;
    QTest::newRow("other suffix") << "notes.doc" << QByteArray("x") << prevKw << prev
                                  << texts::fileTypeMessage;
    QTest::newRow("blanks only path") << "   " << QByteArray("-") << prevKw << prev << texts::fileTypeMessage;
}

void tst_CollectionWindow::keywordFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QVariantList, keywords);
    QFETCH(QStringList, rows);
    QFETCH(QString, log);

    auto w = makeWindow();
    // A good one-line file is loaded first so that a failing load has a state to leave in place.
    // The log is cleared afterwards, so the later comparison sees only the line from the load
    // under test.
    ctest::writeFile(m_work->filePath("prev.txt"), QStringLiteral("이전\n").toUtf8());
    w->filepath->setText(m_work->filePath("prev.txt"));
    w->loadkwdTablewidget();
    w->keyword_textBrowser->clear();

    // The name made of blanks is used as the path itself; joining it to the work folder would give
    // a different, non-blank path.
    QString path = name.trimmed().isEmpty() ? name : m_work->filePath(name);
    // The fixtures have lower-case names, so "GAPS.XLSX" is a copy of gaps.xlsx under an
    // upper-case name.
    if (bytes.isEmpty() && name.endsWith("xlsx", Qt::CaseInsensitive))
        ctest::writeFile(path, ctest::readFile(m_books.filePath(name.toLower())));
    else if (bytes != "-")
        ctest::writeFile(path, bytes);
    const QByteArray before = hashOf(path);

    w->filepath->setText(path);
    w->loadkwdTablewidget();

    QCOMPARE(w->keywords, keywords);
    if (keywords.size() == 1 && keywords.first().userType() == QMetaType::Double)
        QCOMPARE(w->keywords.first().userType(), int(QMetaType::Double));
    // The marker {"prev"} stands for the one row loaded from prev.txt.
    QCOMPARE(tableTexts(w->keywordList_tableWidget),
             rows == QStringList{"prev"} ? QStringList{QStringLiteral("이전")} : rows);
    QCOMPARE(logLines(*w), QStringList{log});
    QCOMPARE(hashOf(path), before);
    QTableWidget *t = w->keywordList_tableWidget;
    QCOMPARE(t->columnCount(), 1);
    QCOMPARE(t->horizontalHeaderItem(0)->text(), texts::tableHeader);
    QVERIFY(!t->verticalHeader()->isVisible());
    QVERIFY(t->horizontalHeader()->stretchLastSection());
    QCOMPARE(t->horizontalHeader()->styleSheet(),
             QStringLiteral("QHeaderView::section {background-color:#404040;color:#FFFFFF;}"));
    QVERIFY(t->isSortingEnabled());
    // Compared with an untouched item: the loader must not set an alignment of its own. An empty
    // table has no item to ask.
    if (t->rowCount() > 0)
        QCOMPARE(t->item(0, 0)->textAlignment(), QTableWidgetItem().textAlignment());
    QCOMPARE(w->filename, QString()); // the loader leaves the remembered choice alone
}

// After the user sorted by a header click, a smaller file replaces every row, each keyword once.
void tst_CollectionWindow::reloadAfterHeaderClick()
{
    auto w = makeWindow();
    // The header has to be laid out on screen for the click below to land on its section.
    w->show();
    ctest::writeFile(m_work->filePath("eight.txt"), "d\nb\na\nc\ne\nh\ng\nf\n");
    // Fewer rows than before, so leftovers would show. With sorting on, QTableWidget may move a
    // row as soon as its item is set, so filling by row index could overwrite or skip rows; the
    // exact list compared at the end catches that.
    ctest::writeFile(m_work->filePath("three.txt"), "z\ny\nx\n");
    w->filepath->setText(m_work->filePath("eight.txt"));
    w->loadkwdTablewidget();
    QCOMPARE(tableTexts(w->keywordList_tableWidget), (QStringList{"h", "g", "f", "e", "d", "c", "b", "a"}));
    QHeaderView *header = w->keywordList_tableWidget->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionPosition(0) + 5, 5));
    QCOMPARE(header->sortIndicatorSection(), 0);
    // Read back instead of assumed, since the direction after a click depends on the one before
    // it. The new file has to appear in whichever order the user now has.
    const Qt::SortOrder clicked = header->sortIndicatorOrder();
    w->filepath->setText(m_work->filePath("three.txt"));
    w->loadkwdTablewidget();
    const QStringList expected =
        clicked == Qt::AscendingOrder ? QStringList{"x", "y", "z"} : QStringList{"z", "y", "x"};
    QCOMPARE(tableTexts(w->keywordList_tableWidget), expected);
}

// ---------------------------------------------------------------------------------------------
// Start checks: file, whether the table loaded it first, key file, what the save dialog gets,
// the log lines, the message box, whether a worker started.

void tst_CollectionWindow::startChecks_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("key"); // "valid", "empty", "folder"
    QTest::addColumn<QString>("save");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("starts");

    // Text files with kw1 to kw15 and kw1 to kw16, one on each side of the limit.
    QByteArray fifteen, sixteen;
    for (int i = 1; i <= 15; ++i)
        fifteen += "kw" + QByteArray::number(i) + "\n";
    sixteen = fifteen + "kw16\n";
    const QStringList limit{texts::limit1, texts::limit2};
    const QStringList noKey{texts::noKeyFile1, texts::keyFileHowTo};

    QTest::newRow("15 keywords start") << "kw.txt" << fifteen << "valid"
                                       << "out.xlsx" << QStringList() << "" << true;
    QTest::newRow("16 keywords refused") << "kw.txt" << sixteen << "valid"
                                         << "out.xlsx" << limit << "" << false;
    // The limit counts the header line: 1 + 15 = 16 is refused, although the table shows only 15
    // keywords. The test body checks that row count as well.
    QTest::newRow("header counted") << "kw.txt" << QStringLiteral("키워드\n").toUtf8() + fifteen << "valid"
                                    << "out.xlsx" << limit << "" << false;
    QTest::newRow("workbook of 20 refused") << "twenty.xlsx" << QByteArray() << "valid"
                                            << "out.xlsx" << limit << "" << false;
    QTest::newRow("column A empty") << "empty_a.xlsx" << QByteArray() << "valid"
                                    << "out.xlsx" << QStringList{texts::columnAEmpty1, texts::columnAEmpty2}
                                    << "" << false;
    // The start goes ahead, and it is the worker that later reports the wrong kind of file; the
    // test body looks for that line once the worker has ended.
    QTest::newRow("upper-case TXT not re-read") << "KW.TXT" << QByteArray("a\n") << "valid"
                                                << "out.xlsx" << QStringList() << "" << true;
    QTest::newRow("no key file") << "kw.txt" << QByteArray("a\n") << "empty"
                                 << "out.xlsx" << noKey << "" << false;
    QTest::newRow("key file a folder") << "kw.txt" << QByteArray("a\n") << "folder"
                                       << "out.xlsx" << noKey << "" << false;
    QTest::newRow("text not UTF-8") << "kw.txt" << QByteArray::fromHex("B8C0") << "valid"
                                    << "out.xlsx" << QStringList{texts::encodingMessage} << "" << false;
    QTest::newRow("dialog cancelled") << "kw.txt" << QByteArray("a\n") << "valid"
                                      << "" << QStringList() << "취소" << false;
    // The path goes through sub and back, so it names the input file itself. Saving there is
    // refused with a warning box, which shows that the paths are compared after resolving and not
    // as typed.
    QTest::newRow("same file by dot segments") << "gaps.xlsx" << QByteArray() << "valid"
                                               << "./sub/../gaps.xlsx" << QStringList() << "경고" << false;
    // Differing only in letter case makes it another file here, so the start is allowed.
    QTest::newRow("letter case differs") << "gaps.xlsx" << QByteArray() << "valid"
                                         << "GAPS.xlsx" << QStringList() << "" << true;
}

void tst_CollectionWindow::startChecks()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, key);
    QFETCH(QString, save);
    QFETCH(QStringList, lines);
    QFETCH(QString, box);
    QFETCH(bool, starts);

    // Serves two rows: as the folder given in place of a key file, and as the segment in
    // "./sub/../gaps.xlsx".
    QVERIFY(QDir().mkpath(m_work->filePath("sub")));
    const QString path = m_work->filePath(file);
    if (bytes.isEmpty())
        ctest::writeFile(path, ctest::readFile(m_books.filePath(file)));
    else
        ctest::writeFile(path, bytes);
    auto w = makeWindow();
    if (key == "empty")
        w->KEYfile.clear();
    else if (key == "folder")
        w->KEYfile = m_work->filePath("sub");
    w->filepath->setText(path);
    w->loadkwdTablewidget();
    const int tableRows = w->keywordList_tableWidget->rowCount();
    // Drops the load's own message, so that the lines checked below come from the start alone.
    w->keyword_textBrowser->clear();

    ModalDriver modal;
    modal.saveName = save.isEmpty() ? QString() : m_work->filePath(save);
    w->autoKeywords();
    QCOMPARE(modal.answerErrors, QStringList());

    // The window's pointer stays null when a check refuses the start, so it doubles as the sign
    // that a worker exists.
    const bool started = !w->work_autokeywords.isNull();
    QCOMPARE(started, starts);
    if (started) {
        QCOMPARE(modal.dialogCaptions, QStringList{texts::saveCaption});
        QCOMPARE(w->statusBar()->currentMessage(), texts::runningNotice);
        // The worker may already be running, but its reports are still queued: nothing has run the
        // event loop since autoKeywords() returned.
        QVERIFY(logLines(*w).isEmpty());
        // The worker has to end before the window is destroyed on return.
        finishWorker(*w);
        if (file == "KW.TXT")
            QVERIFY(logLines(*w).contains(texts::wrongKind));
        return;
    }
    QCOMPARE(logLines(*w), lines);
    if (box.isEmpty()) {
        QVERIFY(modal.boxes.isEmpty());
    } else {
        QCOMPARE(modal.boxes.size(), 1);
        QCOMPARE(modal.boxes.first().first(), box);
        QCOMPARE(modal.boxes.first().last(), box == "취소" ? texts::cancelText : texts::sameFileText);
    }
    if (QTest::currentDataTag() == QByteArray("header counted"))
        QCOMPARE(tableRows, 15);
    // The load never got as far as setting up the table, so it has no header item. The start then
    // reads the workbook again: the list holds four null values here, against the single one a
    // load alone leaves.
    if (QTest::currentDataTag() == QByteArray("column A empty")) {
        QCOMPARE(w->keywordList_tableWidget->horizontalHeaderItem(0), nullptr);
        const QVariantList fourEmpty{QVariant(), QVariant(), QVariant(), QVariant()};
        QCOMPARE(w->keywords, fourEmpty);
    }
    if (!lines.isEmpty() || !box.isEmpty())
        QVERIFY(modal.dialogCaptions.size() <= 1);
}

// A whole run from the window: the dialog adds ".xlsx", the result workbook becomes the keyword
// file, the table shows it, and the hand-over starts the volumes run on it with the key file.
void tst_CollectionWindow::fullRunHandsOver()
{
    ctest::writeFile(m_work->filePath("kw.txt"), QStringLiteral("맛집\n").toUtf8());
    m_fake->setSuggestions(QStringLiteral("맛집") + QChar(0x3141), {QStringLiteral("맛집 메뉴")});
    // One suggestion request is made to fail, so that the run has something to report again at the
    // end: the expected line says that 1 of 14 requests failed.
    m_fake->setBroken(QStringLiteral("맛집") + QChar(0x3131));
    auto w = makeWindow();
    w->filepath->setText(m_work->filePath("kw.txt"));
    w->loadkwdTablewidget();
    ModalDriver modal;
    // Given without a suffix; the run must write res.xlsx.
    modal.saveName = m_work->filePath("res");
    w->autoKeywords();
    QCOMPARE(modal.answerErrors, QStringList());
    QVERIFY(w->work_autokeywords);
    QVERIFY(waitFor([&] { return !m_volumes.isEmpty(); }, 60000));
    const QString result = m_work->filePath("res.xlsx");
    QVERIFY(QFileInfo(result).isFile());
    QCOMPARE(QFileInfo(w->filepath->text()).absoluteFilePath(), result);
    QCOMPARE(tableTexts(w->keywordList_tableWidget),
             (QStringList{QStringLiteral("맛집 메뉴"), QStringLiteral("맛집")}));
    QCOMPARE(m_volumes.first()->key, w->KEYfile);
    QCOMPARE(QFileInfo(m_volumes.first()->file).absoluteFilePath(), result);
    // After the hand-over the list begins with the header cell of the result workbook, while the
    // table above it leaves the header out.
    QCOMPARE(w->keywords,
             (QVariantList{QStringLiteral("키워드"), QStringLiteral("맛집 메뉴"), QStringLiteral("맛집")}));
    // The volumes worker reports its start in three signals, the start message last; the
    // collection's own last report comes from another thread, before or after them.
    const QString volumesStart = QStringLiteral("조회수 수집을 시작합니다.");
    QVERIFY(waitFor([&] { return logLines(*w).value(0) == volumesStart && !w->now_autoKeywords; }, 60000));
    QVERIFY(w->now_naverHits);
    QVERIFY(!w->naverHitsPushButton->isEnabled()); // the volumes run disabled it
    QCOMPARE(w->filename, QString());

    // The volumes run restarted the log; once it ends, what the collection could not do is
    // written again below its last line.
    const QStringList failures{QStringLiteral("자동완성 요청 14건 중 1건이 실패했습니다"), texts::chromeMissing1,
                               texts::chromeMissing2};
    QVERIFY(!logLines(*w).contains(failures.first()));
    m_volumes.first()->stopHits = true;
    QVERIFY(waitFor([&] { return logLines(*w).endsWith(failures.last()); }, 60000));
    // The last four lines are the worker's own closing line followed by the three failure lines,
    // in that order.
    QCOMPARE(logLines(*w).mid(logLines(*w).size() - 4), QStringList{"volumes stopped"} + failures);
    QVERIFY(!w->now_naverHits);
    m_volumes.clear(); // deleted on finished
}

void tst_CollectionWindow::handOverChecks_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("key");
    QTest::addColumn<QStringList>("lines"); // {"*"}: whatever the key check reports
    QTest::newRow("key refused") << "gaps.xlsx" << true << QStringList{"*"};
    QTest::newRow("not a workbook") << "res" << true
                                    << QStringList{texts::handOverNotWorkbook1, texts::handOverNotWorkbook2};
    // The hand-over insists on a lower-case suffix, whereas the keyword loader accepts the same
    // file.
    QTest::newRow("upper-case XLSX") << "GAPS.XLSX" << true
                                     << QStringList{texts::handOverNotWorkbook1, texts::handOverNotWorkbook2};
    QTest::newRow("no key file") << "gaps.xlsx" << false
                                 << QStringList{texts::handOverNoKey1, texts::handOverNoKey2,
                                                texts::keyFileHowTo};
    QTest::newRow("column A empty") << "empty_a.xlsx" << true
                                    << QStringList{texts::columnAEmpty1, texts::columnAEmpty2};
    QTest::newRow("broken workbook") << "broken.xlsx" << true << QStringList{texts::workbookMessage};
    QTest::newRow("workbook too large") << "too_large.xlsx" << true << QStringList{texts::workbookTooLarge};
}

void tst_CollectionWindow::handOverChecks()
{
    QFETCH(QString, file);
    QFETCH(bool, key);
    QFETCH(QStringList, lines);
    const QString path = m_work->filePath(file);
    ctest::writeFile(path, ctest::readFile(m_books.filePath(file.toLower())));
    auto w = makeWindow();
    if (!key)
        w->KEYfile = m_work->filePath("missing.txt");
    const bool refused = lines == QStringList{"*"};
    // Only the "*" row has its key refused. The other rows pass the key check if they get that
    // far, so what stops them is the file or the missing key file.
    m_fake->setKeyAccepted(!refused);
    w->filepath->setText(path);
    w->keyword_textBrowser->clear();
    const QVariantList keywordsBefore = w->keywords;
    w->naverHits();
    if (refused) {
        QCOMPARE(m_fake->server().requestCount(), 1); // the keyword-tool test query, refused
        QCOMPARE(w->keywords, keywordsBefore);        // stopped before the workbook was read
        QVERIFY(!w->now_naverHits && !w->now_autoKeywords);
    } else {
        // After a passed key check its own report comes first.
        const QStringList log = logLines(*w);
        // Compares the end of the log, because a passed key check writes its report first. qMax
        // keeps the start index from going negative when the log is shorter than expected; the
        // comparison then fails with the whole log shown.
        QCOMPARE(log.mid(qMax(0, log.size() - lines.size())), lines);
        // Extra lines in front must appear exactly when the server was asked. A row refused before
        // the key check therefore has to show its own lines and nothing else, and no request.
        QCOMPARE(log.size() > lines.size(), m_fake->server().requestCount() > 0);
    }
    QVERIFY(m_volumes.isEmpty());
    QVERIFY(w->naverHitsPushButton->isEnabled());
}

void tst_CollectionWindow::stopWithNothingRunning()
{
    auto w = makeWindow();
    w->stopAutoKeywords();
    // The second call has to give the same line again: a stop with nothing running leaves no state
    // behind.
    w->stopAutoKeywords();
    QCOMPARE(logLines(*w), (QStringList{texts::stopNothing, texts::stopNothing}));
}

// Replies come slowly; the stop is acted on at once and nothing the worker sent afterwards counts.
void tst_CollectionWindow::stopDuringSlowCollection()
{
    ctest::writeFile(m_work->filePath("kw.txt"), "a\nb\n");
    // Covers the 30 letters from U+3131 to U+314E, so if the worker went on after the stop, its
    // further queries for "a" would bring suggestions and change the result.
    for (ushort c = 0x3131; c <= 0x314E; ++c)
        m_fake->setSuggestions("a" + QString(QChar(c)), {"a-suggestion-" + QString::number(c)});
    // Each reply takes 20 s: a worker that waited for the one in flight would end only after the
    // fake began to send it.
    m_fake->setDelay(20000);
    auto w = makeWindow();
    w->filepath->setText(m_work->filePath("kw.txt"));
    w->loadkwdTablewidget();
    const QStringList tableBefore = tableTexts(w->keywordList_tableWidget);
    ModalDriver modal;
    modal.saveName = m_work->filePath("out.xlsx");
    w->autoKeywords();
    QCOMPARE(modal.answerErrors, QStringList());
    // Guarded and held apart from the window's own pointer, so the test can still follow the
    // thread to its end and deletion after the stop.
    QPointer<QThread> thread = w->work_autokeywords;
    QVERIFY(thread);
    // The stop comes while the fake holds the first request: there is a request in flight.
    QVERIFY(waitFor([&] { return w->now_autoKeywords && logLines(*w).size() >= 3 && !m_fake->queries().isEmpty(); },
                    60000));
    QVERIFY(!w->naverHitsPushButton->isEnabled());

    // Counted before the stop and compared once the thread has ended. An unchanged count proves
    // that the request was aborted, without depending on how fast the machine is.
    const int repliesAtStop = m_fake->server().repliesStarted();
    w->stopAutoKeywords();
    // The window lets go at once: the flag and the button change inside stopAutoKeywords(),
    // without waiting for the thread to end.
    QVERIFY(!w->now_autoKeywords);
    QVERIFY(w->naverHitsPushButton->isEnabled());
    QCOMPARE(logLines(*w).mid(logLines(*w).size() - 2),
             (QStringList{texts::stopForced1, texts::stopForced2}));
    const QStringList logAtStop = logLines(*w);

    // The request in flight is aborted: the worker ends before its reply comes, however busy
    // the machine (a worker that waited for it would end only after the fake began to send it).
    QVERIFY(waitFor([&] { return thread.isNull() || thread->isFinished(); }, 60000));
    QCOMPARE(m_fake->server().repliesStarted(), repliesAtStop);
    QCOMPARE(m_fake->queries().size(), 1); // nothing was asked after the stop
    QVERIFY(waitFor([&] { return thread.isNull(); }, 60000)); // deleted once it had finished
    QVERIFY(!QFileInfo::exists(m_work->filePath("out.xlsx")));
    // Reports the worker had queued or sent after the stop must not reach the log, the path field
    // or the table.
    QCOMPARE(logLines(*w), logAtStop);
    QCOMPARE(w->filepath->text(), m_work->filePath("kw.txt"));
    QCOMPARE(tableTexts(w->keywordList_tableWidget), tableBefore);
    QVERIFY(m_volumes.isEmpty());
    QVERIFY(!w->now_autoKeywords);
    QVERIFY(w->naverHitsPushButton->isEnabled());
}

void tst_CollectionWindow::stopDuringVolumesRun()
{
    auto w = makeWindow();
    ctest::writeFile(m_work->filePath("gaps.xlsx"), ctest::readFile(m_books.filePath("gaps.xlsx")));
    w->filepath->setText(m_work->filePath("gaps.xlsx"));
    // Starts the volumes run directly, without a collection before it; the worker is created
    // within this call, which is why the list can be checked right after it.
    w->naverHits();
    QCOMPARE(m_volumes.size(), 1);
    // The start message is the last of the worker's three start reports.
    QVERIFY(waitFor([&] { return logLines(*w).value(0) == QStringLiteral("조회수 수집을 시작합니다."); }, 60000));
    QVERIFY(w->now_naverHits);
    QVERIFY(!w->naverHitsPushButton->isEnabled());
    w->keyword_textBrowser->clear();
    w->stopAutoKeywords();
    // Only the two stop lines are there yet. The worker's closing line is queued and arrives once
    // the wait below runs the event loop.
    QCOMPARE(logLines(*w), (QStringList{texts::stopVolumes1, texts::stopVolumes2}));
    QVERIFY(m_volumes.first()->stopHits.load());
    QVERIFY(w->naverHitsPushButton->isEnabled());
    QCOMPARE(w->statusBar()->currentMessage(), QStringLiteral("대기..."));
    // The button is released by the stop itself, but the running flag is awaited here:
    // nowWorking(false) is the worker's last report, so its closing line is in the log by then.
    QVERIFY(waitFor([&] { return !w->now_naverHits; }, 60000));
    QCOMPARE(logLines(*w).last(), QStringLiteral("volumes stopped"));
    m_volumes.clear(); // deleted on finished
}

// These tests use real widgets and dialogs, so they need the application object this macro
// creates. The include after it brings in the generated code for the Q_OBJECT classes defined in
// this source.
QTEST_MAIN(tst_CollectionWindow)
#include "tst_collectionwindow.moc"
