// The posting helper and the post analysis pages driven through MyWindow
// against an HTTPS fake of the portal and the blog service.

#include "html/HtmlDocument.h"
#include "shell/Alert.h"
#include "shell/MyWindow.h"
#include "support/FakePlatform.h"
#include "support/TempWorkDir.h"
#include "text/PercentEncoding.h"

#include "FailingAnalyser.h"
#include "PortalFake.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStatusBar>
#include <QtTest>

#include <functional>
#include <memory>

using blogposttest::FakeReply;
using blogposttest::fixture;
using blogposttest::htmlPage;
using blogposttest::PortalFake;
using Totals = blogpost::TotalCounter;
using Changes = QMap<int, QString>;

namespace {

// A result block counts only with this full class list: searchFillsBothTables passes a block whose
// span has just "sds-comps-text" and expects it to be left out. The literal pieces are joined by
// the preprocessor, so each piece but the last must end in a blank.
const QString kTitleSpanClass = QStringLiteral(
    "sds-comps-text sds-comps-text-ellipsis sds-comps-text-ellipsis-1 sds-comps-text-type-headline1 "
    "sds-comps-text-weight-sm");

// One result block of the blog tab: a div four levels below a div whose id starts "fdr-".
QString block(const QString &title, const QString &link, const QString &spanClass = kTitleSpanClass)
{
    // The three-argument arg() replaces all places in one pass, so a "%1" inside a title or a
    // percent escape in a link is not expanded again. The title goes in unescaped, which lets a
    // test put markup such as <b> into it.
    return QStringLiteral(
               "<div class=\"blk\"><div class=\"thumb\"><a href=\"%2\"><img></a></div>"
               "<div class=\"title\"><a class=\"title_link\" href=\"%2\"><span class=\"%3\">%1</span></a>"
               "</div></div>")
        .arg(title, link, spanClass);
}

QByteArray searchPage(const QStringList &blocks)
{
    // Three bare divs stand between the "fdr-" div and the blocks, which puts each block's own
    // outer div at the fourth level. Adding or dropping a wrapper here moves the blocks off the
    // level the search is tested with.
    return htmlPage(QStringLiteral("<div class=\"top\"><div id=\"fdr-blog\"><div><div><div>") +
                    blocks.join(QString()) + QStringLiteral("</div></div></div></div></div>"));
}

QByteArray searchTarget(const QString &keyword)
{
    // The fake compares the whole target byte for byte, so the parameters must stand in the order
    // the window sends them. With another order or another encoding the lookup fails and the
    // search gets the 404 reply instead of the page.
    return "/search.naver?" +
           text::formEncodeQuery({{"ssc", "tab.blog.all"}, {"sm", "tab_jum"}, {"query", keyword}});
}

QStringList column(const QTableWidget *table, int col)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts << (table->item(row, col) ? table->item(row, col)->text() : QStringLiteral("<none>"));
    return texts;
}

int itemCount(const QTableWidget *table)
{
    // Counts cells that hold an item, not rows. A table that was emptied but kept its row count
    // gives 0 here, which is what the failed search is checked for.
    int n = 0;
    for (int row = 0; row < table->rowCount(); ++row)
        for (int col = 0; col < table->columnCount(); ++col)
            n += table->item(row, col) ? 1 : 0;
    return n;
}

QStringList labelTexts(const MyWindow &w)
{
    // The positions are the keys of Changes in analysisRoads_data: 0 address, 1 title, 2 date, 3
    // letters, 4 images, 5 quotes, 6 videos, 7 blog name, 8 opening date, 9 post count, 10 to 14
    // visitors. A label put in the middle shifts those keys and kCompleteLabels as well.
    return {w.blogURLeLabel->text(),     w.postTitleLabel->text(), w.updatedDateLabel->text(),
            w.LetterCntLabel->text(),    w.imageCntLabel->text(),  w.queteCntLabel->text(),
            w.movieCntLabel->text(),     w.blogNameLabel->text(),  w.blogOpenDate->text(),
            w.totalPostCntLabel->text(), w.visitor->text(),        w.visitor_2->text(),
            w.visitor_3->text(),         w.visitor_4->text(),      w.visitor_5->text()};
}

// Labels of the complete fixture analysis, in the order of labelTexts.
const QStringList kCompleteLabels = {"https://m.blog.naver.com/tessa/223",
                                     "캠핑 후기",
                                     "2024. 1. 5. 13:20",
                                     "12",
                                     "3",
                                     "2",
                                     "1",
                                     "테사의 캠핑",
                                     "2010.3.5.",
                                     "1,234",
                                     "55",
                                     "44",
                                     "33",
                                     "22",
                                     "11"};

} // namespace

// Qt Test runs each private slot as a test, with init() before and cleanup() after it, and repeats
// that for each row of a data-driven one. A slot named like a test plus "_data" supplies its rows.
// So each row starts with a new window, an empty route table and no recorded requests, and no test
// may count on what an earlier one left.
class TestBlogpostWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Top-blog search.
    void searchFillsBothTables();
    void searchKeepsElevenPosts();
    void searchSendsKeywordAsTyped_data();
    void searchSendsKeywordAsTyped();
    void headerClickSortsByText();
    void failedSearchKeepsTotals();
    void unreadablePostIsSkipped();
    void unanalysedPostIsCountedApart_data();
    void unanalysedPostIsCountedApart();
    void refusedSearchPageListsNothing();
    void clickOnLinkAnalyses();
    void clickOnTitleOpensBrowser();
    void clickOnTitleOpensOnlyWebLinks_data();
    void clickOnTitleOpensOnlyWebLinks();

    // Own-post checker.
    void checkLimitReadings_data();
    void checkLimitReadings();
    void checkRefusesJunkLimit_data();
    void checkRefusesJunkLimit();
    void checkPastedNoBreakSpaces();
    void checkHugePastedPost_data();
    void checkHugePastedPost();
    void checkUnanalysedPost_data();
    void checkUnanalysedPost();

    // Single post analysis.
    void analysisComplete_data();
    void analysisComplete();
    void analysisShowsPageTextsAsPlainText();
    void analysisRefusesAddress_data();
    void analysisRefusesAddress();
    void analysisRoads_data();
    void analysisRoads();
    void analysisStoppedKeepsLabels_data();
    void analysisStoppedKeepsLabels();
    void analysisOfUnanalysedBody_data();
    void analysisOfUnanalysedBody();

private:
    void routeSearch(const QString &keyword, const QByteArray &page);
    void routeCompleteBlog(const QByteArray &postTarget = "/tessa/223", const QByteArray &contentType = {},
                           const QByteArray &prefix = {});
    void search(const QString &keyword);

    // Declared in the order init() builds them. The window is made from the fake's settings and
    // the platform, so it has to go before them; cleanup() resets in reverse order, and the
    // implicit destruction of the members does the same.
    std::unique_ptr<testsupport::TempWorkDir> m_dir;
    std::unique_ptr<PortalFake> m_fake;
    std::unique_ptr<FakePlatform> m_platform;
    std::unique_ptr<MyWindow> m_window;
    // Texts of the alerts raised during the current test, in order. Tests compare the whole list,
    // so an alert too many fails them just as a missing one does.
    QStringList m_alerts;
};

void TestBlogpostWindow::init()
{
    m_dir = std::make_unique<testsupport::TempWorkDir>();
    // A failed check in init() makes Qt Test skip the test function, so no test runs without its
    // work folder.
    QVERIFY(m_dir->isValid());
    m_fake = std::make_unique<PortalFake>();
    m_platform = std::make_unique<FakePlatform>();
    m_window = std::make_unique<MyWindow>(m_fake->settings, *m_platform);
    m_alerts.clear();
    // Alerts are collected here in place of being shown, so a test can go on without anyone
    // closing a dialog. The handler captures this object, which is why cleanup() takes it back.
    shell::setAlertHandler([this](const QString &text) { m_alerts << text; });
}

void TestBlogpostWindow::cleanup()
{
    // Withdrawn before anything is destroyed, so nothing raised while the window goes down ends up
    // in m_alerts.
    shell::setAlertHandler({});
    m_window.reset();
    m_platform.reset();
    m_fake.reset();
    m_dir.reset();
}

void TestBlogpostWindow::routeSearch(const QString &keyword, const QByteArray &page)
{
    m_fake->route("search.naver.com", searchTarget(keyword), page);
}

