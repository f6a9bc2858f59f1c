/*
 * Checks the rules that turn a post address and the fetched blog pages into the values of a post
 * analysis. An address first goes through the alert check and is then rewritten to its mobile
 * https form, which is requested with a fixed set of headers. The rules for the number of posts
 * and the opening day read a parsed HtmlDocument, and the visitor labels are made from a plain
 * list of entries. A value that cannot be read becomes a fixed text, 확인불가 or 알수없음, so the callers
 * get a string in either case.
 */
#include "blogpost/PostAnalysis.h"
#include "html/HtmlDocument.h"

#include "PortalFake.h"

#include <QTextDocument>
#include <QtTest>

#include <optional>

using Entries = QList<std::optional<QString>>;
// An entry without a value stands for a missing cnt and becomes 확인불가; an entry with an empty text
// is a value and stays empty. The optional keeps the two apart.
Q_DECLARE_METATYPE(Entries)

class TestPostAnalysis : public QObject
{
    Q_OBJECT

private slots:
    void addressAlert_data();
    void addressAlert();
    void pageAddress_data();
    void pageAddress();
    void postPageHeaders();
    void totalPosts_data();
    void totalPosts();
    void visitorLabels_data();
    void visitorLabels();
    void openDateForm_data();
    void openDateForm();
    void openDay_data();
    void openDay();
    void manyNestedTables();
};

void TestPostAnalysis::addressAlert_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("alert");
    QTest::newRow("empty") << ""
                           << "블로그 주소를 입력해주세요";
    QTest::newRow("initial prompt") << "포스팅 주소를 입력하세요"
                                    << "블로그 주소가 올바르지 않습니다";
    // The host is matched in lower case only, although pageAddress accepts a scheme in capitals.
    QTest::newRow("host in capitals") << "https://BLOG.NAVER.COM/id/1"
                                      << "블로그 주소가 올바르지 않습니다";
    QTest::newRow("id and number alone") << "id/123"
                                         << "블로그 주소가 올바르지 않습니다";
    // Only a text of length zero gets the prompt to enter an address. A blank is not trimmed away,
    // so it counts as a wrong address.
    QTest::newRow("blank only") << " "
                                << "블로그 주소가 올바르지 않습니다";
    QTest::newRow("taken") << "blog.naver.com/id/1"
                           << "";
    QTest::newRow("mobile host taken") << "https://m.blog.naver.com/id/1"
                                       << "";
}

void TestPostAnalysis::addressAlert()
{
    QFETCH(QString, url);
    QFETCH(QString, alert);
    // An empty alert means that the address is accepted.
    QCOMPARE(blogpost::postAddressAlert(url, net::Settings()), alert);
}

void TestPostAnalysis::pageAddress_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("address");
    QTest::newRow("no scheme") << "blog.naver.com/id/1"
                               << "https://m.blog.naver.com/id/1";
    QTest::newRow("PC address") << "https://blog.naver.com/id/1"
                                << "https://m.blog.naver.com/id/1";
    // The replacement covers the whole address, not just the host, so the value in the query
    // changes too.
    QTest::newRow("every occurrence of the stem")
        << "https://blog.naver.com/PostView.naver?from=blog.naver"
        << "https://m.blog.naver.com/PostView.naver?from=m.blog.naver";
    // An address already on the mobile host is left alone, including the bare stem in its query.
    // Replacing the stem again would give m.m.blog.naver.com.
    QTest::newRow("mobile address unchanged") << "https://m.blog.naver.com/id/1?x=blog.naver"
                                              << "https://m.blog.naver.com/id/1?x=blog.naver";
    QTest::newRow("http upgraded, not prefixed") << "http://blog.naver.com/id/1"
                                                 << "https://m.blog.naver.com/id/1";
    QTest::newRow("http on the mobile host upgraded") << "http://m.blog.naver.com/id/1"
                                                      << "https://m.blog.naver.com/id/1";
    QTest::newRow("HTTP in capitals upgraded") << "HTTP://blog.naver.com/id/1"
                                               << "https://m.blog.naver.com/id/1";
    QTest::newRow("Http mixed case upgraded") << "Http://m.blog.naver.com/id/1"
                                              << "https://m.blog.naver.com/id/1";
    QTest::newRow("HTTPS in capitals written in lower case") << "HTTPS://blog.naver.com/id/1"
                                                             << "https://m.blog.naver.com/id/1";
    QTest::newRow("blanks kept") << " https://blog.naver.com/id/1 "
                                 << " https://m.blog.naver.com/id/1 ";
    QTest::newRow("blank before http: prefixed") << " http://blog.naver.com/id/1"
                                                 << "https:// http://m.blog.naver.com/id/1";
}

