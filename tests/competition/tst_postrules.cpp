/*
 * Checks the rules that turn parsed pages into the texts of the post metrics, with no network. A
 * page text becomes an HtmlDocument, readPostPage() picks the body container out of it, and a rule
 * then reads either that container or the whole post. The blog id and the visitor average have
 * rules of their own, fed with an address and a counter reply. Two kinds of failure are kept
 * apart: the "unreadable" text stands for a value that isn't there, while an empty optional means
 * that the input was there but couldn't be used.
 */
#include "competition/CompetitionTexts.h"
#include "competition/PostRules.h"
#include "support/DeepPosts.h"

#include <QtTest>

using competition::BodyContainer;

namespace {
const QString kNo = competition::texts::unreadable;

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}
} // namespace

class TestPostRules : public QObject
{
    Q_OBJECT

private slots:
    void pageRule_data();
    void pageRule();
    void container_data();
    void container();
    void deepPostsAreMeasured_data();
    void deepPostsAreMeasured();
    void blogId_data();
    void blogId();
    void visitors_data();
    void visitors();
    void visitorEntries();
};

void TestPostRules::pageRule_data()
{
    // The rule column names the function that pageRule() calls. The keyword column matters for the
    // "keyword" rows alone.
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("expected");

    // Post date rule.
    QTest::newRow("date: kind order beats document order")
        << "date" << u("<p class='se_date'>2024. 1. 1. 10:00</p><p class='x blog_date'>2023. 5. 6. 7:08</p>")
        << ""
        << "2023. 5. 6. 7:08";
    // With the row above, this fixes the order of the kinds: blog_date, then se_date, then the
    // publish span, wherever they stand in the page.
    QTest::newRow("date: se_date before the span")
        << "date" << u("<span class='se_publishDate pcol2'>A</span><p class='se_date'>B</p>") << ""
        << "B";
    // The publish span is matched by its whole class attribute, so the next two rows find nothing.
    // The blog_date paragraph above is found with a second class beside it.
    QTest::newRow("date: exact class list")
        << "date" << u("<span class='se_publishDate pcol2'> 2024. 1. 5. 13:20\n</span>") << ""
        << "2024. 1. 5. 13:20";
    QTest::newRow("date: classes in the other order")
        << "date" << u("<span class='pcol2 se_publishDate'>2024. 1. 5. 13:20</span>") << "" << kNo;
    QTest::newRow("date: a span with one more class")
        << "date" << u("<span class='se_publishDate pcol2 x'>2024</span>") << "" << kNo;
    QTest::newRow("date: a div is not a date element")
        << "date" << u("<div class='blog_date'>2024</div>") << "" << kNo;
    // The no-break space at the front is trimmed too, not just the plain blank at the end.
    QTest::newRow("date: first element of the kind")
        << "date" << u("<p class='se_date'>\u00a0one </p><p class='se_date'>two</p>") << ""
        << "one";
    QTest::newRow("date: relative, nested markup")
        << "date" << u("<p class='blog_date'><span>3</span>시간 전</p>") << "" << u("3시간 전");
    QTest::newRow("date: none") << "date" << u("<p>2024. 1. 5.</p>") << "" << kNo;
    // With BlogAndSeDate the span is out of the search, so a page that has nothing else gives no
    // date.
    QTest::newRow("date, two kinds: the publish span is not tried")
        << "date2" << u("<span class='se_publishDate pcol2'>2024. 1. 5. 13:20</span>") << "" << kNo;
    QTest::newRow("date, two kinds: se_date")
        << "date2" << u("<span class='se_publishDate pcol2'>A</span><p class='se_date'> B </p>") << ""
        << "B";

    // Letter count.
    QTest::newRow("letters: blank, line feed, zero-width space removed")
        << "letters" << u("<div class='se-main-container'>가 나\n다\u200b</div>") << ""
        << "3";
    // Only the plain blank, the line feed and the zero-width space are taken out inside the text.
    // Here that leaves a letter, the no-break space and a letter, which makes 3.
    QTest::newRow("letters: no-break space inside counts")
        << "letters" << u("<div class='se-main-container'>가&nbsp;나</div>") << ""
        << "3";
    QTest::newRow("letters: tab inside counts") << "letters" << u("<div class='post_ct'>가\t나</div>") << ""
                                                << "3";
    // The ends are stripped first, and that takes the tabs and no-break spaces. Then the blank
    // between the two letters goes, which leaves 2.
    QTest::newRow("letters: no-break space and tab at the ends stripped")
        << "letters" << u("<div class='se-main-container'>&nbsp;\t가 나\t\u00a0</div>") << ""
        << "2";
    // The emoji takes two UTF-16 units, so the length of the QString would be 4.
    QTest::newRow("letters: code points") << "letters" << u("<div class='post_ct'>a😀b</div>") << ""
                                          << "3";
    QTest::newRow("letters: script, style and comments left out")
        << "letters"
        << u("<div class='post_ct'>ab<script>var x=1;</script><style>p{}</style><!-- c -->c</div>") << ""
        << "3";
    // No container gives the "unreadable" text and not "0", so a page that wasn't understood can't
    // pass for an empty post.
    QTest::newRow("letters: no container") << "letters" << u("<div class='other'>abc</div>") << "" << kNo;

    // Keyword count.
    QTest::newRow("keyword: adjacent")
        << "keyword" << u("<div class='post_ct'>맛집맛집 맛집</div>") << u("맛집") << "3";
    // The search goes on behind each hit: "aaaa" holds "aa" at 0 and 2. Overlapping hits would
    // give 3.
    QTest::newRow("keyword: no overlap") << "keyword" << u("<div class='post_ct'>aaaa</div>") << "aa"
                                         << "2";
    QTest::newRow("keyword: case counts")
        << "keyword" << u("<div class='post_ct'>Apple apple</div>") << "apple"
        << "1";
    // Line feeds are removed before the search, which joins the two words.
    QTest::newRow("keyword: across a line feed")
        << "keyword" << u("<div class='se-main-container'>강남\n맛집</div>") << u("강남맛집") << "1";
    // Blanks stay, unlike in the letter count. The two blanks in the page therefore don't match
    // the single one in the keyword.
    QTest::newRow("keyword: blanks kept")
        << "keyword" << u("<div class='se-main-container'>강남  맛집</div>") << u("강남 맛집") << "0";
    QTest::newRow("keyword: across elements with white space between")
        << "keyword" << u("<div class='post_ct'><b>강남</b> <b>맛집</b></div>") << u("강남 맛집") << "1";
    QTest::newRow("keyword: zero-width space removed")
        << "keyword" << u("<div class='post_ct'>강\u200b남</div>") << u("강남") << "1";
    // The keyword is not trimmed. The text ends right after "b", so the last blank of " b " has
    // nothing to match.
    QTest::newRow("keyword: blanks of the keyword at the ends kept")
        << "keyword" << u("<div class='post_ct'>a b</div>") << " b "
        << "0";
    // An empty text can be found at every position, so it has to be handled apart to give 0.
    QTest::newRow("keyword: empty keyword") << "keyword" << u("<div class='post_ct'>abc</div>") << ""
                                            << "0";
    QTest::newRow("keyword: no container") << "keyword" << u("<p>맛집</p>") << u("맛집") << kNo;

    // Image count.
    QTest::newRow("images: inside the main container only")
        << "images"
        << u("<div class='se-main-container'><img class='se-image-resource'><p><img class='a "
             "se-image-resource'></p>"
             "<img class='se-image-resource'><img><img class='other'></div><img class='se-image-resource'>")
        << ""
        << "3";
    // The kind of container decides what counts as an image. In post_ct these are the four spans,
    // and the two img elements next to them are passed over.
    QTest::newRow("images: post_ct counts span._img")
        << "images"
        << u("<div class='post_ct'><span class='_img'></span><span class='_img x'></span><span "
             "class='_img'></span>"
             "<span class='_img'></span><img class='se-image-resource'><img class='se-image-resource'></div>")
        << ""
        << "4";
    // The main container wins although post_ct comes first, so the span is ignored and the two img
    // elements are counted.
    QTest::newRow("images: both containers, the main one used")
        << "images"
        << u("<div class='post_ct'><span class='_img'></span></div>"
             "<div class='se-main-container'><img class='se-image-resource'><img "
             "class='se-image-resource'></div>")
        << ""
        << "2";
    QTest::newRow("images: no container") << "images" << u("<img class='se-image-resource'>") << "" << kNo;

    // Video count.
    QTest::newRow("videos: inside and outside the container")
        << "videos"
        << u("<div class='se-main-container'><div class='se-section-video'></div></div>"
             "<div class='se-section se-section-video'></div><span class='se-section-video'></span>")
        << ""
        << "2";
    // Videos are counted over the page, as the row above shows with one outside the container. A
    // missing container is therefore a plain 0.
    QTest::newRow("videos: without a container") << "videos" << u("<p>x</p>") << ""
                                                 << "0";
}