// The four pages of a complete analysis; a contentType or prefix replaces the declared UTF-8 of
// every reply ("-": no Content-Type at all) and goes in front of every page.
void TestBlogpostWindow::routeCompleteBlog(const QByteArray &postTarget, const QByteArray &contentType,
                                           const QByteArray &prefix)
{
    // Builds one reply from the two overrides. With an empty contentType the page keeps its
    // declared type; "text/html" replaces it, also for the visitor XML; "-" is first set as a type
    // and then removed together with all other headers of the reply. The prefix goes in front of
    // the body in each case.
    const auto served = [&](const QByteArray &body, const QByteArray &declared) {
        FakeReply reply = FakeReply::text(prefix + body, contentType.isEmpty() ? declared : contentType);
        if (contentType == "-")
            reply.headers.clear();
        return reply;
    };
    const QByteArray html = "text/html; charset=utf-8";
    // A test that wants one page to differ calls this first and then routes the same host and
    // target again, since the later route replaces the earlier one. Only the post's target can be
    // chosen; the other three are tied to the blog id "tessa".
    m_fake->route("m.blog.naver.com", postTarget, served(fixture("post_complete.html"), html));
    m_fake->route("blog.naver.com", "/PostList.naver?blogId=tessa&widgetTypeCall=true&directAccess=true",
                  served(fixture("post_list.html"), html));
    m_fake->route("blog.naver.com", "/NVisitorgp4Ajax.nhn?blogId=tessa",
                  served(fixture("visitors.xml"), "text/xml; charset=utf-8"));
    m_fake->route("blog.naver.com", "/profile/history.naver?blogId=tessa",
                  served(fixture("history.html"), html));
}

void TestBlogpostWindow::search(const QString &keyword)
{
    m_window->search_lineEdit->setText(keyword);
    // Callers read tables, totals and status bar right after this call without waiting, so they
    // rely on the whole search, page requests included, being done when the click returns.
    QTest::mouseClick(m_window->searchBTN, Qt::LeftButton);
}

// Three posts whose totals tie in an order that a recount of the joined texts would not give.
void TestBlogpostWindow::searchFillsBothTables()
{
    // Three of the six blocks must be dropped: the advertisement and the café post because their
    // links do not name the blog host, and the one whose title span lacks the full class list. The
    // <b> in the first title checks that the table shows the text of the title without its markup.
    routeSearch("camping",
                searchPage({block("광고", "https://adcr.naver.com/x"),
                            block("첫 글 <b>강남</b>", "https://blog.naver.com/tessa/1"),
                            block("카페 글", "https://cafe.naver.com/club/9"),
                            block("모바일 글", "https://m.blog.naver.com/tessa/2"),
                            block("클래스 하나 빠짐", "https://blog.naver.com/tessa/8", "sds-comps-text"),
                            block("셋째 글", "https://blog.naver.com/tessa/3")}));
    // Counted post by post: 맛집 3 + 2 = 5, 강남 2, 사과 1 + 1 = 2, 친구 2, 캠핑 1. The expected order of
    // the tie is 강남, 사과, 친구: the first post ranks 강남 (2) above 사과 (1), though 사과 is written first,
    // and 친구 arrives with the third post. Counting the joined text would meet 사과 first.
    m_fake->route("m.blog.naver.com", "/tessa/1",
                  htmlPage(R"(<div class="se-main-container">사과 강남 강남 맛집 맛집 맛집</div>)"));
    m_fake->route("m.blog.naver.com", "/tessa/2",
                  htmlPage(R"(<div class="se-main-container">사과 캠핑 맛집 맛집</div>)"));
    m_fake->route("m.blog.naver.com", "/tessa/3",
                  htmlPage(R"(<div class="se-main-container">친구 친구</div>)"));

    search("camping");

    const QTableWidget *found = m_window->searchedBlog_tableWidget;
    QCOMPARE(found->columnCount(), 2);
    QCOMPARE(found->horizontalHeaderItem(0)->text(), QStringLiteral("글제목"));
    QCOMPARE(found->horizontalHeaderItem(1)->text(), QStringLiteral("블로그주소"));
    QCOMPARE(found->columnWidth(0), 290);
    QVERIFY(found->verticalHeader()->isHidden());
    QVERIFY(found->horizontalHeader()->stretchLastSection());
    // Titles stay in page order. In the address column the mobile link is shortened to "tessa/2",
    // while desktop links stay whole; a click on the short form has to lead back to the full
    // address, as clickOnLinkAnalyses checks.
    QCOMPARE(column(found, 0), (QStringList{"첫 글 강남", "모바일 글", "셋째 글"}));
    QCOMPARE(column(found, 1),
             (QStringList{"https://blog.naver.com/tessa/1", "tessa/2", "https://blog.naver.com/tessa/3"}));
    QCOMPARE(found->item(0, 0)->textAlignment(), 0);

    // Nouns read at the full mobile addresses.
    QCOMPARE(m_fake->targetsAt("m.blog.naver.com"), (QList<QByteArray>{"/tessa/1", "/tessa/2", "/tessa/3"}));
    // Two of the links name the desktop host, yet no request may reach it: the posts are read from
    // the mobile host whatever form the link has.
    QCOMPARE(m_fake->targetsAt("blog.naver.com"), QList<QByteArray>{});

    const Totals expected = {{"맛집", 5}, {"강남", 2}, {"사과", 2}, {"친구", 2}, {"캠핑", 1}};
    // The totals are empty as an optional until a search has finished. The check comes first
    // because reading an optional without a value is undefined, and a failed QVERIFY leaves the
    // test before the next line.
    QVERIFY(m_window->total_counter.has_value());
    QCOMPARE(*m_window->total_counter, expected);

    const QTableWidget *nouns = m_window->nounCollect_tableWidget;
    QCOMPARE(nouns->horizontalHeaderItem(0)->text(), QStringLiteral("사용된단어"));
    QCOMPARE(nouns->horizontalHeaderItem(1)->text(), QStringLiteral("총사용빈도"));
    QCOMPARE(nouns->columnWidth(0), 310);
    // Sorting is switched on, yet the rows must still stand in the order of the totals until a
    // header is clicked. Were the rows sorted by text on filling, 강남 would not come after 맛집.
    QVERIFY(nouns->isSortingEnabled());
    QCOMPARE(column(nouns, 0), (QStringList{"맛집", "강남", "사과", "친구", "캠핑"}));
    QCOMPARE(column(nouns, 1), (QStringList{"5", "2", "2", "2", "1"}));
    QCOMPARE(nouns->item(1, 1)->textAlignment(), int(Qt::AlignCenter));
    QCOMPARE(nouns->horizontalHeader()->styleSheet(),
             QStringLiteral("QHeaderView::section {background-color:#404040;color:#FFFFFF;}"));
    QCOMPARE(m_window->statusBar()->currentMessage(),
             QStringLiteral("수집 완료! 수집기준은 VIEW탭에서 블로그만을 순위대로 선별하였습니다"));
}

void TestBlogpostWindow::searchKeepsElevenPosts()
{
    // A café block follows every fourth post, so the first eleven blocks hold nine posts (1 to 4,
    // café, 5 to 8, café, 9). A limit applied before the other links are sorted out would stop at
    // post 9; the test wants eleven posts, the last being "글 11".
    QStringList blocks;
    for (int i = 1; i <= 20; ++i) {
        blocks << block(QStringLiteral("글 %1").arg(i),
                        QStringLiteral("https://blog.naver.com/tessa/%1").arg(i));
        if (i % 4 == 0)
            blocks << block(QStringLiteral("카페 %1").arg(i),
                            QStringLiteral("https://cafe.naver.com/c/%1").arg(i));
    }
    routeSearch("many", searchPage(blocks));
    // All twenty posts have a page, so a search that read past the limit would show up both in the
    // request count and in the totals, not merely as some 404 replies.
    for (int i = 1; i <= 20; ++i)
        m_fake->route("m.blog.naver.com", QStringLiteral("/tessa/%1").arg(i).toUtf8(),
                      htmlPage(R"(<div class="inner">맛집</div>)"));

    search("many");

    QCOMPARE(m_window->searchedBlog_tableWidget->rowCount(), 11);
    QCOMPARE(m_window->searchedBlog_tableWidget->item(10, 0)->text(), QStringLiteral("글 11"));
    QCOMPARE(m_fake->targetsAt("m.blog.naver.com").size(), 11);
    // Each page holds the noun once, so the count of 11 also says that each listed post was read
    // exactly one time.
    QCOMPARE(*m_window->total_counter, (Totals{{"맛집", 11}}));
}

void TestBlogpostWindow::searchSendsKeywordAsTyped_data()
{
    // The expected bytes are written out instead of being built with searchTarget(), so a change
    // in the shared encoding function cannot hide itself. A blank becomes "+", also at the ends of
    // the keyword, and an empty keyword is still sent.
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QByteArray>("query");
    QTest::newRow("initial text")
        << "키워드를 입력하세요"
        << QByteArray("ssc=tab.blog.all&sm=tab_jum&query=%ED%82%A4%EC%9B%8C%EB%93%9C%EB%A5%BC+"
                      "%EC%9E%85%EB%A0%A5%ED%95%98%EC%84%B8%EC%9A%94");
    QTest::newRow("empty") << "" << QByteArray("ssc=tab.blog.all&sm=tab_jum&query=");
    QTest::newRow("blanks kept") << " 맛집 "
                                 << QByteArray("ssc=tab.blog.all&sm=tab_jum&query=+%EB%A7%9B%EC%A7%91+");
}

