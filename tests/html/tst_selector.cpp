/*
 * Checks CSS selection on parsed HTML: which elements a selector finds, in what order, from the
 * document or from one element, and which selector texts are refused. The tests parse a fixture
 * page, run selectors on it and turn the found elements into the values of their k attributes, so
 * one list comparison covers membership, order and duplicates. Selectors are given both as text
 * and as compiled Selector objects. The expected lists depend on the k values in the fixtures, so
 * page and test must change together.
 */
#include "html/HtmlDocument.h"

#include <QtTest>

using html::Element;
using html::HtmlDocument;
using html::Selector;
using html::SelectorError;

namespace {

// Ends the whole run if the file cannot be opened, because an empty page would show up as many
// puzzling mismatches. QVERIFY is no choice here: on failure it returns without a value, which a
// function returning QByteArray does not allow.
QByteArray readFixture(const QString &name)
{
    QFile f(QStringLiteral(TESSARO_TEST_DATA "/html/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

// Gives one entry per element, in the order found. An element without k gives an empty string and
// still keeps its place.
QStringList keys(const QList<Element> &elements)
{
    QStringList out;
    for (const Element &e : elements)
        out.append(e.attribute("k"));
    return out;
}

// Every element of the page carries k, its name in the expectations.
QByteArray page()
{
    return readFixture("selector_page.html");
}

} // namespace

// Tests with a _data slot run once for each row. The others hold their cases in the body and stop
// at the first failed check.
class TestSelector : public QObject
{
    Q_OBJECT

private slots:
    void documentSelect_data();
    void documentSelect();
    void scopedSelect();
    void resultBlocksOfTheSearchPage();
    void titleSpansUnderFdrBlocks();
    void matchesElement();
    void invalidSelectors_data();
    void invalidSelectors();
};

void TestSelector::documentSelect_data()
{
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("type") << "p" << QStringList{"p1", "p2", "p3"};
    QTest::newRow("type in capitals") << "P" << QStringList{"p1", "p2", "p3"};
    QTest::newRow("unknown type") << "visitorcnt" << QStringList{"v1"};
    QTest::newRow("universal with class") << "*.wide" << QStringList{"d1", "d2"};
    QTest::newRow("class") << ".box" << QStringList{"d1", "p1", "p2", "p3"};
    QTest::newRow("type and class") << "p.box" << QStringList{"p1", "p2", "p3"};
    QTest::newRow("two classes") << "p.box.lead" << QStringList{"p2"};
    QTest::newRow("two classes, either order") << ".lead.box" << QStringList{"p2"};
    QTest::newRow("class is a whole token") << ".bo" << QStringList{};
    QTest::newRow("id") << "#tail" << QStringList{"p3"};
    QTest::newRow("type and id") << "div#main" << QStringList{"d1"};
    QTest::newRow("id is case-sensitive") << "#Tail" << QStringList{};
    QTest::newRow("attribute present") << "[lang]" << QStringList{"p2"};
    QTest::newRow("attribute present, empty value") << "span[data-empty]" << QStringList{"s1"};
    QTest::newRow("attribute name in capitals") << "[LANG]" << QStringList{"p2"};
    QTest::newRow("attribute equals, double quotes")
        << "a[href=\"https://blog.test/x\"]" << QStringList{"a1"};
    QTest::newRow("attribute equals, single quotes") << "[data-x='1']" << QStringList{"d1"};
    QTest::newRow("attribute equals, bare") << "[data-x=1]" << QStringList{"d1"};
    QTest::newRow("attribute equals empty") << "[data-empty=\"\"]" << QStringList{"s1"};
    // The href of a1 goes on after this text, so equality fails where a prefix match would
    // succeed.
    QTest::newRow("attribute equals is exact") << "[href=\"https://blog.test\"]" << QStringList{};
    QTest::newRow("attribute prefix") << "a[href^=\"https://\"]" << QStringList{"a1"};
    QTest::newRow("attribute prefix, blanks inside brackets")
        << "a[ href ^= \"http\" ]" << QStringList{"a1", "a2"};
    // Every string begins with the empty string, yet CSS lets an empty prefix match no element.
    QTest::newRow("empty prefix matches nothing") << "[href^=\"\"]" << QStringList{};
    QTest::newRow("descendant") << "div a" << QStringList{"a1", "a2"};
    QTest::newRow("child") << "div > p" << QStringList{"p1", "p2"};
    QTest::newRow("child without blanks") << "div>p>a" << QStringList{"a1", "a2"};
    QTest::newRow("child chain") << "div > div > p > a.title_link" << QStringList{"a2"};
    QTest::newRow("child needs the direct parent") << "div#main > a" << QStringList{};
    QTest::newRow("descendant then child") << "#main p > a" << QStringList{"a1", "a2"};
    // The anchor a1 also sits in a paragraph under a div, but no div.box lies above that div. One
    // element cannot stand for both div parts of the selector.
    QTest::newRow("descendant needs backtracking") << "div.box div > p a" << QStringList{"a2"};
    // The order of the page decides, not the order of the list: p3 matches the first part and
    // still comes last.
    QTest::newRow("list in document order") << "#tail, a, visitorcnt" << QStringList{"a1", "a2", "v1", "p3"};
    // The three paragraphs match both parts and must appear once.
    QTest::newRow("list without duplicates") << "p, .box" << QStringList{"d1", "p1", "p2", "p3"};
    QTest::newRow("no match") << "table" << QStringList{};
}

void TestSelector::documentSelect()
{
    QFETCH(QString, selector);
    QFETCH(QStringList, expected);
    const HtmlDocument doc(page());
    QCOMPARE(keys(doc.select(selector)), expected);
    const Element first = doc.selectOne(selector);
    // A selector that finds nothing gives a null element, so selectOne and select have to agree on
    // emptiness.
    QCOMPARE(first.isNull(), expected.isEmpty());
    if (!expected.isEmpty())
        QCOMPARE(first.attribute("k"), expected.first());
}

void TestSelector::scopedSelect()
{
    const HtmlDocument doc(page());
    const Element d2 = doc.selectOne("#main > div");
    QCOMPARE(d2.attribute("k"), QStringLiteral("d2"));
    // Candidates lie below the scope ...
    QCOMPARE(keys(d2.select("a")), QStringList{"a2"});
    // The scope d2 has the class wide itself, but it is not a candidate for its own search, so the
    // result is empty.
    QCOMPARE(keys(d2.select(".wide")), QStringList{});
    // ... while the combinators may reach above it.
    QCOMPARE(keys(d2.select("div#main a.title_link")), QStringList{"a2"});
    // The scope may still serve as an ancestor, or as the parent in the next check, even though it
    // cannot be a result.
    QCOMPARE(keys(d2.select("div a")), QStringList{"a2"});
    QCOMPARE(keys(d2.select("div > p")), QStringList{"p2"});
    QCOMPARE(d2.selectOne("span").attribute("k"), QStringLiteral("s1"));
    // A compiled selector can be reused.
    const Selector anchors("a");
    // The extra parentheses are needed because the preprocessor would split the macro argument at
    // the comma inside the braces.
    QCOMPARE(keys(doc.selectOne("#main").select(anchors)), (QStringList{"a1", "a2"}));
    QCOMPARE(anchors.text(), QStringLiteral("a"));
}

void TestSelector::resultBlocksOfTheSearchPage()
{
    const HtmlDocument doc(readFixture("search_results.html"));
    // The first literal ends in a blank after the combinator, and the second goes straight on with
    // the compound that follows.
    const Selector blocks("div > div > div > div > div > "
                          "div.sds-comps-vertical-layout.sds-comps-full-layout.Zq7IYs74tsqHy66YkUcL > div");
    const QList<Element> found = doc.select(blocks);
    // Also guards the index used further down: if five blocks are not found, the test ends here.
    QCOMPARE(keys(found), (QStringList{"b1", "b2", "b3", "b4", "b5"}));

    // First anchor of each block, and the first title anchor under a div.
    QStringList firstAnchors;
    QStringList titleAnchors;
    const Selector titleLink("div a.title_link");
    for (const Element &block : found) {
        // The third block has no anchor. Its null element yields an empty string, so position i in
        // both lists still stands for block i.
        firstAnchors.append(block.selectOne("a").attribute("k"));
        titleAnchors.append(block.selectOne(titleLink).attribute("k"));
    }
    QCOMPARE(firstAnchors, (QStringList{"b1a", "b2a", "", "b4a", "b5a"}));
    // In the second block the first anchor is b2a but the title link is b2t, so the class has to
    // be honoured and not just the first anchor taken.
    QCOMPARE(titleAnchors, (QStringList{"b1a", "b2t", "", "", "b5a"}));
    // An anchor without href: present but empty.
    QVERIFY(!found[3].selectOne("a").hasAttribute("href"));
    // The script's text is not markup.
    QCOMPARE(doc.select(".sds-comps-vertical-layout").size(), 3);
}

void TestSelector::titleSpansUnderFdrBlocks()
{
    const HtmlDocument doc(readFixture("search_results.html"));
    const QList<Element> blocks = doc.select("div[id^=\"fdr-\"] > div > div > div > div");
    QCOMPARE(keys(blocks), (QStringList{"p1", "p2", "p3"}));
    // The two literals join without a blank, which keeps all the classes on one span. A blank at
    // the seam would turn the second half into a descendant.
    const Selector title("a > span.sds-comps-text.sds-comps-text-ellipsis.sds-comps-text-ellipsis-1."
                         "sds-comps-text-type-headline1.sds-comps-text-weight-sm");
    QStringList titles;
    QStringList links;
    for (const Element &block : blocks) {
        const Element span = block.selectOne(title);
        titles.append(span.text());
        // The child combinator makes the parent of a found span the anchor itself. In the third
        // block no span is found, and the chain runs through null elements to an empty link.
        links.append(span.parent().attribute("href"));
    }
    QCOMPARE(titles, (QStringList{QString::fromUtf8("첫 글 제목"), QString::fromUtf8("둘째 글"), QString()}));
    QCOMPARE(links,
             (QStringList{"https://blog.example.test/a/1", "https://m.blog.example.test/b/2", QString()}));
}

void TestSelector::matchesElement()
{
    const HtmlDocument doc(page());
    const Element a2 = doc.selectOne("a.title_link");
    QVERIFY(a2.matches(Selector("p > a")));
    QVERIFY(a2.matches(Selector("#main a")));
    // The anchor is below main but its direct parent is a paragraph.
    QVERIFY(!a2.matches(Selector("#main > a")));
    // A null element matches nothing and raises no error.
    QVERIFY(!Element().matches(Selector("a")));
}

void TestSelector::invalidSelectors_data()
{
    QTest::addColumn<QString>("selector");

    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "   ";
    QTest::newRow("pseudo-class") << "a:hover";
    QTest::newRow("pseudo-element") << "p::before";
    QTest::newRow("adjacent sibling") << "p + p";
    QTest::newRow("general sibling") << "p ~ p";
    QTest::newRow("unsupported operator") << "[class~=box]";
    QTest::newRow("substring operator") << "[href*=x]";
    QTest::newRow("unterminated bracket") << "[href";
    QTest::newRow("unterminated string") << "[href=\"x]";
    QTest::newRow("dangling combinator") << "div >";
    QTest::newRow("leading combinator") << "> div";
    QTest::newRow("double combinator") << "div > > p";
    QTest::newRow("leading comma") << ", div";
    QTest::newRow("trailing comma") << "div,";
    QTest::newRow("lone dot") << ".";
    QTest::newRow("lone hash") << "#";
    // After C++ escaping the selector holds a single backslash before the colon.
    QTest::newRow("escape") << "#a\\:b";
    QTest::newRow("bare value missing") << "[href=]";
}

void TestSelector::invalidSelectors()
{
    QFETCH(QString, selector);
    // Braces matter here: with parentheses the statement would declare a new variable called
    // selector and never parse the text.
    QVERIFY_EXCEPTION_THROWN(Selector{selector}, SelectorError);
    const HtmlDocument doc(page());
    // Selecting by text must report the same error. An empty list would look like a valid selector
    // without a match, as in the table row of documentSelect_data.
    QVERIFY_EXCEPTION_THROWN(doc.select(selector), SelectorError);
}

QTEST_GUILESS_MAIN(TestSelector)
#include "tst_selector.moc"