void TestPostRules::pageRule()
{
    QFETCH(QString, rule);
    QFETCH(QString, page);
    QFETCH(QString, keyword);
    QFETCH(QString, expected);
    const html::HtmlDocument doc(QStringLiteral("<html><body>") + page + QStringLiteral("</body></html>"));
    const competition::PostPage post = competition::readPostPage(doc);
    const BodyContainer &body = post.body;
    // Stays empty when no rule name matches. No row expects an empty text, so a mistyped name
    // fails.
    QString got;
    if (rule == "date")
        got = competition::postDateRule(post);
    else if (rule == "date2")
        got = competition::postDateRule(post, competition::PostDateKinds::BlogAndSeDate);
    else if (rule == "letters")
        got = competition::letterCountRule(body);
    else if (rule == "keyword")
        got = competition::keywordCountRule(body, keyword);
    else if (rule == "images")
        got = competition::imageCountRule(body);
    else if (rule == "videos")
        got = competition::videoCountRule(post);
    QCOMPARE(got, expected);
}

void TestPostRules::container_data()
{
    QTest::addColumn<QString>("page");
    // The kind is stored as an int because a column type has to be known to Qt's meta-type system.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("main container first in kind order")
        << u("<div class='post_ct'>B</div><div class='se-main-container'>A</div>")
        << int(BodyContainer::Kind::MainContainer) << "A";
    QTest::newRow("first of its kind") << u("<div class='post_ct'>B</div><div class='post_ct'>C</div>")
                                       << int(BodyContainer::Kind::PostContent) << "B";
    // A section with the right class is not taken. The element is then a null one, and its text
    // has to read as empty.
    QTest::newRow("only a div counts")
        << u("<section class='se-main-container'>A</section>") << int(BodyContainer::Kind::None) << "";
}