void TestBlogpostWindow::searchSendsKeywordAsTyped()
{
    QFETCH(QString, keyword);
    QFETCH(QByteArray, query);
    m_window->search_lineEdit->setText(keyword);
    // Return in the field must start the search just as the button does; the other tests use the
    // button.
    QTest::keyClick(m_window->search_lineEdit, Qt::Key_Return);
    const auto requests = m_fake->server.requests();
    // No route exists here, so the fake answers 404 with a short text. The search takes that as a
    // page without results and finishes, unlike a reply that breaks off, which it reports as a
    // network error.
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().path, QByteArray("/search.naver"));
    QCOMPARE(requests.first().query, query);
    // A page without result blocks: headers, no rows, an empty total list.
    QCOMPARE(m_window->searchedBlog_tableWidget->rowCount(), 0);
    QCOMPARE(m_window->nounCollect_tableWidget->columnCount(), 2);
    // Compared as an optional, so that "searched and found nothing" (an empty counter) is kept
    // apart from "not searched yet" (no value). The checker words its report differently for the
    // second case.
    QCOMPARE(m_window->total_counter, std::optional<Totals>(Totals{}));
}

void TestBlogpostWindow::headerClickSortsByText()
{
    // Counts of 10, 9 and 1 are picked because text order and number order disagree on them: as
    // text "1" < "10" < "9", as numbers 1 < 9 < 10.
    routeSearch("sort", searchPage({block("a", "https://blog.naver.com/tessa/1")}));
    m_fake->route("m.blog.naver.com", "/tessa/1",
                  htmlPage(QStringLiteral("<div class=\"inner\">%1 %2 %3</div>")
                               .arg(QStringLiteral("맛집 ").repeated(10), QStringLiteral("강남 ").repeated(9),
                                    "친구")));
    search("sort");
    QTableWidget *nouns = m_window->nounCollect_tableWidget;
    QCOMPARE(column(nouns, 0), (QStringList{"맛집", "강남", "친구"}));

    m_window->show();
    // The header has to be laid out on a visible window before its section positions can be used
    // for a click.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QHeaderView *header = nouns->horizontalHeader();
    // Mouse events go to the header's viewport, whose coordinates sectionViewportPosition() gives.
    // The point lies 5 pixels inside the count column.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    // The direction of the first click is left to Qt, so the test reads it and accepts either one
    // with its matching order.
    const Qt::SortOrder order = header->sortIndicatorOrder();
    QCOMPARE(header->sortIndicatorSection(), 1);
    // Text order: "10" sorts before "9" ascending.
    const QStringList counts = column(nouns, 1);
    QCOMPARE(counts,
             order == Qt::AscendingOrder ? (QStringList{"1", "10", "9"}) : (QStringList{"9", "10", "1"}));
    // Sorting must move whole rows. Looking up the count by its noun shows that no count ended up
    // beside another noun.
    for (int row = 0; row < nouns->rowCount(); ++row) {
        const QString noun = nouns->item(row, 0)->text();
        const QString count = nouns->item(row, 1)->text();
        QCOMPARE(count, QString::number(noun == "맛집" ? 10 : noun == "강남" ? 9 : 1));
    }
    // total_counter keeps its own order.
    QCOMPARE(*m_window->total_counter, (Totals{{"맛집", 10}, {"강남", 9}, {"친구", 1}}));
}

void TestBlogpostWindow::failedSearchKeepsTotals()
{
    routeSearch("first", searchPage({block("a", "https://blog.naver.com/tessa/1")}));
    m_fake->route("m.blog.naver.com", "/tessa/1", htmlPage(R"(<div class="inner">사과 친구</div>)"));
    search("first");
    // A copy, so it can be compared with the window's totals after the second search.
    const Totals before = *m_window->total_counter;
    QCOMPARE(before, (Totals{{"사과", 1}, {"친구", 1}}));
    // Leftover text in both checker boxes, which a failed search must remove although it keeps the
    // totals.
    m_window->prohibitedAndduplicardNouns->setPlainText("old report");
    m_window->notUsedNouns->setPlainText("old list");

    FakeReply cut = FakeReply::html(searchPage({block("b", "https://blog.naver.com/tessa/2")}));
    // The reply breaks off after 20 bytes, which makes it a failed request and not an empty result
    // page. An empty page would replace the totals with an empty counter.
    cut.cutAfter = 20;
    m_fake->route("search.naver.com", searchTarget("second"), cut);
    search("second");

    QCOMPARE(m_window->statusBar()->currentMessage(),
             QStringLiteral("네트워크 중 에러 발생, 잠시 후 다시 시도해주세요"));
    QCOMPARE(itemCount(m_window->searchedBlog_tableWidget), 0);
    QCOMPARE(itemCount(m_window->nounCollect_tableWidget), 0);
    QVERIFY(m_window->prohibitedAndduplicardNouns->toPlainText().isEmpty());
    QVERIFY(m_window->notUsedNouns->toPlainText().isEmpty());
    QCOMPARE(*m_window->total_counter, before);

    // The checker still compares against the earlier search.
    m_window->posting->setPlainText(QStringLiteral("친구"));
    // The kept totals are 사과 1 and 친구 1. The post uses 친구, so 사과 is the one noun left to report.
    // Had the failed search dropped the totals, the notice asking for a search would stand here.
    QTest::mouseClick(m_window->checkPost_BTN, Qt::LeftButton);
    QCOMPARE(m_window->notUsedNouns->toPlainText(), QStringLiteral("사과 (1)"));
}

void TestBlogpostWindow::unreadablePostIsSkipped()
{
    // Five listed posts, of which three give no nouns: /2 breaks off, /4 has no frame to follow
    // and /5 is too large. The fourth link is on another host and passes the host filter only
    // because its query names blog.naver.com.
    routeSearch("skip", searchPage({block("a", "https://blog.naver.com/tessa/1"),
                                    block("b", "https://blog.naver.com/tessa/2"),
                                    block("c", "https://blog.naver.com/tessa/3"),
                                    block("d", "http://me.blog.me/4?from=blog.naver.com"),
                                    block("e", "https://blog.naver.com/tessa/5")}));
    // A page the HTML layer refuses: past its size bound.
    m_fake->route("m.blog.naver.com", "/tessa/5",
                  htmlPage(R"(<div class="inner">강남</div>)") +
                      QByteArray(int(html::kMaxDocumentBytes), ' '));
    m_fake->route("m.blog.naver.com", "/tessa/1", htmlPage(R"(<div class="inner">사과</div>)"));
    FakeReply cut = FakeReply::html(htmlPage(R"(<div class="inner">강남 강남 강남</div>)"));
    cut.cutAfter = 5;
    m_fake->route("m.blog.naver.com", "/tessa/2", cut);
    m_fake->route("m.blog.naver.com", "/tessa/3", htmlPage(R"(<div class="inner">친구 사과</div>)"));
    // An old-domain page without a frame.
    testsupport::FakeHttpServer old(testsupport::FakeHttpServer::Tls::None);
    old.setReply("/4", FakeReply::html(htmlPage("<p>moved</p>")));
    // The entry has the form host:port:connect-host:connect-port and leads requests for me.blog.me
    // on port 80 to the local server, so nothing leaves the machine.
    m_fake->settings.connectTo << QStringLiteral("me.blog.me:80:127.0.0.1:%1").arg(old.port());
    // The window from init() was built before the entry was added, so a new one is made from the
    // changed settings.
    m_window = std::make_unique<MyWindow>(m_fake->settings, *m_platform);

    search("skip");

    QCOMPARE(m_window->searchedBlog_tableWidget->rowCount(), 5);
    // /1 gives 사과 and /3 gives 친구 and 사과, hence 2 and 1. The three 강남 of the cut post must not
    // count in part. All five rows stay in the result table, since a post that cannot be read is
    // still a search result.
    QCOMPARE(*m_window->total_counter, (Totals{{"사과", 2}, {"친구", 1}}));
    QCOMPARE(column(m_window->nounCollect_tableWidget, 0), (QStringList{"사과", "친구"}));
    QCOMPARE(m_window->statusBar()->currentMessage(),
             QStringLiteral("수집 완료! 수집기준은 VIEW탭에서 블로그만을 순위대로 선별하였습니다 (읽지 못한 "
                            "글 3개는 제외되었습니다)"));
}

