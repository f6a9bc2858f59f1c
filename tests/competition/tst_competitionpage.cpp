/*
 * Drives the keyword analysis of a real MyWindow against a FakePortal that plays the web services.
 * A test gets a window from makeWindow(), starts a run through analizeKeyword(), a click or the
 * return key signal, and checks the busy state while a worker thread fetches the data.
 * waitForEnd() then runs until the worker is gone and checks that the page is idle again. Where a
 * check depends on timing, the search page is delayed or held back by a semaphore. init() and
 * cleanup() give each test its own directory, portal and alert list.
 */
#include "FakePortal.h"
#include "competition/AnalizeKeywordRanks.h"
#include "keyfile/KeyTexts.h"
#include "shell/Alert.h"
#include "shell/MyWindow.h"
#include "support/FakePlatform.h"
#include "support/TempWorkDir.h"
#include "support/Waits.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QMessageBox>
#include <QMutex>
#include <QScopeGuard>
#include <QSemaphore>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>

using namespace competitiontest;

namespace {

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// The text of the start button at rest; kRunning below belongs to the status label, which is empty
// at rest.
const QString kIdle = u("확인");
const QString kRunning = u("키워드를 검색/분석중 입니다 잠시만 기다려주세요 :)");

// Closes the next modal message box once it shows, recording its title and text.
void closeNextModalBox(QString *title, QString *text)
{
    // A modal box blocks the code that opens it, so this has to be armed before the call under
    // test. The timer still fires because the box runs an event loop of its own.
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, title, text] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            poll->stop();
            // The timer is the sender of the running slot, so it is deleted later, from the event
            // loop, and not from within its own signal.
            poll->deleteLater();
            *title = box->windowTitle();
            *text = box->text();
            // Ends the box's loop and lets the blocked caller go on, so title and text are read
            // before it.
            box->accept();
        }
    });
    poll->start();
}

QStringList tableRow(const QTableWidget *t, int row)
{
    QStringList out;
    for (int c = 0; c < t->columnCount(); ++c)
        out << (t->item(row, c) ? t->item(row, c)->text() : QStringLiteral("<none>"));
    return out;
}

} // namespace

class TestCompetitionPage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void guard_data();
    void guard();
    void twoStartsBackToBack();
    void frames();
    void wholeAnalysis();
    void networkFailureShowsAlertAndFreesTheButton();
    void newAnalysisKeepsOldKinds();

private:
    std::unique_ptr<MyWindow> makeWindow();
    void waitForEnd(MyWindow &window);

    std::unique_ptr<testsupport::TempWorkDir> m_dir;
    std::unique_ptr<FakePortal> m_portal;
    std::unique_ptr<FakePlatform> m_platform;
    // Guards the append in the alert handler, which may be called from a thread other than the
    // test's.
    QMutex m_alertMutex;
    QStringList m_alerts;
};

void TestCompetitionPage::init()
{
    m_dir = std::make_unique<testsupport::TempWorkDir>();
    QVERIFY(m_dir->isValid());
    m_portal = std::make_unique<FakePortal>();
    m_platform = std::make_unique<FakePlatform>();
    m_alerts.clear();
    // Replaces the real alert box, so an unexpected alert is recorded and does not stop the test
    // on a modal box.
    shell::setAlertHandler([this](const QString &text) {
        QMutexLocker lock(&m_alertMutex);
        m_alerts << text;
    });
}

void TestCompetitionPage::cleanup()
{
    // The handler captures this test object and must not stay behind. Both global settings are
    // cleared before the portal is destroyed; the windows are locals of the tests and are gone by
    // then.
    shell::setAlertHandler({});
    competition::setDefaultAnalysisEnvironment({});
    m_portal.reset();
    m_dir.reset();
}

// Makes a window in the state that follows a loaded key file. The key file and the label text are
// set directly, so no test has to go through loading; the keyword is left to the caller.
std::unique_ptr<MyWindow> TestCompetitionPage::makeWindow()
{
    net::Settings settings = m_portal->settings;
    // Changes a copy, so the portal's own settings stay as they are. The dictionary is the small
    // fixture in the build tree.
    settings.mecabDictDir = QStringLiteral(TESSARO_BINARY_DIR "/tests/mecab-fixture-dic");
    auto window = std::make_unique<MyWindow>(settings, *m_platform);
    window->KEYfile = writeKeyFile(m_dir->path());
    window->inputKEYTXTLabel->setText(keyfile::kLoadedText);
    return window;
}

