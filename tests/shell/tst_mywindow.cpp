/*
 * Drives a real MyWindow through construction, its buttons, its log and its remembered files, with
 * the platform and the network services replaced by fakes. init gives each slot fresh settings, a
 * fresh platform and an empty temporary folder as the current directory, since the window finds
 * correctkey.path and lastexcel.path by relative name; a slot must therefore write those files
 * before it calls makeWindow. File dialogs block the slot that opens them, so a timer started
 * beforehand answers them from inside their event loop. Worker reports are queued and arrive only
 * while the test runs the event loop.
 */
#include "shell/MyWindow.h"

#include "collection/CollectionTexts.h"
#include "keyfile/KeyTexts.h"
#include "shell/ShellTexts.h"
#include "support/FakeHttpServer.h"
#include "support/FakePlatform.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSemaphore>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

QString fixtureDict()
{
    return QStringLiteral(TESSARO_BINARY_DIR "/tests/mecab-fixture-dic");
}

using testsupport::readFile;
using testsupport::writeFile;

// Acts on the next modal file dialog as soon as it is shown.
void onFileDialog(std::function<void(QFileDialog *)> action)
{
    // Call this just before the code that opens the dialog: the dialog's own event loop keeps the
    // timer ticking while the caller is blocked. The timer has no parent and serves one dialog,
    // then removes itself.
    auto *poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            // Stopped first, so a second tick cannot act again while the dialog closes.
            // deleteLater rather than delete, because this lambda and its copy of action belong to
            // the connection and would go with the timer.
            poll->stop();
            poll->deleteLater();
            action(dialog);
        }
    });
    poll->start();
}

// Emits the volumes worker's report sequence from its own thread, pausing after the start reports.
class FakeVolumesWorker : public QThread
{
    Q_OBJECT
public:
    // Both start at zero. paused tells the test that the three start reports have been emitted;
    // resume holds the thread until the test has looked at the window's state in between.
    QSemaphore paused;
    QSemaphore resume;

signals:
    void nowWorking(QString type, bool onoff);
    void buttonDisable();
    void startMessage(QString message);
    void appendText(QString message);
    void buttonAable();

protected:
    // Runs in the new thread, while the window lives in the main one, so the default connection
    // type queues each report as an event for the window.
    void run() override
    {
        emit nowWorking(QStringLiteral("naverhits"), true);
        emit buttonDisable();
        emit startMessage(QStringLiteral("s"));
        paused.release();
        resume.acquire();
        emit appendText(QStringLiteral("a1"));
        emit appendText(QStringLiteral("a2"));
        emit buttonAable();
        emit nowWorking(QStringLiteral("naverhits"), false);
    }
};

} // namespace

class TestMyWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void freshDirectoryGivesEmptyState();
    void missingDictionaryFailsConstruction();
    void clickEmptiesOnlyTheTwoSearchFields();
    void buttonsReachTheirOwnSlots_data();
    void buttonsReachTheirOwnSlots();
    void constructionChecksTheKeyBeforeTheKeywordFile();
    void linkButtonsOpenTheirSettings_data();
    void linkButtonsOpenTheirSettings();
    void nowWorking_data();
    void nowWorking();
    void startMessageRestartsTheLog();
    void logShowsOutsideTextAsItIs_data();
    void logShowsOutsideTextAsItIs();
    void logFollowsTheRun();
    void ablebuttonShowsWaitNotice();
    void workerReportsArriveQueuedInOrder();

    void openfileCancelWritesEmptyFile();
    void openfileRemembersTheChoice();
    void openfileWriteFailureKeepsTheChoice();
    void restoreKeywordFile_data();
    void restoreKeywordFile();

private:
    std::unique_ptr<MyWindow> makeWindow();

    net::Settings m_settings;
    std::unique_ptr<FakePlatform> m_platform;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_previousDir;
};