// A result page the HTML layer refuses (past its size bound) has no result blocks: both tables
// get their headers and no rows, and the totals become empty.
void TestBlogpostWindow::refusedSearchPageListsNothing()
{
    // The page holds one proper block ahead of the padding, so a listing of a partly read page
    // would give one row and one post request.
    routeSearch("deep", searchPage({block("a", "https://blog.naver.com/tessa/1")}) +
                            QByteArray(int(html::kMaxDocumentBytes), ' '));
    m_fake->route("m.blog.naver.com", "/tessa/1", htmlPage(R"(<div class="inner">사과</div>)"));
    // Totals from an earlier search, put in directly. They must give way to an empty counter, the
    // opposite of failedSearchKeepsTotals: a page that arrived but was refused counts as a
    // finished search.
    m_window->total_counter = Totals{{"강남", 1}};

    search("deep");

    QCOMPARE(m_window->searchedBlog_tableWidget->rowCount(), 0);
    QCOMPARE(m_window->searchedBlog_tableWidget->horizontalHeaderItem(0)->text(), QStringLiteral("글제목"));
    QCOMPARE(m_window->nounCollect_tableWidget->rowCount(), 0);
    QVERIFY(m_window->total_counter.has_value());
    QVERIFY(m_window->total_counter->isEmpty());
    QVERIFY(m_fake->targetsAt("m.blog.naver.com").isEmpty());
    QCOMPARE(m_window->statusBar()->currentMessage(),
             QStringLiteral("수집 완료! 수집기준은 VIEW탭에서 블로그만을 순위대로 선별하였습니다"));
}

// Posts whose text the analyser refuses, or runs out of memory on, are left out and counted apart
// from the unread ones.
void TestBlogpostWindow::unanalysedPostIsCountedApart_data()
{
    QTest::addColumn<QStringList>("bodies"); // "cut": a reply cut short
    QTest::addColumn<Totals>("totals");
    QTest::addColumn<QString>("status");
    const QString done =
        QStringLiteral("수집 완료! 수집기준은 VIEW탭에서 블로그만을 순위대로 선별하였습니다");
    // The refused post holds 강남 twice, yet 강남 is missing from the totals: a post counts whole or
    // not at all.
    QTest::newRow("one post not analysed")
        << QStringList{"사과 친구", "강남 분석불가 강남"} << Totals{{"사과", 1}, {"친구", 1}}
        << done + QStringLiteral(" (분석하지 못한 글 1개는 제외되었습니다)");
    // Posts 0 and 3 are refused by the analyser and post 2 is cut, which gives 2 and 1 in the
    // status line. Posts 1 and 4 leave 사과 1 + 1 = 2 and 친구 1. Note that the 사과 in post 3 is lost
    // with its post.
    QTest::newRow("unread and not analysed")
        << QStringList{"분석불가", "사과", "cut", "사과 분석불가", "친구 사과"}
        << Totals{{"사과", 2}, {"친구", 1}}
        << done + QStringLiteral(" (읽지 못한 글 1개, 분석하지 못한 글 2개는 제외되었습니다)");
    // Running out of memory on one post must not end the search. It shares the count with refused
    // posts, so one of each makes 2.
    QTest::newRow("out of memory in the analysis")
        << QStringList{"사과", "강남 메모리부족", "친구 분석불가"} << Totals{{"사과", 1}}
        << done + QStringLiteral(" (분석하지 못한 글 2개는 제외되었습니다)");
}

void TestBlogpostWindow::unanalysedPostIsCountedApart()
{
    QFETCH(QStringList, bodies);
    QFETCH(Totals, totals);
    QFETCH(QString, status);
    QStringList blocks;
    for (int i = 0; i < bodies.size(); ++i) {
        const QString link = QStringLiteral("https://blog.naver.com/tessa/%1").arg(i);
        blocks << block(QStringLiteral("글 %1").arg(i), link);
        FakeReply reply = FakeReply::html(htmlPage(R"(<div class="inner">)" + bodies.at(i) + "</div>"));
        // The word "cut" serves as a marker, not as text: the reply stops after 5 bytes, so the
        // body never reaches the analyser.
        if (bodies.at(i) == QLatin1String("cut"))
            reply.cutAfter = 5;
        m_fake->route("m.blog.naver.com", QStringLiteral("/tessa/%1").arg(i).toUtf8(), reply);
    }
    routeSearch("fail", searchPage(blocks));
    // The analyser is exchanged on the finished window, before the search that uses it. Its other
    // texts go through the same fixture dictionary.
    m_window->mecab = std::make_unique<blogposttest::FailingAnalyser>();

    search("fail");

    // Rows equal the number of bodies, failed posts included; leaving a post out concerns the noun
    // counts only.
    QCOMPARE(m_window->searchedBlog_tableWidget->rowCount(), bodies.size());
    QCOMPARE(*m_window->total_counter, totals);
    QCOMPARE(m_window->statusBar()->currentMessage(), status);
}

void TestBlogpostWindow::clickOnLinkAnalyses()
{
    routeSearch("click", searchPage({block("첫 글", "https://blog.naver.com/tessa/1"),
                                     block("모바일 글", "https://m.blog.naver.com/tessa/223")}));
    routeCompleteBlog();
    m_fake->route("m.blog.naver.com", "/tessa/1", htmlPage(R"(<div class="inner">사과</div>)"));
    search("click");
    // The search itself has already read /tessa/223. Forgetting those requests makes the later
    // list show what the click alone caused.
    m_fake->server.clearRequests();

    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QTableWidget *table = m_window->searchedBlog_tableWidget;
    QCOMPARE(table->item(1, 1)->text(), QStringLiteral("tessa/223"));
    // The cell is found through its item, and the click goes to the table's viewport, the
    // coordinate system visualItemRect() uses.
    const QRect cell = table->visualItemRect(table->item(1, 1));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());

    QCOMPARE(m_window->tabWidget->currentIndex(), 2);
    // The cell shows "tessa/223", but the field and blogPostUrl must get the full mobile address.
    // The short form would be refused as an address, as analysisRefusesAddress shows.
    QCOMPARE(m_window->postSearch_lineedit->text(), QStringLiteral("https://m.blog.naver.com/tessa/223"));
    QCOMPARE(m_window->blogPostUrl, QStringLiteral("https://m.blog.naver.com/tessa/223"));
    QCOMPARE(m_window->statusBar()->currentMessage(),
             QStringLiteral("https://m.blog.naver.com/tessa/223 이 분석되었습니다."));
    QCOMPARE(m_fake->targetsAt("m.blog.naver.com"), QList<QByteArray>{"/tessa/223"});
    QCOMPARE(labelTexts(*m_window), kCompleteLabels);
    QVERIFY(m_platform->openedUrls().isEmpty());
}

void TestBlogpostWindow::clickOnTitleOpensBrowser()
{
    routeSearch("open", searchPage({block("모바일 글", "https://m.blog.naver.com/tessa/5")}));
    m_fake->route("m.blog.naver.com", "/tessa/5", htmlPage(R"(<div class="inner">사과</div>)"));
    search("open");
    m_fake->server.clearRequests();
    // A marker text: a click on a title must leave the analysis field alone, while a click on an
    // address fills it.
    m_window->postSearch_lineedit->setText(QStringLiteral("field"));

    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QTableWidget *table = m_window->searchedBlog_tableWidget;
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualItemRect(table->item(0, 0)).center());

    QCOMPARE(m_platform->openedUrls(), QStringList{"https://m.blog.naver.com/tessa/5"});
    QCOMPARE(m_window->blogPostUrl, QStringLiteral("https://m.blog.naver.com/tessa/5"));
    QCOMPARE(m_window->tabWidget->currentIndex(), 0);
    QCOMPARE(m_window->postSearch_lineedit->text(), QStringLiteral("field"));
    // The page is handed to the system's browser, so the window itself must not request anything,
    // and it stays on the first tab.
    QCOMPARE(m_fake->server.requestCount(), 0);
}

void TestBlogpostWindow::clickOnTitleOpensOnlyWebLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("opened");
    // Every link names the blog host, so the search keeps it.
    QTest::newRow("local file") << "file:///home/user/blog.naver.com/x.desktop" << false;
    QTest::newRow("share") << "smb://server/blog.naver.com/x" << false;
    QTest::newRow("another program's scheme") << "tessaro-helper://blog.naver.com/run" << false;
    QTest::newRow("script") << "javascript:alert(1)//blog.naver.com" << false;
    QTest::newRow("no scheme") << "blog.naver.com/tessa/5" << false;
    // Schemes are compared without regard to case, and the link is passed on exactly as the page
    // wrote it, not in lower case.
    QTest::newRow("https in capitals") << "HTTPS://m.blog.naver.com/tessa/5" << true;
}

void TestBlogpostWindow::clickOnTitleOpensOnlyWebLinks()
{
    QFETCH(QString, link);
    QFETCH(bool, opened);
    // The search also tries to read the post: links off https fail before any connection, and the
    // https one reaches only the fake. Its outcome does not matter here.
    routeSearch("open", searchPage({block("글", link)}));
    search("open");
    // The row has to be there even for a link that will not be opened; without it the click below
    // would have no item to hit and the refusal would go unchecked.
    QCOMPARE(m_window->searchedBlog_tableWidget->rowCount(), 1);

    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QTableWidget *table = m_window->searchedBlog_tableWidget;
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualItemRect(table->item(0, 0)).center());

    // With a refused link the list must be empty: the address is not handed to the system at all,
    // since the system could start a program for such a scheme. The status bar gives the reason
    // instead.
    QCOMPARE(m_platform->openedUrls(), opened ? QStringList{link} : QStringList{});
    if (!opened)
        QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("블로그 주소가 올바르지 않습니다"));
    QCOMPARE(m_window->tabWidget->currentIndex(), 0);
}