void TestPostAnalysis::pageAddress()
{
    QFETCH(QString, url);
    QFETCH(QString, address);
    QCOMPARE(blogpost::postPageAddress(url, net::Settings()), address);
}

void TestPostAnalysis::postPageHeaders()
{
    net::Settings settings;
    // Compared in full with what default settings give, so a change to those defaults has to be
    // repeated here. The browser version 115 stands in both sec-ch-ua and user-agent and should
    // stay the same in both. The raw literals keep the quotes that are part of the values; the
    // bracket in Not/A)Brand does not end its literal because no quote follows it.
    const net::HeaderList expected = {
        {"authority", "m.blog.naver.com"},
        {"accept",
         "text/html,application/xhtml+xml,application/xml;q=0.9,image/avif,image/webp,image/apng,*/*;"
         "q=0.8,application/signed-exchange;v=b3;q=0.7"},
        {"accept-language", "ko,en-US;q=0.9,en;q=0.8,ru;q=0.7,zh-CN;q=0.6,zh;q=0.5"},
        {"cache-control", "no-cache"},
        {"pragma", "no-cache"},
        {"referer", "https://m.naver.com"},
        {"sec-ch-ua", R"("Not/A)Brand";v="99", "Google Chrome";v="115", "Chromium";v="115")"},
        {"sec-ch-ua-mobile", "?0"},
        {"sec-ch-ua-platform", R"("Windows")"},
        {"sec-fetch-dest", "document"},
        {"sec-fetch-mode", "navigate"},
        {"sec-fetch-site", "same-origin"},
        {"sec-fetch-user", "?1"},
        {"upgrade-insecure-requests", "1"},
        {"user-agent", "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                       "Chrome/115.0.0.0 Safari/537.36"},
    };
    QCOMPARE(blogpost::postPageHeaders(settings), expected);
}

void TestPostAnalysis::totalPosts_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("count");
    QTest::newRow("fixture: exact class list, separators kept")
        << QString::fromUtf8(blogposttest::fixture("post_list.html")) << "1,234";
    // The class attribute is compared as one string, not as a set of classes, so the same two
    // names in another order are not found.
    QTest::newRow("classes in the other order")
        << R"(<h4 class="pcol2 category_title">전체보기 5개의 글</h4>)"
        << "확인불가";
    QTest::newRow("no heading") << "<p>error</p>"
                                << "확인불가";
    // Only the known wording around the number is taken off. A heading with other wording comes
    // back whole, so callers cannot rely on getting a number.
    QTest::newRow("other wording kept") << R"(<h4 class="category_title pcol2">글 77</h4>)"
                                        << "글 77";
}

void TestPostAnalysis::totalPosts()
{
    QFETCH(QString, page);
    QFETCH(QString, count);
    QCOMPARE(blogpost::totalPostsRule(html::HtmlDocument(page)), count);
}

void TestPostAnalysis::visitorLabels_data()
{
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<QStringList>("labels");
    const QString x = QStringLiteral("확인불가");
    // Entries arrive oldest first and labels are wanted newest first, so the order is reversed.
    QTest::newRow("five, oldest first")
        << Entries{"1", "2", "3", "4", "5"} << QStringList{"5", "4", "3", "2", "1"};
    // The cut to five is made before reversing and from the front, so 6 and 7 are dropped although
    // they are the newest.
    QTest::newRow("seven: the first five")
        << Entries{"1", "2", "3", "4", "5", "6", "7"} << QStringList{"5", "4", "3", "2", "1"};
    QTest::newRow("none") << Entries{} << QStringList{x, x, x, x, x};
    // The reversed entries fill the labels from the front and 확인불가 fills the rest, so there are
    // five labels for a short list as well.
    QTest::newRow("three: newest is today") << Entries{"7", "8", "9"} << QStringList{"9", "8", "7", x, x};
    // A missing value keeps its place: the second entry becomes the fourth label and its
    // neighbours do not move up.
    QTest::newRow("entry without cnt")
        << Entries{"1", std::nullopt, "3", "4", "5"} << QStringList{"5", "4", "3", x, "1"};
    QTest::newRow("values as written")
        << Entries{" 1,2 ", "", "a", "-4", "05"} << QStringList{"05", "-4", "a", "", " 1,2 "};
}

