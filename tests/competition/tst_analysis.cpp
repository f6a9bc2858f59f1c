/*
 * Tests the keyword analysis at two levels. The first tests build small result pages as strings
 * and check how blocks are found, numbered and turned into blog links and post kinds. The others
 * run the whole AnalizeKeywordRanks thread through analyse() against a FakePortal and compare the
 * order of its signals, its alerts and the emitted result. A run reads the search page first, then
 * five posts one after another, and only then the key file for the keyword lookup. Each of these
 * tests changes a reply, the clock or the key file to see whether the run ends in data, a
 * placeholder or an alert.
 */
#include "FakePortal.h"
#include "competition/AnalizeKeywordRanks.h"
#include "competition/CompetitionTexts.h"
#include "html/HtmlDocument.h"
#include "support/TempWorkDir.h"

#include <QMutex>
#include <QtTest>

#include <new>

using competition::KeywordAnalysisResult;
using competition::PostMetrics;
using competition::RankedLink;
using namespace competitiontest;

namespace {

const QString kNo = competition::texts::unreadable;

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// Everything one run reported, in the order it happened (recorded in the worker thread).
struct Run
{
    // One word per signal or alert. A run that delivers gives disable, data, able; one that fails
    // has alert in place of data.
    QStringList events;
    QStringList alerts;
    QList<KeywordAnalysisResult> results;
};

// Runs one analysis to its end and returns what it reported. The lambdas write to locals of this
// function from the worker's thread, so the function must not return before that thread has
// finished. Tests that need relative dates to convert predictably pass a fixed clock.
Run analyse(const QString &keyword, const QString &keyFile, const net::Settings &settings,
            competition::Clock clock = {})
{
    Run run;
    QMutex mutex;
    competition::AnalysisEnvironment env;
    env.settings = settings;
    env.clock = std::move(clock);
    // Called in the worker's thread, like the slots below; the mutex guards the shared Run. After
    // wait() has returned, the Run can be read without it.
    env.alert = [&](const QString &text) {
        QMutexLocker lock(&mutex);
        run.events << "alert";
        run.alerts << text;
    };
    AnalizeKeywordRanks worker(keyword, keyFile, env);
    // Connected before start(), so the first signal cannot be missed. Direct connections run the
    // slot in the emitting thread: this thread blocks in wait() and runs no event loop, so a
    // queued call would not be delivered before the function returns.
    QObject::connect(
        &worker, &AnalizeKeywordRanks::kwd_analysis_BTN_buttonDisable, &worker,
        [&] {
            QMutexLocker lock(&mutex);
            run.events << "disable";
        },
        Qt::DirectConnection);
    QObject::connect(
        &worker, &AnalizeKeywordRanks::data_results, &worker,
        [&](const KeywordAnalysisResult &r) {
            QMutexLocker lock(&mutex);
            run.events << "data";
            run.results << r;
        },
        Qt::DirectConnection);
    QObject::connect(
        &worker, &AnalizeKeywordRanks::kwd_analysis_BTN_buttonAble, &worker,
        [&] {
            QMutexLocker lock(&mutex);
            run.events << "able";
        },
        Qt::DirectConnection);
    worker.start();
    // Two minutes at most. qFatal() ends the whole test program, because returning with the thread
    // still running would leave it writing to locals that no longer exist.
    if (!worker.wait(120000))
        qFatal("the analysis did not end");
    return run;
}

// Builds the fixed times that tests hand to the analysis as its clock, in local time.
QDateTime local(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
}

// Builds a result page with one flat block for each entry of firstLinks, holding that entry and
// then the title link of the same index. firstLinks alone sets the number of blocks: missing title
// links are left out and surplus ones ignored. The list sits inside five plain divs, hence the six
// closing tags at the end.
QString blocksPage(const QStringList &firstLinks, const QStringList &titleLinks = {})
{
    QString page = QStringLiteral("<div><div><div><div><div><div class='sds-comps-vertical-layout "
                                  "sds-comps-full-layout Zq7IYs74tsqHy66YkUcL'>");
    for (int i = 0; i < firstLinks.size(); ++i) {
        page += QStringLiteral("<div>");
        if (!firstLinks.at(i).isNull())
            page += firstLinks.at(i);
        if (i < titleLinks.size())
            page += titleLinks.at(i);
        page += QStringLiteral("</div>");
    }
    return page + QStringLiteral("</div></div></div></div></div></div>");
}

// The same opening tag as in blocksPage(). It leaves the div open, so each use needs a closing tag
// of its own; one too few would pull the following blocks into this list.
const QString kListOpen =
    QStringLiteral("<div class='sds-comps-vertical-layout sds-comps-full-layout Zq7IYs74tsqHy66YkUcL'>");

// A result page whose list holds `blocks` as written: nested lists inside them make nested blocks.
QString listPage(const QString &blocks)
{
    return QStringLiteral("<div><div><div><div><div>") + kListOpen + blocks +
           QStringLiteral("</div></div></div></div></div></div>");
}

} // namespace