void TestCompetitionPage::waitForEnd(MyWindow &window)
{
    // The worker is deleted once it has finished, after its last signal reached the window.
    QVERIFY2(testsupport::waitFor([&] { return window.work_analizeKWD_ranks.isNull(); }, 60000),
             "the analysis did not end");
    // Delivers what is still queued for the window, so the checks below see its final state.
    QCoreApplication::processEvents();
    QVERIFY(window.kwd_analysis_BTN->isEnabled());
    QCOMPARE(window.kwd_analysis_BTN->text(), kIdle);
    QCOMPARE(window.kwd_analysis_status->text(), QString());
    // The timer is made by the first accepted start, so it may not exist yet; if it does, it must
    // have stopped.
    QVERIFY(!window.analize_timer || !window.analize_timer->isActive());
}

void TestCompetitionPage::guard_data()
{
    QTest::addColumn<QString>("keyLabel");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("boxTitle"); // empty: the analysis starts
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<QByteArray>("query"); // the query the search page receives
    const QString noKey = u("Key 파일이 입력되지 않았습니다 입력해주세요");
    const QString loaded = u("Key 파일이 로드되었습니다!");
    QTest::newRow("key loaded") << loaded << u("맛집") << QString() << QString()
                                << QByteArray("ssc=tab.blog.all&sm=tab_jum&query=%EB%A7%9B%EC%A7%91");
    // The label is compared without its outer blanks: two spaces and a tab around the text still
    // count as a missing key.
    QTest::newRow("no key, with blanks around the label")
        << QStringLiteral("  ") + noKey + QStringLiteral("\t") << u("맛집") << u("키파일 미입력")
        << u("Key 파일이 올바르게 입력되지 않았습니다!\n\n키 파일을 입력 후 검색해주세요!") << QByteArray();
    QTest::newRow("empty keyword") << loaded << QString() << u("키워드 미입력") << u("키워드를 입력해주세요")
                                   << QByteArray();
    // Only a truly empty keyword is refused. Three blanks start a run and reach the search page as
    // +++.
    QTest::newRow("blanks are a keyword") << loaded << QStringLiteral("   ") << QString() << QString()
                                          << QByteArray("ssc=tab.blog.all&sm=tab_jum&query=+++");
    QTest::newRow("blanks around kept")
        << loaded << u(" 맛집 ") << QString() << QString()
        << QByteArray("ssc=tab.blog.all&sm=tab_jum&query=+%EB%A7%9B%EC%A7%91+");
    // The guard looks for the missing-key text alone, so a label saying that the file is still
    // being checked does not hold back the start.
    QTest::newRow("another key label text") << u("정상파일인지 확인중입니다...") << u("a") << QString()
                                            << QString() << QByteArray("ssc=tab.blog.all&sm=tab_jum&query=a");
}

void TestCompetitionPage::guard()
{
    QFETCH(QString, keyLabel);
    QFETCH(QString, keyword);
    QFETCH(QString, boxTitle);
    QFETCH(QString, boxText);
    QFETCH(QByteArray, query);
    auto window = makeWindow();
    window->inputKEYTXTLabel->setText(keyLabel);
    window->kwd_analysis_lineedit->setText(keyword);
    // A marker that tells the two outcomes apart: a refused start leaves it, an accepted one
    // replaces it with the keyword.
    window->search_kwd_label->setText(QStringLiteral("before"));

    QString title, text;
    // Armed first, because analizeKeyword() does not return until its message box is closed.
    if (!boxTitle.isEmpty())
        closeNextModalBox(&title, &text);
    window->analizeKeyword();

    if (!boxTitle.isEmpty()) {
        QCOMPARE(title, boxTitle);
        QCOMPARE(text, boxText);
        QVERIFY(!window->work_analizeKWD_ranks);
        QVERIFY(!window->analize_timer);
        QCOMPARE(window->search_kwd_label->text(), QStringLiteral("before"));
        QCOMPARE(window->kwd_analysis_status->text(), QString());
        // Gives a worker started by mistake time to send something before the request count is
        // checked.
        QTest::qWait(50);
        QCOMPARE(m_portal->server.requestCount(), 0);
        return;
    }
    QVERIFY(window->work_analizeKWD_ranks);
    QCOMPARE(window->search_kwd_label->text(), keyword);
    QCOMPARE(window->kwd_analysis_status->text(), kRunning);
    QVERIFY(window->analize_timer->isActive());
    QCOMPARE(window->analize_timer->interval(), 300);
    waitForEnd(*window);
    // Compares the whole list, so the run must ask the search page exactly once, with the
    // keyword's outer blanks kept.
    QCOMPARE(m_portal->targetsOf("search.naver.com"), QList<QByteArray>{"/search.naver?" + query});
}