void TestPostRules::container()
{
    QFETCH(QString, page);
    QFETCH(int, kind);
    QFETCH(QString, text);
    // The document and the page are temporaries that end with this statement. The element is read
    // afterwards, so it has to keep hold of whatever text() needs.
    const BodyContainer body = competition::readPostPage(html::HtmlDocument(page)).body;
    QCOMPARE(int(body.kind), kind);
    QCOMPARE(body.element.text(), text);
}

void TestPostRules::deepPostsAreMeasured_data()
{
    // The rows carry just an index into deepPosts(), which the test uses to fetch the post again.
    testsupport::addDeepPostRows();
}

// Every rule reads a post nested past the depth limit whole: its letters and keywords, the image
// after the deep part, the date after the container.
void TestPostRules::deepPostsAreMeasured()
{
    QFETCH(int, row);
    const testsupport::DeepPost post = testsupport::deepPosts().at(row);
    const html::HtmlDocument doc(testsupport::deepPostPage(post));
    const competition::PostPage page = competition::readPostPage(doc);
    const BodyContainer &body = page.body;
    QCOMPARE(body.kind, BodyContainer::Kind::MainContainer);
    // The expected count is worked out apart from the rule. A text of "ab c" repeated 3 times
    // gives 3 × 3 = 9. size() counts UTF-16 units while the rule counts code points, so the texts
    // must hold no character that needs two units.
    QString letters = post.text;
    letters.remove(' ').remove('\n');
    QCOMPARE(competition::letterCountRule(body), QString::number(letters.size() * post.repetitions));
    QCOMPARE(competition::keywordCountRule(body, post.text.trimmed()), QString::number(post.repetitions));
    QCOMPARE(competition::imageCountRule(body), QStringLiteral("1"));
    QCOMPARE(competition::postDateRule(page), QStringLiteral("2024. 3. 1. 10:00"));
}