// Qt Test runs the slots in the order declared here: the page-reading tests first, then the full
// runs, each with its own portal and temporary directory.
class TestAnalysis : public QObject
{
    Q_OBJECT

private slots:
    void chooseLinks_data();
    void chooseLinks();
    void kinds_data();
    void kinds();
    void nestedBlocks_data();
    void nestedBlocks();
    void manyNestedBlocks();
    void completeRun_data();
    void completeRun();
    void tooFewPosts_data();
    void tooFewPosts();
    void searchFails();
    void policies_data();
    void policies();
    void postTransferDropped_data();
    void postTransferDropped();
    void deepPostIsMeasured();
    void keyFileDeletedDuringPosts();
    void relativeDates();
    void relativeDatesStayInResults();
    void relativeDateWithoutNumber();
    void outOfMemoryIsAnAlert();
};

void TestAnalysis::chooseLinks_data()
{
    QTest::addColumn<QStringList>("anchors"); // the first anchor of each block; null: none
    QTest::addColumn<QList<int>>("ranks");
    const auto a = [](const char *href) {
        return QStringLiteral("<a href='%1'>x</a>").arg(QLatin1String(href));
    };
    // The rank is the block's place on the page, not among the blog links: the café at 1 and the
    // moment address at 3 are passed over but still use up their numbers, which leaves 2, 4, 5, 6
    // and 7.
    QTest::newRow("café, blog, moment, four blogs")
        << QStringList{a("https://cafe.naver.com/1"),        a("https://blog.naver.com/a/1"),
                       a("https://blog.naver.com/moment/1"), a("https://blog.naver.com/b/1"),
                       a("https://blog.naver.com/c/1"),      a("https://blog.naver.com/d/1"),
                       a("https://blog.naver.com/e/1")}
        << QList<int>{2, 4, 5, 6, 7};
    // Seven blocks with one and the same address: the choice ends after five, and repeated
    // addresses are not merged.
    QTest::newRow("stops at five") << QStringList(
                                          QVector<QString>(7, a("https://blog.naver.com/a/1")).toList())
                                   << QList<int>{1, 2, 3, 4, 5};
    // The first two blocks give no link yet take ranks 1 and 2. The last one passes because the
    // blog host is looked for in the whole address, here in the query of another site.
    QTest::newRow("blocks without anchor or href count but are passed over")
        << QStringList{QString(), QStringLiteral("<a name='x'>no href</a>"),
                       a("https://m.blog.naver.com/a/1"), a("https://example.com/?u=blog.naver.com")}
        << QList<int>{3, 4};
    // The word excludes an address wherever it stands, even in the query of an ordinary post.
    QTest::newRow("moment anywhere") << QStringList{a("https://blog.naver.com/a/1?from=moment")}
                                     << QList<int>{};
    QTest::newRow("no blocks") << QStringList{} << QList<int>{};
}

// Compares ranks only; nestedBlocks() checks the addresses too.
void TestAnalysis::chooseLinks()
{
    QFETCH(QStringList, anchors);
    QFETCH(QList<int>, ranks);
    const html::HtmlDocument page(blocksPage(anchors));
    const QList<RankedLink> links =
        competition::chooseBlogLinks(competition::resultBlocks(page), net::Settings());
    QList<int> got;
    for (const RankedLink &l : links)
        got << l.rank;
    QCOMPARE(got, ranks);
}

void TestAnalysis::kinds_data()
{
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("kinds");
    const auto t = [](const char *href) {
        return QStringLiteral("<div class='t'><a class='title_link' href='%1'>t</a></div>")
            .arg(QLatin1String(href));
    };
    // An address can match several kinds, and the order of the checks decides. The second one
    // names both the post and the blog host and counts as blog; the third names the ad and the
    // café host and counts as ad. An address that matches none gives "?".
    QTest::newRow("host order") << QStringList{t("https://m.blog.naver.com/a"),
                                               t("https://post.naver.com/x?blog.naver.com"),
                                               t("https://adcr.naver.com/?u=cafe.naver.com"),
                                               t("https://cafe.naver.com/a"),
                                               t("https://a.tistory.com/1"),
                                               t("https://example.com/")}
                                << QStringList{u("블로그"), u("블로그"),   u("광고"),
                                               u("카페"),   u("티스토리"), "?"};
    // Four blocks give two kinds. The block without a title anchor and the one whose anchor has no
    // href are left out rather than marked "?", so an index into the kinds is not a rank.
    QTest::newRow("no title anchor, no href, no div around it")
        << QStringList{QString(), QStringLiteral("<div><a class='title_link'>t</a></div>"),
                       QStringLiteral("<a class='title_link' href='https://cafe.naver.com/'>t</a>"),
                       t("https://post.naver.com/")}
        << QStringList{u("카페"), u("포스트")};
}