void TestCompetitionPage::twoStartsBackToBack()
{
    auto window = makeWindow();
    window->kwd_analysis_lineedit->setText(u("맛집"));
    int results = 0;
    QTimer *firstTimer = nullptr;
    // The search page waits until the test listens for the worker's result, which could otherwise
    // come before the connection below; the later run passes at once.
    const auto listening = std::make_shared<QSemaphore>();
    // Lets the request handler go even if a check below ends the test early; otherwise it would
    // wait out its 20 seconds. The handler holds the semaphore through the shared pointer, so it
    // can outlast this function.
    const auto letGo = qScopeGuard([listening] { listening->release(); });
    m_portal->onRequest("search.naver.com", "/search.naver?ssc=tab.blog.all&sm=tab_jum&query=%EB%A7%9B%EC%A7%91",
                        [listening](const FakeRequest &) {
                            // The permit is put back at once, so a single release opens the gate
                            // for the later run as well.
                            if (listening->tryAcquire(1, 20000))
                                listening->release();
                        });
    window->analizeKeyword();
    firstTimer = window->analize_timer;
    QPointer<QThread> first = window->work_analizeKWD_ranks;
    // The window is the context object, so the lambda runs on the window's thread and a plain int
    // is enough for counting. The window holds the worker as a QThread, hence the cast to reach
    // its signal.
    connect(qobject_cast<AnalizeKeywordRanks *>(first.data()), &AnalizeKeywordRanks::data_results,
            window.get(), [&results] { ++results; });
    listening->release();
    // The button still reads its idle text: only the running flag refuses these.
    QCOMPARE(window->kwd_analysis_BTN->text(), kIdle);
    window->analizeKeyword();
    emit window->kwd_analysis_lineedit->returnPressed();
    // A refused start must leave the running worker and its timer in place, not replace them.
    QCOMPARE(window->work_analizeKWD_ranks, first);
    QCOMPARE(window->analize_timer, firstTimer);
    waitForEnd(*window);
    // One result and one request to each host prove that neither extra start did any work, even
    // later on.
    QCOMPARE(results, 1);
    QCOMPARE(m_portal->targetsOf("search.naver.com").size(), 1);
    QCOMPARE(m_portal->targetsOf("openapi.naver.com").size(), 1);

    // Idle again: a new start is accepted at once, with the same timer restarted.
    window->analizeKeyword();
    QVERIFY(window->work_analizeKWD_ranks);
    QCOMPARE(window->analize_timer, firstTimer);
    QVERIFY(firstTimer->isActive());
    waitForEnd(*window);
    QCOMPARE(m_portal->targetsOf("search.naver.com").size(), 2);
}

void TestCompetitionPage::frames()
{
    auto window = makeWindow();
    QStringList shown;
    // The slot is called directly, with no run and no timer, so the frames depend on this counter
    // alone. From 1, four calls show frames one, two, three and one again.
    window->ii = 1;
    for (int i = 0; i < 4; ++i) {
        window->kwdAnalizeBTN_timeout();
        shown << window->kwd_analysis_BTN->text();
    }
    QCOMPARE(shown, (QStringList{u(".분석중."), u("..분석중.."), u("...분석중..."), u(".분석중.")}));
    // A counter beyond the three frames must still give a valid text, here the first frame.
    window->ii = 7;
    window->kwdAnalizeBTN_timeout();
    QCOMPARE(window->kwd_analysis_BTN->text(), u(".분석중."));
}