void TestPostRules::blogId_data()
{
    QTest::addColumn<QString>("canonical");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("id");
    QTest::newRow("post address") << "https://blog.naver.com/abc/223" << true << "abc";
    QTest::newRow("nothing after the id") << "https://blog.naver.com/abc" << true << "abc";
    QTest::newRow("plain http keeps its beginning") << "http://blog.naver.com/abc/223" << true << "";
    QTest::newRow("host only") << "https://blog.naver.com" << false << "";
    QTest::newRow("every https:// removed") << "https://blog.naver.com/https://x/1" << true << "x";
    QTest::newRow("id kept as it is") << u("https://blog.naver.com/a b?c/1") << true << u("a b?c");
}

void TestPostRules::blogId()
{
    QFETCH(QString, canonical);
    QFETCH(bool, found);
    QFETCH(QString, id);
    const std::optional<QString> got = competition::blogIdRule(canonical);
    QCOMPARE(got.has_value(), found);
    if (got)
        QCOMPARE(*got, id);
}

void TestPostRules::visitors_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("average");
    // Builds a counter reply with one entry for each given text, whether or not it is a number.
    const auto entries = [](const QStringList &cnts) {
        QString xml = QStringLiteral("<?xml version=\"1.0\"?><visitorcnts>");
        for (const QString &c : cnts)
            xml += QStringLiteral("<visitorcnt id=\"d\" cnt=\"%1\"/>").arg(c);
        return xml + QStringLiteral("</visitorcnts>");
    };
    // The sum is 61, and 61 / 3 = 20.33 becomes 20.
    QTest::newRow("mean rounded down") << entries({"10", "20", "31"}) << true << "20";
    QTest::newRow("7 and 8") << entries({"7", "8"}) << true << "7";
    // The sum is -5 and the mean -2.5, which goes down to -3. Integer division in C++ would cut it
    // to -2.
    QTest::newRow("negative sum rounds toward minus infinity") << entries({"-7", "2"}) << true << "-3";
    QTest::newRow("sign and blanks") << entries({" +5 ", "5"}) << true << "5";
    // One unusable entry spoils the average. It is not left out of the mean.
    QTest::newRow("one entry not a number") << entries({"10", "n/a"}) << false << "";
    QTest::newRow("one entry empty") << entries({"10", ""}) << false << "";
    // The second entry must be recognised in spite of its capitals. If it were passed over, the
    // average would be 4 and not a failure.
    QTest::newRow("an entry without cnt")
        << QStringLiteral("<visitorcnts><visitorcnt cnt=\"4\"></visitorcnt><VisitorCnt id=\"x\"></VisitorCnt>"
                          "</visitorcnts>")
        << false << "";
    QTest::newRow("upper-case names, nested")
        << QStringLiteral("<a><b><VISITORCNT CNT='9'/></b><visitorcnt cnt='3'/></a>") << true << "6";
    // A reply without entries is a valid answer with no average, so the optional is filled.
    QTest::newRow("no entries: an error page")
        << QStringLiteral("<html><body>error</body></html>") << true << kNo;
    QTest::newRow("empty reply") << QString() << true << kNo;
}

void TestPostRules::visitors()
{
    QFETCH(QString, reply);
    QFETCH(bool, found);
    QFETCH(QString, average);
    const std::optional<QString> got = competition::visitorAverageRule(html::HtmlDocument(reply));
    QCOMPARE(got.has_value(), found);
    if (got)
        QCOMPARE(*got, average);
}

void TestPostRules::visitorEntries()
{
    const html::HtmlDocument counter(QStringLiteral("<visitorcnts><visitorcnt id='1' cnt=' 7 '/><visitorcnt "
                                                    "id='2'/><visitorcnt id='3' cnt='n/a'/></visitorcnts>"));
    // The entries are handed over raw and in page order: blanks stay, text that is no number
    // stays, and a missing cnt is an empty optional. Reading them as numbers is left to the
    // average.
    const QList<std::optional<QString>> expected = {QStringLiteral(" 7 "), std::nullopt,
                                                    QStringLiteral("n/a")};
    QCOMPARE(competition::visitorEntriesRule(counter), expected);
    QVERIFY(competition::visitorEntriesRule(html::HtmlDocument(QStringLiteral("<p>error</p>"))).isEmpty());
}

// No application object is created; the rules work on texts and parsed pages and need no event
// loop.
QTEST_APPLESS_MAIN(TestPostRules)
#include "tst_postrules.moc"