void TestBlogpostWindow::checkLimitReadings_data()
{
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QStringList>("listed");
    // The limit is the highest count still allowed. With 15, the noun used 16 times is listed and
    // the one used 15 times is not; with 0 or a negative number, one use is already too many.
    const QStringList only16 = {"맛집 - 중복 16개"};
    const QStringList all = {"맛집 - 중복 16개", "강남 - 중복 15개", "친구 - 중복 1개"};
    QTest::newRow("15 between blanks") << " 15 " << only16;
    QTest::newRow("plus sign") << "+15" << only16;
    QTest::newRow("full-width digits") << "１５" << only16;
    QTest::newRow("underscore between digits") << "1_5" << only16;
    QTest::newRow("zero") << "0" << all;
    QTest::newRow("negative") << "-3" << all;
    // Forty nines do not fit any built-in integer type. The limit must still be taken as a very
    // large number, so nothing is listed and no alert appears, instead of wrapping round or being
    // refused.
    QTest::newRow("forty digits") << QString(40, QLatin1Char('9')) << QStringList{};
}

void TestBlogpostWindow::checkLimitReadings()
{
    QFETCH(QString, limit);
    QFETCH(QStringList, listed);
    // 16, 15 and 1 uses lie on both sides of a limit of 15, so a comparison off by one changes the
    // list.
    m_window->posting->setPlainText(QStringLiteral("맛집 ").repeated(16) +
                                    QStringLiteral("강남 ").repeated(15) + "친구");
    m_window->limit_lineEdit->setText(limit);
    QTest::keyClick(m_window->limit_lineEdit, Qt::Key_Return);
    QVERIFY(m_alerts.isEmpty());
    const QStringList lines = m_window->prohibitedAndduplicardNouns->toPlainText().split('\n');
    const int banner = lines.indexOf(QStringLiteral("* * * * * * * * * * 중복 단어 * * * * * * * * * *"));
    QCOMPARE(banner, 6);
    // With nothing over the limit the list is empty, so the report must end with the heading
    // itself; a line feed after it would add an empty entry.
    QCOMPARE(lines.mid(banner + 1), listed);
    // No search has run in this test, so there are no totals to compare with and the box shows a
    // notice instead of a list.
    QCOMPARE(m_window->notUsedNouns->toPlainText(),
             QStringLiteral("일단 키워드 검색부터 해야 사용되지 않은 단어 리스트를 확인할 수 있습니다."));
    QCOMPARE(m_window->prohibitedAndduplicardNouns->verticalScrollBar()->value(), 0);
}

void TestBlogpostWindow::checkRefusesJunkLimit_data()
{
    QTest::addColumn<QString>("limit");
    // These are near misses of accepted forms: "1_5" and "+15" are read, but a doubled, leading or
    // trailing underscore and a sign alone are not. A row needs a name, so the empty text is
    // called "empty".
    for (const char *junk : {"", "1.5", "15개", "1__5", "_15", "15_", "+", "0x10"})
        QTest::newRow(junk[0] ? junk : "empty") << QString::fromUtf8(junk);
}

void TestBlogpostWindow::checkRefusesJunkLimit()
{
    QFETCH(QString, limit);
    m_window->posting->setPlainText(QStringLiteral("맛집 맛집"));
    m_window->prohibitedAndduplicardNouns->setPlainText(QStringLiteral("earlier report"));
    m_window->notUsedNouns->setPlainText(QStringLiteral("earlier list"));
    m_window->limit_lineEdit->setText(limit);
    QTest::mouseClick(m_window->checkPost_BTN, Qt::LeftButton);
    QCOMPARE(m_alerts, QStringList{"중복단어 최대 갯수를 숫자로만 입력해주세요"});
    // A refused limit stops the check before anything is written, so the earlier report and list
    // stay. Reading the limit has to come before clearing the boxes.
    QCOMPARE(m_window->prohibitedAndduplicardNouns->toPlainText(), QStringLiteral("earlier report"));
    QCOMPARE(m_window->notUsedNouns->toPlainText(), QStringLiteral("earlier list"));
}

void TestBlogpostWindow::checkPastedNoBreakSpaces()
{
    // The text is five characters: three syllables, a no-break space (U+00A0) and an ordinary
    // blank. Both kinds of space must be left out of the second number, giving 5 and 3. The limit
    // field keeps its initial text.
    m_window->posting->setPlainText(QStringLiteral("가") + QChar(0x00A0) + QStringLiteral("나 다"));
    QTest::mouseClick(m_window->checkPost_BTN, Qt::LeftButton);
    QCOMPARE(m_window->prohibitedAndduplicardNouns->toPlainText(),
             QStringLiteral("* * * * * * * * * * 내글 정보 * * * * * * * * * *\n"
                            "글자수 : 5 / 공백제외 글자수 : 3\n"
                            "\n"
                            "* * * * * * * * * * 금지 단어 * * * * * * * * * *\n"
                            "없음!!\n"
                            "\n"
                            "* * * * * * * * * * 중복 단어 * * * * * * * * * *"));
}

// Pasted texts that the analyser once refused or took minutes over: checked in one go.
void TestBlogpostWindow::checkHugePastedPost_data()
{
    QTest::addColumn<QString>("post");
    QTest::addColumn<QString>("lengths");
    // Two characters repeated 300,000 times make 600,000, half of them blanks. The second row is
    // the opposite case: one run with no place to split at a blank.
    QTest::newRow("600,000 characters: a syllable and a blank")
        << QStringLiteral("힣 ").repeated(300000)
        << QStringLiteral("글자수 : 600000 / 공백제외 글자수 : 300000");
    QTest::newRow("200,000 letters without a blank")
        << QString(200000, QLatin1Char('a')) << QStringLiteral("글자수 : 200000 / 공백제외 글자수 : 200000");
}

void TestBlogpostWindow::checkHugePastedPost()
{
    QFETCH(QString, post);
    QFETCH(QString, lengths);
    // Replaces the small fixture dictionary with the one from the build folder, so the lengths are
    // tried against the data the real analysis uses.
    m_window->mecab =
        std::make_unique<blogpost::NounAnalyser>(QStringLiteral(TESSARO_BINARY_DIR "/mecab-ko-dic"));
    m_window->posting->setPlainText(post);
    QTest::mouseClick(m_window->checkPost_BTN, Qt::LeftButton);
    // The report must end at the last heading. If the analysis had failed, a line saying so would
    // follow there, as in checkUnanalysedPost, so this also shows that both texts were analysed.
    QCOMPARE(m_window->prohibitedAndduplicardNouns->toPlainText(),
             QStringLiteral("* * * * * * * * * * 내글 정보 * * * * * * * * * *\n") + lengths +
                 QStringLiteral("\n\n* * * * * * * * * * 금지 단어 * * * * * * * * * *\n없음!!\n\n"
                                "* * * * * * * * * * 중복 단어 * * * * * * * * * *"));
}

void TestBlogpostWindow::checkUnanalysedPost_data()
{
    QTest::addColumn<QString>("post");
    QTest::addColumn<QString>("tail");
    // Lengths do not depend on the analyser and must be right even when it fails: 2 + 1 + 2 + 1 +
    // 4 = 10 characters, 8 without the two blanks. The second trigger is one syllable longer,
    // hence 11 and 9.
    QTest::newRow("refused") << QStringLiteral("맛집 맛집 분석불가")
                             << QStringLiteral("글자수 : 10 / 공백제외 글자수 : 8\n"
                                               "\n"
                                               "* * * * * * * * * * 금지 단어 * * * * * * * * * *\n"
                                               "없음!!\n"
                                               "\n"
                                               "* * * * * * * * * * 중복 단어 * * * * * * * * * *\n"
                                               "글을 분석하지 못해 중복 단어를 확인하지 못했습니다.");
    QTest::newRow("out of memory")
        << QStringLiteral("맛집 맛집 메모리부족")
        << QStringLiteral("글자수 : 11 / 공백제외 글자수 : 9\n"
                          "\n"
                          "* * * * * * * * * * 금지 단어 * * * * * * * * * *\n"
                          "없음!!\n"
                          "\n"
                          "* * * * * * * * * * 중복 단어 * * * * * * * * * *\n"
                          "메모리가 부족해 글을 분석하지 못했습니다. 중복 단어를 확인하지 못했습니다.");
}