void TestMyWindow::init()
{
    // Some slots change these settings, so they start over from defaults here. The four addresses
    // differ, so that a button wired to the wrong setting shows.
    m_settings = net::Settings();
    m_settings.mecabDictDir = fixtureDict();
    m_settings.chatChannelUrl = QStringLiteral("https://chat.example.test/one");
    m_settings.usageGuideUrl = QStringLiteral("https://guide.example.test/video");
    m_settings.groupChatUrl = QStringLiteral("https://group.example.test/room");
    m_settings.homepageUrl = QStringLiteral("https://home.example.test/");
    m_platform = std::make_unique<FakePlatform>();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_previousDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
}

void TestMyWindow::cleanup()
{
    // The folder is left before it is removed, since some systems refuse to delete the current
    // directory, and the next init would otherwise record a path that no longer exists.
    QDir::setCurrent(m_previousDir);
    m_dir.reset();
}

std::unique_ptr<MyWindow> TestMyWindow::makeWindow()
{
    // The window gets the fake platform by reference, so it must be gone before init replaces
    // m_platform; each slot keeps its window in a local.
    return std::make_unique<MyWindow>(m_settings, *m_platform);
}

void TestMyWindow::freshDirectoryGivesEmptyState()
{
    auto window = makeWindow();
    QVERIFY(window->KEYfile.isEmpty());
    QVERIFY(window->keywords.isEmpty());
    QVERIFY(window->filename.isEmpty());
    QVERIFY(window->filepath->text().isEmpty());
    QCOMPARE(window->keywordList_tableWidget->rowCount(), 0);
    QVERIFY(!window->now_autoKeywords);
    QVERIFY(!window->now_naverHits);
    QVERIFY(!window->work_autokeywords && !window->work_naverhits && !window->work_analizeKWD_ranks);
    QCOMPARE(window->inputKEYTXTLabel->text(), QString::fromUtf8(Ui_MainWindow::noKeyText));
    QCOMPARE(window->windowTitle(), QString::fromUtf8(Ui_MainWindow::windowTitleText));
    QVERIFY(!window->isVisible());
    // Construction alone must write nothing: neither remembered-file record may appear before the
    // user has chosen something.
    QVERIFY(QDir::current().entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());

    // The analyser reads the configured dictionary.
    QVERIFY(window->mecab);
    QCOMPARE(window->mecab->dictDir(), fixtureDict());
    QVERIFY(window->mecab->nouns(QString()).isEmpty());
    // Particles are dropped, while order and repeats are kept: 친구 stands twice in the text and
    // twice in the result.
    QCOMPARE(window->mecab->nouns(QStringLiteral("친구가 사과를 친구")),
             (QStringList{"친구", "사과", "친구"}));
}

void TestMyWindow::missingDictionaryFailsConstruction()
{
    m_settings.mecabDictDir = m_dir->filePath("no-such-dictionary");
    try {
        makeWindow();
        QFAIL("construction went on without a dictionary");
    } catch (const std::exception &error) {
        // The message has to name the folder, which a plain check for a thrown exception would not
        // cover.
        QVERIFY2(QString::fromUtf8(error.what()).contains("no-such-dictionary"), error.what());
    }
}

void TestMyWindow::clickEmptiesOnlyTheTwoSearchFields()
{
    auto window = makeWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    for (ClickableLineEdit *field : {window->search_lineEdit, window->postSearch_lineedit}) {
        // Pages 1 and 2 hold the two fields; the page must be current for the field to be visible
        // when it is clicked.
        const int page = field == window->search_lineEdit ? 1 : 2;
        window->tabWidget->setCurrentIndex(page);
        QVERIFY(!field->text().isEmpty()); // the prompt is ordinary text
        QTest::mouseClick(field, Qt::LeftButton);
        QVERIFY(field->text().isEmpty());
        // New text is typed so that the right click has something to remove; either button empties
        // the field.
        QTest::keyClicks(field, QStringLiteral("typed"));
        QTest::mouseClick(field, Qt::RightButton);
        QVERIFY(field->text().isEmpty());
    }

    window->tabWidget->setCurrentIndex(3);
    window->kwd_analysis_lineedit->setText(QStringLiteral("키워드"));
    QTest::mouseClick(window->kwd_analysis_lineedit, Qt::LeftButton);
    QCOMPARE(window->kwd_analysis_lineedit->text(), QStringLiteral("키워드"));
}