void TestPostAnalysis::visitorLabels()
{
    QFETCH(Entries, entries);
    QFETCH(QStringList, labels);
    QCOMPARE(blogpost::visitorLabelTexts(entries), labels);
}

void TestPostAnalysis::openDateForm_data()
{
    // A date reads when it has a four-digit year, a month and a day of one or two digits, a dot
    // after each, nothing else around it, and exists in the calendar.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("reads");
    QTest::newRow("one-digit month and day") << "2010.3.5." << true;
    QTest::newRow("two digits") << "2010.03.05." << true;
    QTest::newRow("leap day") << "2024.2.29." << true;
    QTest::newRow("no leap day") << "2023.2.29." << false;
    QTest::newRow("no final dot") << "2010.3.5" << false;
    QTest::newRow("month 13") << "2010.13.5." << false;
    QTest::newRow("day 0") << "2010.3.0." << false;
    QTest::newRow("three-digit day") << "2010.3.005." << false;
    QTest::newRow("two-digit year") << "10.3.5." << false;
    QTest::newRow("blank inside") << "2010. 3. 5." << false;
    QTest::newRow("text after") << "2010.3.5. 개설" << false;
    // These are digits to Unicode as well, so a check that takes any Unicode digit, instead of 0
    // to 9, would wrongly accept them.
    QTest::newRow("full-width digits") << "２０１０.3.5." << false;
}

void TestPostAnalysis::openDateForm()
{
    QFETCH(QString, text);
    QFETCH(bool, reads);
    QCOMPARE(blogpost::readsAsOpenDate(text), reads);
}