// The null first links only set the number of blocks, so the title anchors are the sole anchors on
// the page.
void TestAnalysis::kinds()
{
    QFETCH(QStringList, titles);
    QFETCH(QStringList, kinds);
    // The block itself is a div, so a title anchor directly inside it still has a div above it.
    const html::HtmlDocument page(blocksPage(QVector<QString>(titles.size(), QString()).toList(), titles));
    QCOMPARE(competition::postKinds(competition::resultBlocks(page), net::Settings()), kinds);
}

void TestAnalysis::nestedBlocks_data()
{
    QTest::addColumn<QString>("blocks");
    QTest::addColumn<QStringList>("links"); // "rank address"
    QTest::addColumn<QStringList>("kinds");
    // Every anchor is also a title anchor, so a block's kind follows its first anchor.
    const auto a = [](const char *href) {
        return QStringLiteral("<a class='title_link' href='%1'>x</a>").arg(QLatin1String(href));
    };
    // Used together with block() to nest: block(list(block(x))) is an outer block whose own list
    // holds an inner one. Blocks are numbered in document order, so the outer one comes before the
    // inner.
    const auto list = [](const QString &inner) { return kListOpen + inner + QStringLiteral("</div>"); };
    const auto block = [](const QString &inner) {
        return QStringLiteral("<div>") + inner + QStringLiteral("</div>");
    };
    const char *b1 = "https://blog.naver.com/a/1";
    const char *b2 = "https://blog.naver.com/b/2";
    const char *cafe = "https://cafe.naver.com/c/3";
    const QString blog = u("블로그");
    const QString cafeKind = u("카페");

    // Outer block 1 meets its own anchor first and gets the first address; inner block 2 gets the
    // second.
    QTest::newRow("outer anchor before the inner block")
        << block(a(b1) + list(block(a(b2)))) << QStringList{QString("1 ") + b1, QString("2 ") + b2}
        << QStringList{blog, blog};
    // Now the inner anchor comes first in the document, so it serves both blocks. The outer
    // block's own anchor is not used, and one address appears under ranks 1 and 2.
    QTest::newRow("outer block's first anchor lies in the inner block")
        << block(list(block(a(b2))) + a(b1)) << QStringList{QString("1 ") + b2, QString("2 ") + b2}
        << QStringList{blog, blog};
    // The inner block has no anchor and gives neither link nor kind. The search for the outer
    // block goes on past it and finds the café anchor, which gives a kind but no blog link.
    QTest::newRow("anchor after an inner block without one")
        << block(list(block(QStringLiteral("<span>none</span>"))) + a(cafe)) << QStringList{}
        << QStringList{cafeKind};
    // Block 1 and its inner block 2 are empty and must not borrow the anchor of block 3, which
    // follows them but lies outside both.
    QTest::newRow("a later sibling block is no descendant")
        << block(list(block(QString()))) + block(a(b1)) << QStringList{QString("3 ") + b1}
        << QStringList{blog};
    // The innermost block 3 stays without an anchor. The middle block's anchor precedes the outer
    // one's café anchor, so blocks 1 and 2 both take it.
    QTest::newRow("three levels, the middle one's anchor after the innermost")
        << block(list(block(list(block(QStringLiteral("<p>x</p>"))) + a(b2))) + a(cafe))
        << QStringList{QString("1 ") + b2, QString("2 ") + b2} << QStringList{blog, blog};
    // For all three blocks the first anchor is the café one. The blog anchor right after it is not
    // considered, so no link is chosen.
    QTest::newRow("deepest first: inner anchors serve every block above")
        << block(list(block(list(block(a(cafe) + a(b1)))))) << QStringList{}
        << QStringList{cafeKind, cafeKind, cafeKind};
    // Five blocks: 1 and 2 share the café anchor, 3 has its own, 4 and 5 share the inner blog
    // anchor. Numbering carries on across the nested parts, so the links start at rank 3.
    QTest::newRow("nested blocks, then flat ones")
        << block(list(block(a(cafe)))) + block(a(b1)) + block(list(block(a(b2))) + a(b1))
        << QStringList{QString("3 ") + b1, QString("4 ") + b2, QString("5 ") + b2}
        << QStringList{cafeKind, cafeKind, blog, blog, blog};
}