// The start, stop, keyword-file and key-file buttons, clicked with the mouse: each reaches its own
// slot, told apart by what that slot does first (its file dialog, or its log lines), so a swapped
// connection fails here.
void TestMyWindow::buttonsReachTheirOwnSlots_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("dialogs"); // captions of the file dialogs shown (each cancelled)
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<bool>("keywordFileRemembered");

    namespace ct = collection::texts;
    QTest::newRow("naverHitsPushButton: start, refused without a key file")
        << "naverHitsPushButton" << QStringList() << QStringList{ct::noKeyFile1, ct::keyFileHowTo} << false;
    QTest::newRow("stopCrawlingBTN: stop with nothing running")
        << "stopCrawlingBTN" << QStringList() << QStringList{ct::stopNothing} << false;
    // Cancelling the keyword file dialog still writes lastexcel.path, so the last column is true
    // here and false for the key file.
    QTest::newRow("openfileBtn: keyword file choice")
        << "openfileBtn" << QStringList{shell::texts::keywordFileCaption} << QStringList() << true;
    QTest::newRow("keytxtopenfileBtn: key file choice")
        << "keytxtopenfileBtn" << QStringList{keyfile::kDialogCaption} << QStringList() << false;
}

void TestMyWindow::buttonsReachTheirOwnSlots()
{
    QFETCH(QString, button);
    QFETCH(QStringList, dialogs);
    QFETCH(QStringList, log);
    QFETCH(bool, keywordFileRemembered);

    auto window = makeWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(window->tabWidget->currentIndex(), 0);

    QStringList shown;
    // Guards against counting one dialog twice while it closes. A QPointer turns null when the
    // dialog is deleted, so a later dialog at the same address still counts.
    QPointer<QFileDialog> answered;
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || dialog == answered)
            return;
        answered = dialog;
        shown.append(dialog->windowTitle());
        dialog->reject();
    });
    poll.start();

    auto *pushButton = window->findChild<QPushButton *>(button);
    QVERIFY(pushButton);
    QVERIFY(pushButton->isVisible() && pushButton->isEnabled());
    QTest::mouseClick(pushButton, Qt::LeftButton);
    poll.stop();

    QCOMPARE(shown, dialogs);
    const QString text = window->keyword_textBrowser->toPlainText();
    // Splitting an empty string gives a list with one empty entry, not an empty list, so the case
    // without log lines is handled apart.
    QCOMPARE(text.isEmpty() ? QStringList() : text.split('\n'), log);
    QCOMPARE(QFileInfo::exists("lastexcel.path"), keywordFileRemembered);
    QCOMPARE(window->inputKEYTXTLabel->text(), keyfile::kNoKeyText);
    QVERIFY(!window->work_autokeywords);
}