void TestCompetitionPage::wholeAnalysis()
{
    auto window = makeWindow();
    window->show();
    // The search page is held back until the button has been seen disabled and three frames into
    // its animation, so the animation runs for a while however the threads are scheduled.
    const auto animated = std::make_shared<QSemaphore>();
    // As in twoStartsBackToBack(), a check that fails early must not leave the portal waiting for
    // the permit.
    const auto letGo = qScopeGuard([animated] { animated->release(); });
    m_portal->onRequest(
        "search.naver.com",
        "/search.naver?ssc=tab.blog.all&sm=tab_jum&query=%EC%BA%A0%ED%95%91+%EB%A7%9B%EC%A7%91",
        [animated](const FakeRequest &) { animated->tryAcquire(1, 20000); });
    window->kwd_analysis_lineedit->setText(u("캠핑 맛집"));
    // Old text that the start has to clear; it is checked right after the click.
    window->PC_hits_label->setText(QStringLiteral("old"));

    QStringList frames;
    bool disabledSeen = false;
    bool released = false;
    // Notes a text only when it differs from the last one, so frames holds the sequence of
    // changes. With a sample every 20 ms and a new frame every 300 ms, no frame is missed in
    // normal running.
    const auto sample = [&] {
        const QString t = window->kwd_analysis_BTN->text();
        if (frames.isEmpty() || frames.last() != t)
            frames << t;
        disabledSeen = disabledSeen || !window->kwd_analysis_BTN->isEnabled();
        // Four entries are the idle text and three frames, since the button keeps its idle text
        // until the first tick. Only then may the search page answer, and only once.
        if (!released && disabledSeen && frames.size() >= 4) {
            released = true;
            animated->release();
        }
    };
    QTimer watch;
    connect(&watch, &QTimer::timeout, sample);
    watch.start(20);
    // The click starts the run before it returns, so the two checks below need no waiting.
    QTest::mouseClick(window->kwd_analysis_BTN, Qt::LeftButton);
    QCOMPARE(window->kwd_analysis_status->text(), kRunning);
    QCOMPARE(window->PC_hits_label->text(), QString());
    waitForEnd(*window);
    watch.stop();
    sample(); // the end state, whatever the sampler's phase

    QVERIFY(disabledSeen);
    QVERIFY2(frames.size() >= 4, qPrintable(frames.join('|')));
    QCOMPARE(frames.mid(0, 4), (QStringList{kIdle, u(".분석중."), u("..분석중.."), u("...분석중...")}));
    QCOMPARE(frames.last(), kIdle);

    const QTableWidget *t = window->kwd_analysis_MOBILE_tableWidget;
    QCOMPARE(t->columnCount(), 7);
    // Five post rows, then average, lowest and highest. In the last column the first and fifth
    // posts have 10 and 50 and the average is 30; the average date, 3 March, lies midway between 1
    // and 5 March.
    QCOMPARE(t->rowCount(), 8);
    QCOMPARE(t->horizontalHeaderItem(6)->text(), u("방문자평균"));
    QCOMPARE(tableRow(t, 0), (QStringList{"2", "2024. 03. 01. 10:00", "4", "1", "0", "0", "10"}));
    QCOMPARE(tableRow(t, 4), (QStringList{"7", "2024. 03. 05. 10:00", "4", "1", "0", "0", "50"}));
    QCOMPARE(tableRow(t, 5), (QStringList{u("평균"), "2024. 03. 03. 10:00", "4", "1", "0", "0", "30"}));
    QCOMPARE(tableRow(t, 6), (QStringList{u("최저"), "2024. 03. 01. 10:00", "4", "1", "0", "0", "10"}));
    QCOMPARE(tableRow(t, 7), (QStringList{u("최고"), "2024. 03. 05. 10:00", "4", "1", "0", "0", "50"}));
    QCOMPARE(window->PC_hits_label->text(), QStringLiteral("12,345"));
    QCOMPARE(window->mobile_hits_label->text(), QStringLiteral("999"));
    // The sum of both hit counts: 12,345 + 999 = 13,344.
    QCOMPARE(window->total_hits_label->text(), QStringLiteral("13,344"));
    QCOMPARE(window->docuCnt_label->text(), QStringLiteral("4,567"));
    // Documents divided by total hits, to two decimals: 4,567 / 13,344 = 0.342, shown as 0.34.
    QCOMPARE(window->ratio_label->text(), QStringLiteral("0.34"));
    QCOMPARE(window->search_kwd_label->text(), u("캠핑 맛집"));
    const QTableWidget *strip = window->postTypeRank_tablewidget;
    // After the heading cell come ten places. Blogs hold places 2 to 7, which matches the ranks 2
    // and 7 in the first and last post rows; six blog places give only five rows, so one of them
    // has no row.
    QCOMPARE(tableRow(strip, 0),
             (QStringList{u("종류"), u("카페"), u("블로그"), u("블로그"), u("블로그"), u("블로그"),
                          u("블로그"), u("블로그"), u("포스트"), u("광고"), u("티스토리")}));
    QCOMPARE(window->statusBar()->currentMessage(),
             u("수집 완료! 수집기준은 VIEW탭에서 블로그만을 순위대로 선별하였습니다"));
    QVERIFY(m_alerts.isEmpty());
}