// Both functions get the same list of blocks, so links and kinds are checked against one
// numbering.
void TestAnalysis::nestedBlocks()
{
    QFETCH(QString, blocks);
    QFETCH(QStringList, links);
    QFETCH(QStringList, kinds);
    const html::HtmlDocument page(listPage(blocks));
    const QList<html::Element> found = competition::resultBlocks(page);
    QStringList got;
    for (const RankedLink &l : competition::chooseBlogLinks(found, net::Settings()))
        got << QString::number(l.rank) + QLatin1Char(' ') + l.address;
    QCOMPARE(got, links);
    QCOMPARE(competition::postKinds(found, net::Settings()), kinds);
}

void TestAnalysis::manyNestedBlocks()
{
    // 10,000 blocks without anchors, nested 200 deep (two elements a level) in 50 side-by-side
    // chains, each level with a few empty elements, then five blog blocks. Searching every block's
    // whole subtree costs the square of a chain; the page stays within the HTML layer's depth bound.
    const int chains = 50;
    const int depth = 200;
    // One level opens two divs, the block and the list for the next block, so the chain closes two
    // for each level. The spans are children of the block, not of the list, and so are not blocks
    // themselves.
    const QString level = QStringLiteral("<div>") + QStringLiteral("<span></span>").repeated(10) + kListOpen;
    const QString chain = level.repeated(depth) + QStringLiteral("</div></div>").repeated(depth);
    QString blocks = chain.repeated(chains);
    for (int i = 1; i <= 5; ++i)
        blocks += QStringLiteral("<div><a class='title_link' href='https://blog.naver.com/p/%1'>p</a></div>")
                      .arg(i);
    const html::HtmlDocument page(listPage(blocks));
    const QList<html::Element> found = competition::resultBlocks(page);
    // 50 * 200 = 10,000 empty blocks plus the five with links: 10,005.
    QCOMPARE(found.size(), chains * depth + 5);

    const QList<RankedLink> links = competition::chooseBlogLinks(found, net::Settings());
    QCOMPARE(links.size(), 5);
    // The empty blocks take up the first 10,000 ranks, so the first link has rank 10,001.
    QCOMPARE(links.first().rank, chains * depth + 1);
    QCOMPARE(links.last().address, QStringLiteral("https://blog.naver.com/p/5"));
    // Blocks without a title anchor add no kind, which leaves five entries for the 10,005 blocks.
    QCOMPARE(competition::postKinds(found, net::Settings()), QVector<QString>(5, u("블로그")).toList());
}

void TestAnalysis::completeRun_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("prefix");
    // A script holding a NUL stands before every page: read as anything but the whole body, the
    // search page has no result block and the post pages no metric.
    const QByteArray nulScript = QByteArray("<script>var s = '") + '\0' + "';</script>";
    // The plain case, without a prefix; the other rows must give exactly the same result.
    QTest::newRow("charset=utf-8") << QByteArray("text/html; charset=utf-8") << QByteArray();
    QTest::newRow("charset=utf-8, NUL in a script") << QByteArray("text/html; charset=utf-8") << nulScript;
    QTest::newRow("no charset, NUL in a script") << QByteArray("text/html") << nulScript;
    QTest::newRow("unknown charset, NUL in a script") << QByteArray("text/html; charset=x-none") << nulScript;
    // With an empty type, FakePortal::page() removes the reply's headers altogether.
    QTest::newRow("no Content-Type, NUL in a script") << QByteArray() << nulScript;
}