// Both remembered files present: construction checks the key first (both test queries go out and
// its log line comes first), then empties the keyword list, then restores the keyword file and
// loads the table. The keyword file is rewritten while the key check's first query is answered,
// so the table shows the new content only when the file is read after the check; and the list
// holds the restored keywords only when it was emptied before the restore.
void TestMyWindow::constructionChecksTheKeyBeforeTheKeywordFile()
{
    using testsupport::FakeReply;
    using testsupport::FakeRequest;
    const QString keyFile = QDir::current().absoluteFilePath("key.txt");
    const QString keywordFile = QDir::current().absoluteFilePath("목록.txt");
    writeFile(keyFile, "1234567\nlicense\nsecret\nclient-id\nclient-secret\n");
    writeFile("correctkey.path", keyFile.toUtf8());
    writeFile(keywordFile, QStringLiteral("옛 키워드\n").toUtf8());
    writeFile("lastexcel.path", keywordFile.toUtf8());

    testsupport::FakeHttpServer services;
    // One keyword stands in the old file and two in the new one, so the row count at the end also
    // tells which was read. Paths other than the two expected get a 404 and would show in the
    // request list.
    services.setHandler([&](const FakeRequest &request) {
        if (request.path == "/keywordstool") {
            QFile file(keywordFile);
            if (file.open(QIODevice::WriteOnly))
                file.write(QStringLiteral("캠핑\n낚시\n").toUtf8());
            return FakeReply::json(R"({"keywordList":[{"relKeyword":"구글","monthlyPcQcCnt":1}]})");
        }
        if (request.path == "/v1/search/blog.xml")
            return FakeReply::text("<rss><channel><total>12</total></channel></rss>",
                                   "text/xml;charset=utf-8");
        return FakeReply::withStatus(404);
    });
    const net::Settings links = m_settings;
    m_settings = testsupport::fakeSettings(services);
    // fakeSettings replaces the whole object, so the dictionary folder has to be carried over or
    // construction would fail.
    m_settings.mecabDictDir = links.mecabDictDir;

    auto window = makeWindow();
    QList<QByteArray> paths;
    for (const FakeRequest &request : services.requests())
        paths.append(request.path);
    // Comparing the full list fixes the order and rules out a repeated or additional query.
    QCOMPARE(paths, (QList<QByteArray>{"/keywordstool", "/v1/search/blog.xml"}));
    QCOMPARE(window->KEYfile, keyFile);
    QCOMPARE(window->inputKEYTXTLabel->text(), keyfile::kLoadedText);
    QCOMPARE(window->keyword_textBrowser->toPlainText().split('\n'),
             (QStringList{keyfile::kLoadedText, collection::texts::loadedMessage}));
    QCOMPARE(window->filepath->text(), keywordFile);
    QCOMPARE(window->keywords, (QVariantList{QStringLiteral("캠핑"), QStringLiteral("낚시")}));
    QCOMPARE(window->keywordList_tableWidget->rowCount(), 2);
}

void TestMyWindow::linkButtonsOpenTheirSettings_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("url");
    QTest::newRow("kakaotalkAskBtn") << "kakaotalkAskBtn"
                                     << "https://chat.example.test/one";
    QTest::newRow("goP2PTOK_BTN") << "goP2PTOK_BTN"
                                  << "https://chat.example.test/one";
    QTest::newRow("usageTipsBTN") << "usageTipsBTN"
                                  << "https://guide.example.test/video";
    QTest::newRow("goDantokBang_BTN") << "goDantokBang_BTN"
                                      << "https://group.example.test/room";
    QTest::newRow("goHomepage_BTN") << "goHomepage_BTN"
                                    << "https://home.example.test/";
}

void TestMyWindow::linkButtonsOpenTheirSettings()
{
    QFETCH(QString, button);
    QFETCH(QString, url);
    auto window = makeWindow();
    auto *pushButton = window->findChild<QPushButton *>(button);
    QVERIFY(pushButton);
    // click() works without showing the window or turning to the button's page, which a simulated
    // mouse click would need.
    pushButton->click();
    // The whole list is compared, so a button connected twice, which would open its page twice,
    // fails too.
    QCOMPARE(m_platform->openedUrls(), QStringList{url});
}

void TestMyWindow::nowWorking_data()
{
    // types and onoffs are read in step and must have equal length; the two bool columns give the
    // flags after the last call.
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<QList<bool>>("onoffs");
    QTest::addColumn<bool>("autoKeywords");
    QTest::addColumn<bool>("naverHits");
    QTest::newRow("autokeywords on") << QStringList{"autokeywords"} << QList<bool>{true} << true << false;
    QTest::newRow("flags are independent")
        << QStringList{"naverhits", "autokeywords"} << QList<bool>{true, true} << true << true;
    // Kinds are matched with their exact letter case, and an unknown kind changes nothing, so both
    // flags keep their initial false.
    QTest::newRow("other letter case")
        << QStringList{"AutoKeywords", "NAVERHITS"} << QList<bool>{true, true} << false << false;
    QTest::newRow("empty kind") << QStringList{""} << QList<bool>{true} << false << false;
    QTest::newRow("naverhits cleared")
        << QStringList{"naverhits", "naverhits"} << QList<bool>{true, false} << false << false;
}