// The report says why the post was not analysed; no alert, no error report.
void TestBlogpostWindow::checkUnanalysedPost()
{
    QFETCH(QString, post);
    QFETCH(QString, tail);
    m_window->mecab = std::make_unique<blogposttest::FailingAnalyser>();
    m_window->posting->setPlainText(post);
    // With a limit of 1 the two 맛집 would be listed if the text were analysed. The report must show
    // the reason in that place and no list made from part of the text.
    m_window->limit_lineEdit->setText(QStringLiteral("1"));
    QTest::mouseClick(m_window->checkPost_BTN, Qt::LeftButton);
    QVERIFY(m_alerts.isEmpty());
    QCOMPARE(m_window->prohibitedAndduplicardNouns->toPlainText(),
             QStringLiteral("* * * * * * * * * * 내글 정보 * * * * * * * * * *\n") + tail);
}

void TestBlogpostWindow::analysisComplete_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("prefix");
    QTest::addColumn<QString>("typed");
    const QString address = QStringLiteral("https://blog.naver.com/tessa/223");
    // A NUL inside a script before every page: read as anything but the whole body, the post
    // page loses its canonical link and the other pages their values.
    const QByteArray nulScript = QByteArray("<script>var s = '") + '\0' + "';</script>";
    QTest::newRow("declared UTF-8") << QByteArray() << QByteArray() << address;
    QTest::newRow("no charset, NUL in a script") << QByteArray("text/html") << nulScript << address;
    QTest::newRow("unknown charset, NUL in a script")
        << QByteArray("text/html; charset=x-none") << nulScript << address;
    QTest::newRow("no Content-Type, NUL in a script") << QByteArray("-") << nulScript << address;
    // Pasted with what stood around it: the blanks are no part of the address.
    QTest::newRow("blanks around the address")
        << QByteArray() << QByteArray() << QStringLiteral("  \t") + address + QStringLiteral(" \u3000");
    QTest::newRow("blanks around an address without scheme")
        << QByteArray() << QByteArray() << QStringLiteral(" blog.naver.com/tessa/223  ");
}

void TestBlogpostWindow::analysisComplete()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, prefix);
    QFETCH(QString, typed);
    routeCompleteBlog("/tessa/223", contentType, prefix);
    m_window->postSearch_lineedit->setText(typed);
    QTest::mouseClick(m_window->postSearchBTN, Qt::LeftButton);

    QVERIFY(m_alerts.isEmpty());
    // The board shows the canonical address from the page, not what was typed, so its first line
    // is the same in each row, including the one typed without a scheme.
    QCOMPARE(m_window->textBrowser_2->toPlainText(),
             QStringLiteral("https://blog.naver.com/tessa/223 분석\n* * * 분석이 완료되었습니다 * * *"));
    QCOMPARE(m_window->usedNounatPost_textBrowser->toPlainText(),
             QStringLiteral("맛집 (3)\n강남 (1)\n캠핑의자 (1)"));
    QCOMPARE(labelTexts(*m_window), kCompleteLabels);

    QCOMPARE(m_fake->targetsAt("m.blog.naver.com"), QList<QByteArray>{"/tessa/223"});
    // The order is fixed: post list, visitors, history, each asked for once, after the post page
    // has supplied the blog id.
    QCOMPARE(m_fake->targetsAt("blog.naver.com"),
             (QList<QByteArray>{"/PostList.naver?blogId=tessa&widgetTypeCall=true&directAccess=true",
                                "/NVisitorgp4Ajax.nhn?blogId=tessa", "/profile/history.naver?blogId=tessa"}));
    const blogposttest::FakeRequest first = m_fake->server.requests().first();
    QVERIFY(first.tls);
    const QList<QByteArray> names = first.headerNames();
    const QList<QByteArray> ours = {"authority",
                                    "accept",
                                    "accept-language",
                                    "cache-control",
                                    "pragma",
                                    "referer",
                                    "sec-ch-ua",
                                    "sec-ch-ua-mobile",
                                    "sec-ch-ua-platform",
                                    "sec-fetch-dest",
                                    "sec-fetch-mode",
                                    "sec-fetch-site",
                                    "sec-fetch-user",
                                    "upgrade-insecure-requests",
                                    "user-agent"};
    QList<QByteArray> sent;
    // Headers outside the list, such as those the HTTP library adds by itself, are skipped.
    // Comparing the remaining list checks order and presence together, and a header sent twice
    // would fail as well.
    for (const QByteArray &n : names)
        if (ours.contains(n))
            sent << n;
    QCOMPARE(sent, ours);
    QCOMPARE(first.header("referer"), QByteArray("https://m.naver.com"));
    // The request after the post page, the one for the post list, must go out without a referer.
    QVERIFY(!m_fake->server.requests().at(1).hasHeader("referer"));
}

void TestBlogpostWindow::analysisShowsPageTextsAsPlainText()
{
    routeCompleteBlog();
    // The page writes its title and blog name as text; decoded they read as markup.
    QByteArray page = fixture("post_complete.html");
    // The entities decode to "<b ...>" and "<img ...>" as text. A label left to detect the format
    // by itself could then take a blog's title for rich text.
    page.replace("캠핑 후기", "&lt;b style='color:red'&gt;x&lt;/b&gt;");
    page.replace("테사의 캠핑", "&lt;img src='/dev/zero'&gt;");
    m_fake->route("m.blog.naver.com", "/tessa/223", page);
    m_window->postSearch_lineedit->setText(QStringLiteral("https://blog.naver.com/tessa/223"));
    QTest::mouseClick(m_window->postSearchBTN, Qt::LeftButton);

    QCOMPARE(m_window->postTitleLabel->text(), QStringLiteral("<b style='color:red'>x</b>"));
    QCOMPARE(m_window->blogNameLabel->text(), QStringLiteral("<img src='/dev/zero'>"));
    // Looks at every label of the window, not only the two filled here, because a QLabel's default
    // is to guess between plain and rich text. A label added later must be set to plain text too.
    for (const QLabel *label : m_window->findChildren<QLabel *>())
        QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->objectName()));
    // Painting shows the text as it is (a label reading markup would load /dev/zero here).
    m_window->tabWidget->setCurrentIndex(2);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Asking for the size makes the label lay out its text. Read as markup it would open
    // /dev/zero, a file without an end.
    QVERIFY(m_window->blogNameLabel->sizeHint().width() > 0);
}

void TestBlogpostWindow::analysisRefusesAddress_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("alert");
    QTest::newRow("empty") << ""
                           << "블로그 주소를 입력해주세요";
    QTest::newRow("initial prompt") << "포스팅 주소를 입력하세요"
                                    << "블로그 주소가 올바르지 않습니다";
    // The host is compared with regard to case here, so an address in capitals is refused although
    // host names as such ignore case.
    QTest::newRow("capitals") << "https://BLOG.naver.com/tessa/223"
                              << "블로그 주소가 올바르지 않습니다";
    // The short form the result table shows is no address when typed into the field.
    QTest::newRow("shortened link") << "tessa/223"
                                    << "블로그 주소가 올바르지 않습니다";
    // Blanks are stripped before the test for emptiness, so this row gets the alert for a missing
    // address and not the one for a wrong address.
    QTest::newRow("blanks only") << " \t "
                                 << "블로그 주소를 입력해주세요";
}

void TestBlogpostWindow::analysisRefusesAddress()
{
    QFETCH(QString, url);
    QFETCH(QString, alert);
    m_window->textBrowser_2->setPlainText("old");
    m_window->usedNounatPost_textBrowser->setPlainText("old");
    m_window->postSearch_lineedit->setText(url);
    QTest::keyClick(m_window->postSearch_lineedit, Qt::Key_Return);
    QCOMPARE(m_alerts, QStringList{alert});
    QCOMPARE(m_fake->server.requestCount(), 0);
    // Both boxes are emptied even though the address is refused. This differs from the post
    // checker, which keeps its earlier report when the limit is refused.
    QVERIFY(m_window->textBrowser_2->toPlainText().isEmpty());
    QVERIFY(m_window->usedNounatPost_textBrowser->toPlainText().isEmpty());
}