// The reference run with the portal's standard replies: the full result, the requests sent and
// their order. The keyword holds a blank on purpose, as the hosts expect it encoded in different
// ways.
void TestAnalysis::completeRun()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, prefix);
    testsupport::TempWorkDir dir;
    FakePortal portal({contentType, prefix});
    const Run run = analyse(u("캠핑 맛집"), writeKeyFile(dir.path()), portal.settings);
    QCOMPARE(run.events, (QStringList{"disable", "data", "able"}));
    QVERIFY(run.alerts.isEmpty());
    const KeywordAnalysisResult &r = run.results.at(0);
    QCOMPARE(r.links, (QList<RankedLink>{{2, "https://blog.naver.com/b1/1"},
                                         {4, "https://blog.naver.com/b2/1"},
                                         {5, "https://blog.naver.com/b3/1"},
                                         {6, "https://blog.naver.com/b4/1"},
                                         {7, "https://blog.naver.com/b5/1"}}));
    QCOMPARE(r.results.size(), 5);
    // The body of the first post is "맛집 글 1", four characters without the blanks. The fifth value
    // is 0 because the body has only the second word of the keyword, not the whole phrase. The
    // last value is the first visitor count, 10, not the 11 after it.
    QCOMPARE(r.results.at(0).values(), (QStringList{"2024. 03. 01. 10:00", "4", "1", "0", "0", "10"}));
    QCOMPARE(r.results.at(4).values(), (QStringList{"2024. 03. 05. 10:00", "4", "1", "0", "0", "50"}));
    // The dates average to the middle day, the visitors to (10 + 20 + 30 + 40 + 50) / 5 = 30.
    QCOMPARE(r.resultsAvg, (competition::SummaryRow{"2024. 03. 03. 10:00", {4, 1, 0, 0, 30}}));
    QCOMPARE(r.resultsMin, (competition::SummaryRow{"2024. 03. 01. 10:00", {4, 1, 0, 0, 10}}));
    QCOMPARE(r.resultsMax, (competition::SummaryRow{"2024. 03. 05. 10:00", {4, 1, 0, 0, 50}}));
    // 12345 + 999 = 13344.
    QCOMPARE(r.searchview_ret, (QList<qint64>{12345, 999, 13344}));
    QCOMPARE(r.countDocu_ret, QStringLiteral("4567"));
    // Kinds cover the whole result page and not just the five chosen posts, so there are more of
    // them than links.
    QCOMPARE(r.postTypes,
             (QStringList{u("카페"), u("블로그"), u("블로그"), u("블로그"), u("블로그"), u("블로그"),
                          u("블로그"), u("포스트"), u("광고"), u("티스토리"), "?", u("블로그")}));

    // The keyword went out as typed, to the search page and both APIs.
    const QList<QByteArray> search = portal.targetsOf("search.naver.com");
    // The search page gets the blank as "+", the open API below as "%20".
    QCOMPARE(search,
             (QList<QByteArray>{"/search.naver?ssc=tab.blog.all&sm=tab_jum&query=%EC%BA%A0%ED%95%91+%EB%A7%"
                                "9B%EC%A7%91"}));
    QCOMPARE(portal.targetsOf("openapi.naver.com"),
             (QList<QByteArray>{"/v1/search/blog.xml?query=%EC%BA%A0%ED%95%91%20%EB%A7%9B%EC%A7%91"}));
    QCOMPARE(portal.targetsOf("api.naver.com").size(), 1);
    // Posts one after another in rank order, each on the normal road.
    const QList<QByteArray> blog = portal.targetsOf("blog.naver.com");
    // Three requests for each of five posts: the outer page, the inner page named by its iframe,
    // and the visitor counts. The sixth post of the portal is not fetched.
    QCOMPARE(blog.size(), 15);
    QCOMPARE(blog.at(0), QByteArray("/b1/1"));
    QCOMPARE(blog.at(14), QByteArray("/NVisitorgp4Ajax.nhn?blogId=b5"));
}

void TestAnalysis::tooFewPosts_data()
{
    QTest::addColumn<QString>("page");
    const auto a = [](int i) {
        return QStringLiteral("<a href='https://blog.naver.com/b%1/1'>x</a>").arg(i);
    };
    // Five blocks, but the last link is no blog address, so the run is one post short.
    QTest::newRow("four blog links") << blocksPage(
        {a(1), a(2), a(3), a(4), QStringLiteral("<a href='x'>y</a>")});
    QTest::newRow("no result block") << QStringLiteral("<html><body>검색 결과가 없습니다</body></html>");
    QTest::newRow("empty page") << QString();
    // Read whatever its nesting: a page without result blocks.
    QTest::newRow("page nested 100,000 deep") << QStringLiteral("<div>").repeated(100000);
}

// An alert replaces the data, and the button is still enabled at the end. The reply set here takes
// the place of the portal's standard search page, as it uses the same key.
void TestAnalysis::tooFewPosts()
{
    QFETCH(QString, page);
    testsupport::TempWorkDir dir;
    FakePortal portal;
    portal.set("search.naver.com", "/search.naver?*", FakeReply::html(page.toUtf8()));
    const Run run = analyse(QStringLiteral("x"), writeKeyFile(dir.path()), portal.settings);
    QCOMPARE(run.events, (QStringList{"disable", "alert", "able"}));
    QCOMPARE(run.alerts,
             QStringList{u("해당 키워드의 자료가 충분하지 않습니다. \n(검색결과 블로그 5개 미만)")});
    // The shortage is noticed before any post is requested.
    QVERIFY(portal.targetsOf("blog.naver.com").isEmpty());
}