void TestPostAnalysis::openDay_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("day");
    // Puts the cells into a table row inside the area div. Cells without a table around them would
    // be dropped by an HTML parser, and a comment is allowed between the cells.
    const auto area = [](const QString &inner) {
        return R"(<div id="post-area"><table><tr>)" + inner + "</tr></table></div>";
    };
    QTest::newRow("fixture: cells before the comment and the cell holding it left out, line feeds removed")
        << QString::fromUtf8(blogposttest::fixture("history.html")) << "2010.3.5.";
    QTest::newRow("first date wins") << area("<!-- 최초생성 --><td>2012.7.1.</td><td>2010.3.5.</td>")
                                     << "2012.7.1.";
    QTest::newRow("kept as written") << area("<!-- 최초생성 --><td> 2010.03.05.\n</td>") << "2010.03.05.";
    // The first cell lacks the final dot, the second names a day that 2023 does not have and the
    // third is no date, so the search goes on to the fourth.
    QTest::newRow("invalid dates passed over")
        << area("<!-- 최초생성 --><td>2010.3.5</td><td>2023.2.29.</td><td>개설</td><td>2024.2.29.</td>")
        << "2024.2.29.";
    // The comment's text is compared with its inner blanks. Without the marker no cell is
    // considered, even one with a valid date.
    QTest::newRow("comment with other spacing") << area("<!--최초생성--><td>2010.3.5.</td>") << "알수없음";
    QTest::newRow("no comment") << area("<td>2010.3.5.</td>") << "알수없음";
    QTest::newRow("comment outside the area")
        << "<!-- 최초생성 --><table><tr><td>2010.3.5.</td></tr></table><div id=\"post-area\"></div>"
        << "알수없음";
    QTest::newRow("no area") << "<!-- 최초생성 --><table><tr><td>2010.3.5.</td></tr></table>"
                             << "알수없음";
    // A cell's text includes that of the tables inside it: "2010." and "3.5." join to a full date,
    // though neither cell part reads as one alone.
    QTest::newRow("an outer cell reads across the table inside it")
        << area("<!-- 최초생성 --><td>2010.<table><tr><td>3.5.</td></tr></table></td>") << "2010.3.5.";
    QTest::newRow("outer cell before the inner one with the same date")
        << area("<!-- 최초생성 --><td>\n<table><tr><td> 2011.1.1. </td></tr></table>\n</td>") << "2011.1.1.";
    // The outer cell reads as "개설일2011.1.1." and fails, then the inner cell is tried by itself.
    // Cells are taken in document order, an outer one before those inside it.
    QTest::newRow("an inner cell after an outer one that does not read")
        << area("<!-- 최초생성 --><td>개설일<table><tr><td>2011.1.1.</td></tr></table></td>") << "2011.1.1.";
    // Line feeds are removed from the whole text, but blanks only at its ends, so the first cell
    // keeps its inner blank and fails.
    QTest::newRow("line feeds inside removed, blanks inside kept")
        << area("<!-- 최초생성 --><td>2010. 3.5.</td><td>2011.\n\n1.\n1.</td>") << "2011.1.1.";
    // What remains is "2010.", "3.5" and the dot from the ruby base, which make the date. Keeping
    // the script, the style or the ruby notes would break it.
    QTest::newRow("script, style and ruby notes left out of a cell")
        << area("<!-- 최초생성 --><td><script>var d = 1;</script>2010.<style>p{}</style>3.5"
                "<ruby>.<rt>점</rt><rp>(</rp></ruby></td>")
        << "2010.3.5.";
    // The outer cell reads as "x" alone, since neither template adds to its text. The cell inside
    // the second template is still visited and gives the date.
    QTest::newRow("template contents count for their own cells only")
        << area("<!-- 최초생성 --><td><template>99</template>x<template><table><tr><td>2012.2.2.</td>"
                "</tr></table></template></td>")
        << "2012.2.2.";
    QTest::newRow("area is a section, not a div")
        << R"(<section id="post-area"><!-- 최초생성 --><table><tr><td>2010.3.5.</td></tr></table></section>)"
        << "알수없음";
}

void TestPostAnalysis::openDay()
{
    QFETCH(QString, page);
    QFETCH(QString, day);
    QCOMPARE(blogpost::blogOpenDayRule(html::HtmlDocument(page)), day);
}

void TestPostAnalysis::manyNestedTables()
{
    // 6,800 tables nested 100 deep (four elements a level) in 68 side-by-side chains, every cell
    // with some text that is no date, and the opening date in the last cell. An outer cell's text
    // holds every inner one, so building each cell's text costs the square of a chain; the page
    // stays within the HTML layer's depth bound.
    const int chains = 68;
    const int depth = 100;
    // Each level adds 125 characters of text: a line feed, the four of the bold part and 60 times
    // a blank with a syllable. The parser adds a tbody, so a level is table, tbody, tr and td.
    const QString cell =
        QStringLiteral("<table><tr><td>\n<b>열린 칸</b>") + QStringLiteral(" 칸").repeated(60);
    // The openings come first and the closings last, so each table sits inside the cell before it.
    // Building every cell's text anew would take 1 + 2 + ... + 100 = 5,050 level texts for one
    // chain, about 43 million characters for all 68.
    const QString chain = cell.repeated(depth) + QStringLiteral("</td></tr></table>").repeated(depth);
    const QString page = R"(<div id="post-area"><!-- 최초생성 -->)" + chain.repeated(chains) +
                         "<table><tr><td>2010.3.5.</td></tr></table></div>";
    // The date is in the 6,801st cell, so every other cell has to be turned down first. No time is
    // measured; a slow rule shows only as a slow test.
    QCOMPARE(blogpost::blogOpenDayRule(html::HtmlDocument(page)), QStringLiteral("2010.3.5."));
}

// Unlike the guiless variant, this creates a GUI application when the GUI module is linked.
QTEST_MAIN(TestPostAnalysis)
#include "tst_postanalysis.moc"