void TestMyWindow::nowWorking()
{
    QFETCH(QStringList, types);
    QFETCH(QList<bool>, onoffs);
    QFETCH(bool, autoKeywords);
    QFETCH(bool, naverHits);
    auto window = makeWindow();
    for (int i = 0; i < types.size(); ++i)
        window->now_working(types[i], onoffs[i]);
    QCOMPARE(window->now_autoKeywords, autoKeywords);
    QCOMPARE(window->now_naverHits, naverHits);
}

void TestMyWindow::startMessageRestartsTheLog()
{
    auto window = makeWindow();
    // Put in past the window's own methods, to show that startMessage clears the log whatever
    // filled it: two lines remain, its text and the notice.
    window->keyword_textBrowser->append(QStringLiteral("older line"));
    window->startMessage(QStringLiteral("조회수 수집"));
    const QString log = window->keyword_textBrowser->toPlainText();
    const QStringList lines = log.split('\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QStringLiteral("조회수 수집"));
    QCOMPARE(lines[1], shell::texts::busyNotice);
    window->append_textBrowser(QStringLiteral("next"));
    QCOMPARE(window->keyword_textBrowser->toPlainText().split('\n').size(), 3);
}

void TestMyWindow::logShowsOutsideTextAsItIs_data()
{
    // Worker lines carry keywords and suggestions from outside.
    QTest::addColumn<QString>("line");
    QTest::newRow("bold, coloured") << "<b style='color:red'>캠핑</b>";
    QTest::newRow("image of a local file") << "<img src='/dev/zero'>";
    QTest::newRow("entity") << "a &amp; b";
    QTest::newRow("link") << "<a href='file:///etc/passwd'>click</a>";
}

void TestMyWindow::logShowsOutsideTextAsItIs()
{
    QFETCH(QString, line);
    auto window = makeWindow();
    window->startMessage(line);
    window->append_textBrowser(line);
    // Plain text equal to the input proves it was not read as markup: otherwise "&amp;" would come
    // back as "&" and the tags would be gone.
    QCOMPARE(window->keyword_textBrowser->toPlainText(),
             line + '\n' + shell::texts::busyNotice + '\n' + line);
    // toHtml writes a literal "<" as "&lt;", so "<img" can only appear when a real image was
    // inserted.
    QVERIFY(!window->keyword_textBrowser->toHtml().contains(QStringLiteral("<img")));
}

void TestMyWindow::logFollowsTheRun()
{
    auto window = makeWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QScrollBar *bar = window->keyword_textBrowser->verticalScrollBar();

    // A collection's lines: the newest stays in sight.
    window->startMessage(QStringLiteral("키워드 수집을 시작합니다."));
    for (int i = 0; i < 300; ++i)
        window->append_textBrowser(QStringLiteral("맛집ㄱ 추천 %1").arg(i));
    // Without overflow both values would be 0 and the next comparison would prove nothing.
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());
    window->keyword_textBrowser->append(QStringLiteral("수집중지 - 중지가 완료되었습니다"));
    QCOMPARE(bar->value(), bar->maximum());

    // The user scrolls back to read: new lines do not pull the view down.
    bar->setValue(bar->maximum() / 2);
    const int reading = bar->value();
    for (int i = 0; i < 50; ++i)
        window->append_textBrowser(QStringLiteral("카페ㄴ %1").arg(i));
    // The maximum has grown with the 50 new lines, so an unchanged value means the same lines stay
    // in view.
    QCOMPARE(bar->value(), reading);

    // A new run starts at the top and follows again.
    window->startMessage(QStringLiteral("조회수 수집을 시작합니다."));
    for (int i = 0; i < 300; ++i)
        window->append_textBrowser(QStringLiteral("키워드 %1").arg(i));
    QCOMPARE(bar->value(), bar->maximum());
}