// A search page that breaks off in transfer is reported as a network error, unlike one that
// arrives empty, which counts as too few posts.
void TestAnalysis::searchFails()
{
    testsupport::TempWorkDir dir;
    FakePortal portal;
    FakeReply cut = FakeReply::html(QByteArray(4000, 'x'));
    cut.cutAfter = 10;
    portal.set("search.naver.com", "/search.naver?*", cut);
    const Run run = analyse(QStringLiteral("x"), writeKeyFile(dir.path()), portal.settings);
    QCOMPARE(run.events, (QStringList{"disable", "alert", "able"}));
    QCOMPARE(run.alerts, QStringList{u("네트워크 오류가 발생했습니다. 잠시 후 다시 시도해주세요.")});
}

// A failed lookup or document count does not end the run: the value concerned becomes 0 and the
// rest is delivered. Each row breaks one of the two and expects the other to be unaffected.
void TestAnalysis::policies_data()
{
    QTest::addColumn<int>("lookupStatus");
    QTest::addColumn<int>("countStatus");
    QTest::addColumn<QByteArray>("countBody");
    QTest::addColumn<QList<qint64>>("views");
    QTest::addColumn<QString>("documents");
    const QList<qint64> views = {12345, 999, 13344};
    const QByteArray total = "<rss><total>4567</total></rss>";
    QTest::newRow("lookup 500") << 500 << 200 << total << QList<qint64>{0, 0, 0} << "4567";
    // The body holds a valid total, so the status alone turns the count into 0.
    QTest::newRow("count 401") << 200 << 401 << total << views << "0";
    QTest::newRow("count 204") << 200 << 204 << QByteArray() << views << "0";
    QTest::newRow("count without total") << 200 << 200 << QByteArray("<rss></rss>") << views << "0";
    QTest::newRow("count with an empty total")
        << 200 << 200 << QByteArray("<rss><total></total></rss>") << views << "0";
    // The digits before the letter are not used: the count is 0, not 12.
    QTest::newRow("count not a whole number")
        << 200 << 200 << QByteArray("<rss><total>12a</total></rss>") << views << "0";
    // The total is read as a number and written anew, so the blanks and leading zeros go: " 0012 "
    // becomes "12".
    QTest::newRow("count with blanks around")
        << 200 << 200 << QByteArray("<rss><total> 0012 </total></rss>") << views << "12";
}

void TestAnalysis::policies()
{
    QFETCH(int, lookupStatus);
    QFETCH(int, countStatus);
    QFETCH(QByteArray, countBody);
    QFETCH(QList<qint64>, views);
    QFETCH(QString, documents);
    testsupport::TempWorkDir dir;
    FakePortal portal;
    // For status 200 the portal's standard lookup reply stays in place.
    if (lookupStatus != 200)
        portal.set("api.naver.com", "/keywordstool?*", FakeReply::withStatus(lookupStatus, "{}"));
    FakeReply count = FakeReply::text(countBody, "text/xml; charset=utf-8");
    count.status = countStatus;
    portal.set("openapi.naver.com", "/v1/search/blog.xml?*", count);
    const Run run = analyse(QStringLiteral("x"), writeKeyFile(dir.path()), portal.settings);
    QCOMPARE(run.events, (QStringList{"disable", "data", "able"}));
    QCOMPARE(run.results.at(0).searchview_ret, views);
    QCOMPARE(run.results.at(0).countDocu_ret, documents);
    // The kinds come from the search page, so neither failure touches them.
    QCOMPARE(run.results.at(0).postTypes.size(), 12);
}

// The third post cannot be read: its transfer fails, or its page is refused by the HTML layer
// (past its size bound).
void TestAnalysis::postTransferDropped_data()
{
    QTest::addColumn<bool>("refusedPage");
    QTest::newRow("transfer cut off") << false;
    QTest::newRow("inner page past the size bound") << true;
}