void TestCompetitionPage::networkFailureShowsAlertAndFreesTheButton()
{
    shell::setAlertHandler({}); // the real alert box
    auto window = makeWindow();
    FakeReply cut = FakeReply::html(QByteArray(4000, 'x'));
    cut.cutAfter = 10;
    // The pattern ends in * so that the broken reply serves whatever query the run sends.
    m_portal->set("search.naver.com", "/search.naver?*", cut);
    window->kwd_analysis_lineedit->setText(u("맛집"));
    window->analizeKeyword();

    QMessageBox *box = nullptr;
    // The failure arises on the worker, so the box comes up some time after analizeKeyword() has
    // returned and has to be waited for.
    QVERIFY2(testsupport::waitFor(
                 [&] {
                     for (QWidget *w : QApplication::topLevelWidgets())
                         if (auto *b = qobject_cast<QMessageBox *>(w); b && b->isVisible())
                             box = b;
                     return box != nullptr;
                 },
                 30000),
             "no alert came up");
    QCOMPARE(box->text(), u("네트워크 오류가 발생했습니다. 잠시 후 다시 시도해주세요."));
    // The worker reports the failure, but the box must belong to the main thread, the only one
    // where Qt allows widgets.
    QCOMPARE(box->thread(), QCoreApplication::instance()->thread());
    QVERIFY(box->windowFlags() & Qt::WindowStaysOnTopHint);
    // The worker waits on the box: the page stays busy and the animation goes on.
    QTest::qWait(700);
    QVERIFY(window->work_analizeKWD_ranks);
    // The wait of 700 ms spans two ticks of 300 ms, so the button has left its idle text. Which
    // frame it shows is open, so only the part common to all three is checked.
    QVERIFY(window->kwd_analysis_BTN->text().contains(u("분석중")));
    QVERIFY(!window->kwd_analysis_BTN->isEnabled());
    // Closing the box releases the worker, and only then can the run end.
    box->button(QMessageBox::Ok)->click();
    waitForEnd(*window);
    // No result reached the page.
    QCOMPARE(window->kwd_analysis_MOBILE_tableWidget->columnCount(), 0);
    // The completion message comes with a result, so after a failure the status bar stays empty.
    QVERIFY(window->statusBar()->currentMessage().isEmpty());
}

void TestCompetitionPage::newAnalysisKeepsOldKinds()
{
    auto window = makeWindow();
    window->kwd_analysis_lineedit->setText(u("맛집"));
    window->analizeKeyword();
    waitForEnd(*window);
    // Kept from the first run, to compare with the strip while the second run is under way.
    const QStringList kinds = tableRow(window->postTypeRank_tablewidget, 0);

    FakeReply slow = FakeReply::html(fixture("search_blocks.html"));
    // Holds the second run open for 800 ms, long enough for the checks after the start to see the
    // page before new results arrive. The body is the normal fixture, so the run then ends as
    // usual.
    slow.delayMs = 800;
    m_portal->set("search.naver.com", "/search.naver?*", slow);
    window->analizeKeyword();
    // While it runs: the table has no items and no header texts but keeps its size; the strip
    // keeps the kinds; the labels are empty.
    QCOMPARE(window->kwd_analysis_MOBILE_tableWidget->rowCount(), 8);
    QCOMPARE(window->kwd_analysis_MOBILE_tableWidget->columnCount(), 7);
    QVERIFY(!window->kwd_analysis_MOBILE_tableWidget->item(0, 0));
    QVERIFY(!window->kwd_analysis_MOBILE_tableWidget->horizontalHeaderItem(0));
    QCOMPARE(tableRow(window->postTypeRank_tablewidget, 0), kinds);
    QCOMPARE(window->docuCnt_label->text(), QString());
    QCOMPARE(window->ratio_label->text(), QString());
    waitForEnd(*window);
    // The header texts cleared at the start are back once the second result is shown.
    QCOMPARE(window->kwd_analysis_MOBILE_tableWidget->horizontalHeaderItem(0)->text(), u("순위"));
}

QTEST_MAIN(TestCompetitionPage)
#include "tst_competitionpage.moc"