// Variants of the complete blog: one change each, the labels that change with it.
void TestBlogpostWindow::analysisRoads_data()
{
    // A row changes the post page through the pairs in from and to, or replaces one page of
    // blog.naver.com through target and reply; an empty list or target means no change. changed
    // maps a position in labelTexts() to the text expected there, and the other labels must keep
    // their complete values.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("from");
    QTest::addColumn<QStringList>("to");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<Changes>("changed");
    QTest::addColumn<QString>("nouns");
    const QString nouns = QStringLiteral("맛집 (3)\n강남 (1)\n캠핑의자 (1)");
    const QString x = QStringLiteral("확인불가");
    const QString blog = QStringLiteral("https://blog.naver.com/tessa/223");
    const QString author =
        QStringLiteral(R"(<meta class="_og_tag _author" content="네이버 블로그 | 테사의 캠핑">)");
    const QString date = QStringLiteral(R"(<p class="se_date"> 2024. 1. 5. 13:20 </p>)");
    const QString postCt = QStringLiteral(R"(<div class="post_ct">친구 친구 친구</div>)");
    const QStringList none;
    QTest::newRow("http typed: upgraded") << "http://blog.naver.com/tessa/223" << none << none << QByteArray()
                                          << QByteArray() << Changes{} << nouns;
    QTest::newRow("no scheme, mobile host typed")
        << "m.blog.naver.com/tessa/223" << none << none << QByteArray() << QByteArray() << Changes{} << nouns;
    QTest::newRow("no og:url and no author meta")
        << blog
        << QStringList{R"(<meta property="og:url" content="https://m.blog.naver.com/tessa/223">)", author}
        << QStringList{"", ""} << QByteArray() << QByteArray() << Changes{{0, x}, {7, x}} << nouns;
    QTest::newRow("author meta without content")
        << blog << QStringList{R"(content="네이버 블로그 | 테사의 캠핑")"} << QStringList{""} << QByteArray()
        << QByteArray() << Changes{{7, x}} << nouns;
    // The title text stays, only the tag around it becomes tit_area, so label 1 does not change.
    // The page still has its se_date paragraph, yet the date expected is the one from blog_date.
    QTest::newRow("title from tit_area, date from blog_date")
        << blog << QStringList{R"(<div class="se-title-text">)"}
        << QStringList{R"(<p class="blog_date">2020. 2. 2. 2:02</p><div class="tit_area">)"} << QByteArray()
        << QByteArray() << Changes{{2, "2020. 2. 2. 2:02"}} << nouns;
    QTest::newRow("no title, no date")
        << blog << QStringList{R"(<div class="se-title-text">)", date} << QStringList{"<div>", ""}
        << QByteArray() << QByteArray() << Changes{{1, x}, {2, x}} << nouns;
    QTest::newRow("publish span is no date here")
        << blog << QStringList{date}
        << QStringList{R"(<span class="se_publishDate pcol2">2024. 1. 5. 13:20</span>)"} << QByteArray()
        << QByteArray() << Changes{{2, x}} << nouns;
    // The main container becomes post_ct with one "_img" span, so photos go from 3 to 1. The text
    // inside is the same, so the letters stay at 12 and the nouns do not change; the page's own
    // later post_ct with 친구 must not be mixed in.
    QTest::newRow("post_ct only: letters and span photos")
        << blog << QStringList{R"(<div class="se-main-container">)"}
        << QStringList{R"(<div class="post_ct"><span class="_img"></span>)"} << QByteArray() << QByteArray()
        << Changes{{3, "12"}, {4, "1"}} << nouns;
    // Without either container there is no text to count, so letters and photos show the
    // placeholder and the noun list is empty. Labels 5 and 6 are not in the map: quotes and videos
    // are still counted.
    QTest::newRow("neither container: nouns empty, videos and quotes counted")
        << blog << QStringList{R"(class="se-main-container")", postCt} << QStringList{R"(class="body")", ""}
        << QByteArray() << QByteArray() << Changes{{3, x}, {4, x}} << "";
    QTest::newRow("no post-list heading")
        << blog << none << none
        << QByteArray("/PostList.naver?blogId=tessa&widgetTypeCall=true&directAccess=true")
        << htmlPage("<h4>전체보기 3개의 글</h4>") << Changes{{9, x}} << nouns;
    // The labels run against the order of the reply: the last entry goes to label 10. With three
    // entries that gives 3, 2, 1, and the two labels left over get the placeholder.
    QTest::newRow("three visitor entries")
        << blog << none << none << QByteArray("/NVisitorgp4Ajax.nhn?blogId=tessa")
        << QByteArray("<visitorcnts><visitorcnt cnt=\"1\"/><visitorcnt cnt=\"2\"/><visitorcnt "
                      "cnt=\"3\"/></visitorcnts>")
        << Changes{{10, "3"}, {11, "2"}, {12, "1"}, {13, x}, {14, x}} << nouns;
    // The cut to five comes before the reversal, so entries 6 and 7 are dropped and label 10 shows
    // 5, not 7.
    QTest::newRow("seven visitor entries: the first five")
        << blog << none << none << QByteArray("/NVisitorgp4Ajax.nhn?blogId=tessa")
        << QByteArray(
               "<v><visitorcnt cnt='1'/><visitorcnt cnt='2'/><visitorcnt cnt='3'/><visitorcnt cnt='4'/>"
               "<visitorcnt cnt='5'/><visitorcnt cnt='6'/><visitorcnt cnt='7'/></v>")
        << Changes{{10, "5"}, {11, "4"}, {12, "3"}, {13, "2"}, {14, "1"}} << nouns;
    // An entry without a count keeps its place: the third becomes a placeholder in label 12.
    // Skipping it would move its neighbours to the wrong labels.
    QTest::newRow("visitor entry without cnt")
        << blog << none << none << QByteArray("/NVisitorgp4Ajax.nhn?blogId=tessa")
        << QByteArray("<v><visitorcnt cnt='1'/><visitorcnt cnt='2'/><visitorcnt/><visitorcnt cnt='4'/>"
                      "<visitorcnt cnt='5'/></v>")
        << Changes{{10, "5"}, {11, "4"}, {12, x}, {13, "2"}, {14, "1"}} << nouns;
    QTest::newRow("no visitor entries")
        << blog << none << none << QByteArray("/NVisitorgp4Ajax.nhn?blogId=tessa") << htmlPage("error")
        << Changes{{10, x}, {11, x}, {12, x}, {13, x}, {14, x}} << nouns;
    // The opening date has a placeholder of its own, 알수없음, unlike the other labels, which show
    // 확인불가. The wanted words stand only in an HTML comment, which must not count as text.
    QTest::newRow("history without a date")
        << blog << none << none << QByteArray("/profile/history.naver?blogId=tessa")
        << htmlPage(R"(<div id="post-area"><!-- 최초생성 --></div>)") << Changes{{8, "알수없음"}} << nouns;
    // Blog pages the HTML layer refuses (past its size bound) read like pages without the values:
    // their placeholders.
    const QByteArray oversized(int(html::kMaxDocumentBytes), ' ');
    QTest::newRow("post list past the size bound")
        << blog << none << none
        << QByteArray("/PostList.naver?blogId=tessa&widgetTypeCall=true&directAccess=true")
        << fixture("post_list.html") + oversized << Changes{{9, x}} << nouns;
    QTest::newRow("visitor reply past the size bound")
        << blog << none << none << QByteArray("/NVisitorgp4Ajax.nhn?blogId=tessa")
        << fixture("visitors.xml") + oversized << Changes{{10, x}, {11, x}, {12, x}, {13, x}, {14, x}}
        << nouns;
    QTest::newRow("history past the size bound")
        << blog << none << none << QByteArray("/profile/history.naver?blogId=tessa")
        << fixture("history.html") + oversized << Changes{{8, "알수없음"}} << nouns;
    // Nested past the depth limit, they are read.
    const QByteArray deep = QByteArray("<div>").repeated(100000);
    QTest::newRow("post list nested past the depth limit")
        << blog << none << none
        << QByteArray("/PostList.naver?blogId=tessa&widgetTypeCall=true&directAccess=true")
        << deep + fixture("post_list.html") << Changes{} << nouns;
    QTest::newRow("visitor reply nested past the depth limit")
        << blog << none << none << QByteArray("/NVisitorgp4Ajax.nhn?blogId=tessa")
        << deep + fixture("visitors.xml") << Changes{} << nouns;
    // An old editor's post: each line a paragraph with a span, 520 of them, once taken for too deep.
    QTest::newRow("520 lines of paragraphs with spans")
        << blog << QStringList{"<p>강남 맛집</p>"}
        << QStringList{"<p>강남 맛집</p>" +
                       QStringLiteral("<p><span style=\"font-size:12pt\">…</p>\n").repeated(520)}
        << QByteArray() << QByteArray() << Changes{{3, "532"}} << nouns;
}

void TestBlogpostWindow::analysisRoads()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, from);
    QFETCH(QStringList, to);
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, reply);
    QFETCH(Changes, changed);
    QFETCH(QString, nouns);
    routeCompleteBlog();
    if (!from.isEmpty()) {
        QString page = QString::fromUtf8(fixture("post_complete.html"));
        for (int i = 0; i < from.size(); ++i) {
            // replace() does nothing when the text is not found, so a changed fixture would turn
            // the row into a plain complete analysis. The check names the missing piece instead.
            // It runs after the earlier replacements of the same row.
            QVERIFY2(page.contains(from.at(i)), qPrintable(from.at(i)));
            page.replace(from.at(i), to.at(i));
        }
        m_fake->route("m.blog.naver.com", "/tessa/223", page.toUtf8());
    }
    if (!target.isEmpty())
        m_fake->route("blog.naver.com", target, reply);

    m_window->postSearch_lineedit->setText(typed);
    QTest::mouseClick(m_window->postSearchBTN, Qt::LeftButton);

    // Starts from the complete labels and overwrites the listed positions, so a row fails as well
    // when a label it does not mention changes.
    QStringList expected = kCompleteLabels;
    for (auto it = changed.cbegin(); it != changed.cend(); ++it)
        expected[it.key()] = it.value();
    QCOMPARE(labelTexts(*m_window), expected);
    QCOMPARE(m_window->usedNounatPost_textBrowser->toPlainText(), nouns);
    // A missing value never stops the analysis: the board reports completion in each row, even
    // where labels show placeholders.
    QCOMPARE(m_window->textBrowser_2->toPlainText(),
             QStringLiteral("https://blog.naver.com/tessa/223 분석\n* * * 분석이 완료되었습니다 * * *"));
    QCOMPARE(m_fake->targetsAt("m.blog.naver.com"), QList<QByteArray>{"/tessa/223"});
}