// One unreadable post must not end the run. It gets a placeholder, and the posts after it are
// still read.
void TestAnalysis::postTransferDropped()
{
    QFETCH(bool, refusedPage);
    testsupport::TempWorkDir dir;
    FakePortal portal;
    FakeReply cut = FakeReply::html(QByteArray(4000, 'x'));
    cut.cutAfter = 10;
    // The two cases fail at different steps: the oversized page is the inner one, reached through
    // the intact outer page, while the cut reply hits the outer page itself.
    if (refusedPage)
        portal.set("blog.naver.com", "/PostView.naver?blogId=b3&logNo=1",
                   FakeReply::html(QByteArray(int(html::kMaxDocumentBytes) + 1, ' ')));
    else
        portal.set("blog.naver.com", "/b3/1", cut);
    const Run run = analyse(QStringLiteral("x"), writeKeyFile(dir.path()), portal.settings);
    QCOMPARE(run.events, (QStringList{"disable", "data", "able"}));
    // Index 2 is the third post. The sums are divided by all five posts and rounded down:
    // characters 16 / 5 gives 3, images 4 / 5 gives 0, visitors (10 + 20 + 40 + 50) / 5 = 24.
    const KeywordAnalysisResult &r = run.results.at(0);
    QCOMPARE(r.results.at(2), PostMetrics::placeholder());
    QCOMPARE(r.results.at(3).postupdated, QStringLiteral("2024. 03. 04. 10:00"));
    // The placeholder's zeros count in the averages and minima; its date is passed over.
    QCOMPARE(r.resultsAvg.values, (QList<qint64>{3, 0, 0, 0, 24}));
    QCOMPARE(r.resultsMin.values, (QList<qint64>{0, 0, 0, 0, 0}));
    // The mean of the four dates that remain, 1, 2, 4 and 5 March, is again 3 March.
    QCOMPARE(r.resultsAvg.date, QStringLiteral("2024. 03. 03. 10:00"));
    // The smallest date is a real one, although the smallest values beside it come from the
    // placeholder.
    QCOMPARE(r.resultsMin.date, QStringLiteral("2024. 03. 01. 10:00"));
}

// An old editor's post whose 520 paragraphs once seemed to nest too deep: measured like any other.
void TestAnalysis::deepPostIsMeasured()
{
    testsupport::TempWorkDir dir;
    FakePortal portal;
    // Adding b3 again replaces the replies the portal's constructor set for it. The span in each
    // paragraph is never closed, which is what could make the paragraphs seem to nest.
    portal.addPost("b3", QStringLiteral("2024. 03. 03. 10:00"),
                   QStringLiteral("<p><span style='font-size:12pt'>한 줄</p>\n").repeated(520), {7});
    const Run run = analyse(QStringLiteral("줄"), writeKeyFile(dir.path()), portal.settings);
    QCOMPARE(run.events, (QStringList{"disable", "data", "able"}));
    const PostMetrics &post = run.results.at(0).results.at(2);
    // Each paragraph has two characters besides the blank, 520 * 2 = 1040, and holds the keyword
    // once, 520 in all. Line breaks are not counted.
    QCOMPARE(post.values(), (QStringList{"2024. 03. 03. 10:00", "1040", "1", "0", "520", "7"}));
}

// Shows when the key file is read: it still exists at the start and is gone by the time it is
// needed, so the run ends in an alert although all posts were measured.
void TestAnalysis::keyFileDeletedDuringPosts()
{
    testsupport::TempWorkDir dir;
    FakePortal portal;
    const QString keyFile = writeKeyFile(dir.path());
    // The hook runs when the fifth post's first page is requested, before that reply goes out. It
    // holds its own copy of the path, as it runs in the server's thread.
    portal.onRequest("blog.naver.com", "/b5/1", [keyFile](const FakeRequest &) { QFile::remove(keyFile); });
    const Run run = analyse(QStringLiteral("x"), keyFile, portal.settings);
    QCOMPARE(run.events, (QStringList{"disable", "alert", "able"}));
    QVERIFY2(run.alerts.at(0).startsWith(u("키워드 분석 중 오류가 발생했습니다: ")),
             qPrintable(run.alerts.at(0)));
    // The alert must say more than its fixed opening, so that the cause is shown.
    QVERIFY(run.alerts.at(0).size() > u("키워드 분석 중 오류가 발생했습니다: ").size());
    // The fifth post was measured in full before the key file was read.
    QVERIFY(portal.targetsOf("blog.naver.com").contains("/NVisitorgp4Ajax.nhn?blogId=b5"));
    // Without the keys, no keyword lookup is sent.
    QVERIFY(portal.targetsOf("api.naver.com").isEmpty());
}