void TestMyWindow::ablebuttonShowsWaitNotice()
{
    auto window = makeWindow();
    window->disablebutton();
    QVERIFY(!window->naverHitsPushButton->isEnabled());
    QVERIFY(window->statusBar()->currentMessage().isEmpty());
    window->ablebutton();
    QVERIFY(window->naverHitsPushButton->isEnabled());
    QCOMPARE(window->statusBar()->currentMessage(), shell::texts::waitNotice);
    window->ablebutton(); // already enabled: stays so
    QVERIFY(window->naverHitsPushButton->isEnabled());
    // The notice is temporary and must vanish by itself; the waiting macro runs the event loop
    // that its timer needs.
    QTRY_VERIFY_WITH_TIMEOUT(window->statusBar()->currentMessage().isEmpty(), 5000);
}

void TestMyWindow::workerReportsArriveQueuedInOrder()
{
    auto window = makeWindow();
    FakeVolumesWorker worker;
    connect(&worker, &FakeVolumesWorker::nowWorking, window.get(), &MyWindow::now_working);
    connect(&worker, &FakeVolumesWorker::buttonDisable, window.get(), &MyWindow::disablebutton);
    connect(&worker, &FakeVolumesWorker::startMessage, window.get(), &MyWindow::startMessage);
    connect(&worker, &FakeVolumesWorker::appendText, window.get(), &MyWindow::append_textBrowser);
    connect(&worker, &FakeVolumesWorker::buttonAable, window.get(), &MyWindow::ablebutton);

    worker.start();
    // Blocks the main thread, so the start reports are queued but not yet delivered; the QTRY
    // checks that follow run the event loop and let them in.
    worker.paused.acquire();
    QTRY_VERIFY(window->now_naverHits);
    QTRY_VERIFY(!window->naverHitsPushButton->isEnabled());
    worker.resume.release();
    // wait() handles no events for the window, so the second batch is still queued when the thread
    // has ended.
    QVERIFY(worker.wait(5000));
    // The report that clears this flag is emitted last, and queued calls arrive in the order they
    // were sent. Once it is off, the log lines and the button are settled and need no further
    // waiting.
    QTRY_VERIFY(!window->now_naverHits);

    const QStringList lines = window->keyword_textBrowser->toPlainText().split('\n');
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], QStringLiteral("s"));
    QCOMPARE(lines[1], shell::texts::busyNotice);
    QCOMPARE(lines[2], QStringLiteral("a1"));
    QCOMPARE(lines[3], QStringLiteral("a2"));
    QVERIFY(window->naverHitsPushButton->isEnabled());
}

void TestMyWindow::openfileCancelWritesEmptyFile()
{
    writeFile("lastexcel.path", "/old/list.txt");
    auto window = makeWindow();
    QCOMPARE(window->filepath->text(), QStringLiteral("/old/list.txt"));

    QString caption;
    QStringList filters;
    onFileDialog([&](QFileDialog *dialog) {
        caption = dialog->windowTitle();
        filters = dialog->nameFilters();
        dialog->reject();
    });
    window->openfile();
    QCOMPARE(caption, shell::texts::keywordFileCaption);
    QCOMPARE(filters, QStringList{"Text or Excel (*.txt *.xlsx)"});
    // Cancelling does not keep the old choice: the field, the name and the record are all emptied,
    // and the record stays as a file of 0 bytes.
    QVERIFY(window->filepath->text().isEmpty());
    QVERIFY(window->filename.isEmpty());
    QVERIFY(QFileInfo("lastexcel.path").isFile());
    QCOMPARE(QFileInfo("lastexcel.path").size(), 0);
}