// After one complete analysis, a second one that stops early: one line on the board, labels kept.
void TestBlogpostWindow::analysisStoppedKeepsLabels_data()
{
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<QByteArray>("target");
    // When set, the reply is the post fixture broken off after 30 bytes, and the page column is
    // not used.
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("board");
    QTest::addColumn<QString>("nouns");
    const QString failed =
        QStringLiteral("페이지를 불러오지 못해 분석을 멈췄습니다. 잠시 후 다시 시도해주세요.");
    const QString analysed = QStringLiteral("https://blog.naver.com/tessa/223 분석\n");
    const QString nouns = QStringLiteral("맛집 (3)\n강남 (1)\n캠핑의자 (1)");
    // The first request already fails, so the board has no line with an address, just the reason,
    // and the noun list is empty.
    QTest::newRow("post page request fails")
        << QByteArray("m.blog.naver.com") << QByteArray("/tessa/223") << true << QByteArray() << failed << "";
    QTest::newRow("not a post page")
        << QByteArray("m.blog.naver.com") << QByteArray("/tessa/223") << false
        << htmlPage(R"(<div class="se-main-container">강남</div>)")
        << QStringLiteral("올바른 블로그포스팅 주소가 아닙니다. \nN블로그 포스팅 주소를 적어주세요.") << "";
    // A page the HTML layer refuses (past its size bound) reads like a page that is not a post.
    QTest::newRow("post page past the size bound")
        << QByteArray("m.blog.naver.com") << QByteArray("/tessa/223") << false
        << fixture("post_complete.html") + QByteArray(int(html::kMaxDocumentBytes), ' ')
        << QStringLiteral("올바른 블로그포스팅 주소가 아닙니다. \nN블로그 포스팅 주소를 적어주세요.") << "";
    // The link element is there but has no canonical address. That is treated like a page without
    // the link, while the next row, with the attribute present but empty, gets one step further.
    QTest::newRow("link without its attribute")
        << QByteArray("m.blog.naver.com") << QByteArray("/tessa/223") << false
        << htmlPage(R"(<a class="naver-splugin">share</a><div class="se-main-container">강남</div>)")
        << QStringLiteral("올바른 블로그포스팅 주소가 아닙니다. \nN블로그 포스팅 주소를 적어주세요.") << "";
    // The empty address is accepted, so the board's first line has nothing before " 분석" and the
    // nouns of the body are shown. The analysis stops only when it looks for the blog id.
    QTest::newRow("empty canonical address: no blog id")
        << QByteArray("m.blog.naver.com") << QByteArray("/tessa/223") << false
        << htmlPage(
               R"(<a class="naver-splugin" data-canonical-url="">s</a><div class="se-main-container">강남</div>)")
        << QStringLiteral(" 분석\n블로그 아이디를 찾지 못해 블로그 분석을 멈췄습니다.") << "강남 (1)";
    // The id is not found in an address that starts with http, so the run ends at the same step.
    // The noun list is empty because this page has no body container.
    QTest::newRow("http canonical address: empty blog id")
        << QByteArray("m.blog.naver.com") << QByteArray("/tessa/223") << false
        << htmlPage(R"(<a class="naver-splugin" data-canonical-url="http://blog.naver.com/tessa/223">s</a>)")
        << QStringLiteral(
               "http://blog.naver.com/tessa/223 분석\n블로그 아이디를 찾지 못해 블로그 분석을 멈췄습니다.")
        << "";
    // In this row and the two after it the post itself has been read, so its address line and
    // nouns appear before the reason. The labels must wait for the last request: filling them step
    // by step would leave a mix of two analyses.
    QTest::newRow("post list request fails")
        << QByteArray("blog.naver.com")
        << QByteArray("/PostList.naver?blogId=tessa&widgetTypeCall=true&directAccess=true") << true
        << QByteArray() << analysed + failed << nouns;
    QTest::newRow("visitor request fails")
        << QByteArray("blog.naver.com") << QByteArray("/NVisitorgp4Ajax.nhn?blogId=tessa") << true
        << QByteArray() << analysed + failed << nouns;
    QTest::newRow("history request fails")
        << QByteArray("blog.naver.com") << QByteArray("/profile/history.naver?blogId=tessa") << true
        << QByteArray() << analysed + failed << nouns;
}

void TestBlogpostWindow::analysisStoppedKeepsLabels()
{
    QFETCH(QByteArray, host);
    QFETCH(QByteArray, target);
    QFETCH(bool, cut);
    QFETCH(QByteArray, page);
    QFETCH(QString, board);
    QFETCH(QString, nouns);
    routeCompleteBlog();
    m_window->postSearch_lineedit->setText(QStringLiteral("https://blog.naver.com/tessa/223"));
    QTest::mouseClick(m_window->postSearchBTN, Qt::LeftButton);
    // Makes sure that there are values to keep; with labels still blank the last comparison would
    // say nothing about the second run.
    QCOMPARE(labelTexts(*m_window), kCompleteLabels);

    FakeReply reply = FakeReply::html(cut ? fixture("post_complete.html") : page);
    if (cut)
        reply.cutAfter = 30;
    m_fake->route(host, target, reply);
    // The same address is analysed again, with one page changed. Text boxes show the new run, so
    // they must not keep lines of the first one.
    QTest::mouseClick(m_window->postSearchBTN, Qt::LeftButton);

    QVERIFY(m_alerts.isEmpty());
    QCOMPARE(m_window->textBrowser_2->toPlainText(), board);
    QCOMPARE(m_window->usedNounatPost_textBrowser->toPlainText(), nouns);
    QCOMPARE(labelTexts(*m_window), kCompleteLabels);
}

void TestBlogpostWindow::analysisOfUnanalysedBody_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("line");
    QTest::newRow("refused") << blogposttest::FailingAnalyser::trigger
                             << QStringLiteral("본문을 분석하지 못해 사용된 단어를 표시하지 못했습니다.");
    QTest::newRow("out of memory")
        << blogposttest::FailingAnalyser::memoryTrigger
        << QStringLiteral("메모리가 부족해 본문을 분석하지 못했습니다. 사용된 단어를 표시하지 못했습니다.");
}

// A body the analyser fails on: a line on the board that says why, no nouns, and every label
// still filled.
void TestBlogpostWindow::analysisOfUnanalysedBody()
{
    QFETCH(QString, trigger);
    QFETCH(QString, line);
    routeCompleteBlog();
    QString page = QString::fromUtf8(fixture("post_complete.html"));
    const QString body = QStringLiteral(R"(<div class="se-main-container">)");
    // Without this check a renamed container would leave the page unchanged, and the analyser
    // would never meet the trigger.
    QVERIFY(page.contains(body));
    page.replace(body, body + trigger);
    m_fake->route("m.blog.naver.com", "/tessa/223", page.toUtf8());
    m_window->mecab = std::make_unique<blogposttest::FailingAnalyser>();
    // Old nouns that must be gone afterwards; an empty box at the end would prove little if it had
    // been empty before.
    m_window->usedNounatPost_textBrowser->setPlainText("old");

    m_window->postSearch_lineedit->setText(QStringLiteral("https://blog.naver.com/tessa/223"));
    QTest::mouseClick(m_window->postSearchBTN, Qt::LeftButton);

    QVERIFY(m_alerts.isEmpty());
    // The reason stands between the address line and the completion line: the failure costs the
    // nouns and does not stop the three blog requests that follow.
    QCOMPARE(m_window->textBrowser_2->toPlainText(),
             QStringLiteral("https://blog.naver.com/tessa/223 분석\n") + line +
                 QStringLiteral("\n* * * 분석이 완료되었습니다 * * *"));
    QVERIFY(m_window->usedNounatPost_textBrowser->toPlainText().isEmpty());
    QStringList expected = kCompleteLabels;
    // The trigger adds to the body's letters, which are counted without the analyser: 12 + 4 = 16
    // for the refused text and 12 + 5 = 17 for the one that runs out of memory.
    expected[3] = QString::number(kCompleteLabels.at(3).toInt() + trigger.size());
    QCOMPARE(labelTexts(*m_window), expected);
}

// Supplies main(), which creates the application object and runs the slots. The class is declared
// in a source file, so its moc output is included below, after the class is complete; without it
// the meta-object code would be missing at link time.
QTEST_MAIN(TestBlogpostWindow)
#include "tst_blogpost_window.moc"