// Mixes relative and absolute dates. With the clock at 12:30:40 the three relative ones become
// 09:30:40, 12:05:40 and 12:30:00 on 5 March, so the latest is the one 40 seconds old and the
// earliest stays the first post's absolute date.
void TestAnalysis::relativeDates()
{
    testsupport::TempWorkDir dir;
    FakePortal portal;
    portal.addPost("b2", u("3시간 전"), "a", {1});
    portal.addPost("b3", u("25분 전"), "a", {1});
    portal.addPost("b4", u("40초 전"), "a", {1});
    const Run run = analyse(QStringLiteral("x"), writeKeyFile(dir.path()), portal.settings,
                            [] { return local(2024, 3, 5, 12, 30, 40); });
    QCOMPARE(run.events, (QStringList{"disable", "data", "able"}));
    const KeywordAnalysisResult &r = run.results.at(0);
    // The record keeps the page's wording; the conversion shows in the summary only.
    QCOMPARE(r.results.at(1).postupdated, u("3시간 전"));
    QCOMPARE(r.resultsMin.date, QStringLiteral("2024. 03. 01. 10:00"));
    QCOMPARE(r.resultsMax.date, QStringLiteral("2024. 03. 05. 12:30"));
}

// The emitted records keep every date as the page wrote it; only the summary works on the
// converted times.
void TestAnalysis::relativeDatesStayInResults()
{
    testsupport::TempWorkDir dir;
    FakePortal portal;
    const QStringList written = {u("3시간 전"), u("25분 전"), u("40초 전"), u("1시간 전"), u("2시간 전")};
    // Replaces all five posts that the run will choose, so the summary rests on relative dates
    // alone.
    for (int i = 0; i < written.size(); ++i)
        portal.addPost(QStringLiteral("b%1").arg(i + 1), written.at(i), "a", {1});
    const Run run = analyse(QStringLiteral("x"), writeKeyFile(dir.path()), portal.settings,
                            [] { return local(2024, 3, 5, 12, 30, 40); });
    QCOMPARE(run.events, (QStringList{"disable", "data", "able"}));
    const KeywordAnalysisResult &r = run.results.at(0);
    QStringList dates;
    for (const PostMetrics &m : r.results)
        dates << m.postupdated;
    // Same texts in the same order, so converting for the summary must not write back into the
    // records.
    QCOMPARE(dates, written);
    // 12:30:40 less three hours is 09:30:40; seconds are left out of the shown date.
    QCOMPARE(r.resultsMin.date, QStringLiteral("2024. 03. 05. 09:30"));
    QCOMPARE(r.resultsMax.date, QStringLiteral("2024. 03. 05. 12:30"));
    // The ages are 10800, 1500, 40, 3600 and 7200 seconds, on average 4628, or 1:17:08. Taken from
    // 12:30:40 that is 11:13:32, shown as 11:13.
    QCOMPARE(r.resultsAvg.date, QStringLiteral("2024. 03. 05. 11:13"));
}

// A word before the number makes the relative date unreadable. Unlike a post whose transfer fails,
// this gives no placeholder: the whole run ends with the error alert.
void TestAnalysis::relativeDateWithoutNumber()
{
    testsupport::TempWorkDir dir;
    FakePortal portal;
    portal.addPost("b2", u("약 3시간 전"), "a", {1});
    const Run run = analyse(QStringLiteral("x"), writeKeyFile(dir.path()), portal.settings);
    QCOMPARE(run.events, (QStringList{"disable", "alert", "able"}));
    QVERIFY(run.alerts.at(0).startsWith(u("키워드 분석 중 오류가 발생했습니다: ")));
    // The alert quotes the date as the page wrote it, so the text at fault can be recognised.
    QVERIFY(run.alerts.at(0).contains(u("약 3시간 전")));
}

// Memory that runs out during a run (here where the summary reads the clock) ends the run with
// an alert that says so, not with the error report.
void TestAnalysis::outOfMemoryIsAnAlert()
{
    testsupport::TempWorkDir dir;
    FakePortal portal;
    // The relative date is what makes the summary ask the clock, and the clock then throws.
    portal.addPost("b2", u("3시간 전"), "a", {1});
    const Run run = analyse(QStringLiteral("x"), writeKeyFile(dir.path()), portal.settings,
                            []() -> QDateTime { throw std::bad_alloc(); });
    // The button is enabled again on this way out too. std::bad_alloc derives from std::exception,
    // so a general handler placed ahead of its own would take it and show the other message.
    QCOMPARE(run.events, (QStringList{"disable", "alert", "able"}));
    QCOMPARE(run.alerts, QStringList{u("메모리가 부족해 키워드 분석을 마치지 못했습니다. 다른 프로그램을 닫고 "
                                       "다시 시도해주세요.")});
}

// Creates the application object before the tests run. The .moc include below belongs to the
// Q_OBJECT class defined in this .cpp.
QTEST_MAIN(TestAnalysis)
#include "tst_analysis.moc"