void TestMyWindow::openfileRemembersTheChoice()
{
    const QString chosen = QDir::current().absoluteFilePath(QStringLiteral("키워드 목록.txt"));
    writeFile(chosen, "캠핑\n");
    auto window = makeWindow();
    // Text put into the field by hand leaves no record; lastexcel.path appears once openfile has
    // run.
    window->filepath->setText(QStringLiteral("/typed/by/hand.txt"));
    QVERIFY(!QFile::exists("lastexcel.path"));

    // The second round meets an existing record and must replace it; appending would leave the
    // path there twice.
    for (int round = 0; round < 2; ++round) {
        onFileDialog([&](QFileDialog *dialog) {
            dialog->selectFile(chosen);
            // accept() is protected in QFileDialog, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        window->openfile();
        QCOMPARE(window->filename, chosen);
        QCOMPARE(window->filepath->text(), chosen);
        QCOMPARE(readFile("lastexcel.path"), chosen.toUtf8());
    }
}

void TestMyWindow::openfileWriteFailureKeepsTheChoice()
{
    // A folder in the record's place makes the write fail; the choice itself must still hold in
    // the window, with a line about it in the log.
    QVERIFY(QDir::current().mkdir("lastexcel.path"));
    const QString chosen = QDir::current().absoluteFilePath(QStringLiteral("list.txt"));
    writeFile(chosen, "a\n");
    auto window = makeWindow();
    onFileDialog([&](QFileDialog *dialog) {
        dialog->selectFile(chosen);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    window->openfile();
    QCOMPARE(window->filepath->text(), chosen);
    QVERIFY(QFileInfo("lastexcel.path").isDir());
    // The table's own load line comes first.
    QVERIFY(window->keyword_textBrowser->toPlainText().contains(shell::texts::keywordFileNotRemembered));
}

void TestMyWindow::restoreKeywordFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("asDirectory");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << QByteArray("/data/list.txt") << false << "/data/list.txt";
    // The BOM goes, reading stops at the first line end and the blanks before it are trimmed;
    // "second line" plays no part.
    QTest::newRow("BOM, blanks, line end, second line")
        << QByteArray("\xEF\xBB\xBF/data/목록.xlsx  \r\nsecond line") << false << "/data/목록.xlsx";
    // Only the first line has to be valid UTF-8. Here the bad bytes follow a line feed and do not
    // matter; in the "not UTF-8" row they are inside the path and the result is empty.
    QTest::newRow("bad bytes on a later line")
        << QByteArray("/data/list.txt\n\xFF\xFE\xC0\n") << false << "/data/list.txt";
    // A lone CR ends the line as well. The two bytes after it begin a three-byte sequence that is
    // not finished.
    QTest::newRow("cut sequence after a CR")
        << QByteArray("/data/목록.txt\r\xEA\xB3") << false << "/data/목록.txt";
    // The path is restored even when nothing exists there any more, so the field still shows what
    // was chosen.
    QTest::newRow("file gone") << QByteArray("/nowhere/deleted.txt") << false << "/nowhere/deleted.txt";
    QTest::newRow("empty") << QByteArray() << false << "";
    QTest::newRow("not UTF-8") << QByteArray("/data/\xFF\xFE.txt") << false << "";
    QTest::newRow("a directory") << QByteArray() << true << "";
}

void TestMyWindow::restoreKeywordFile()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, asDirectory);
    QFETCH(QString, expected);
    if (asDirectory)
        QVERIFY(QDir::current().mkdir("lastexcel.path"));
    else
        writeFile("lastexcel.path", content);
    auto window = makeWindow();
    QCOMPARE(window->filepath->text(), expected);
    QCOMPARE(window->filename, expected);
    if (!asDirectory)
        QCOMPARE(readFile("lastexcel.path"), content); // restoring never rewrites it
}

QTEST_MAIN(TestMyWindow)
#include "tst_mywindow.moc"
