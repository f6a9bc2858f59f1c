/*
 * Checks the HTML wrapper from parsing to lookup: pages go in as text or bytes, and the tests
 * query the resulting tree by tag, class, selector or node walk. Besides ordinary markup they
 * cover truncated and malformed input, nesting beyond html::kMaxNestingDepth, and pages above the
 * size limit, which must throw. Many pages carry short attributes such as k, which have no meaning
 * in HTML and only identify the elements a query returned. Handles may be null or outlive their
 * document, and both cases are checked at the end.
 */
#include "html/HtmlDocument.h"

#include "TreeDepth.h"

#include <QtTest>

using html::Element;
using html::HtmlDocument;
using html::Node;

namespace {

// Takes the length from sizeof, so NUL bytes inside the literal survive; QByteArray built from a
// plain char pointer would stop at the first one. The argument must be a string literal, since
// sizeof of a pointer would give the pointer's size.
#define BYTES(literal) QByteArray(literal, int(sizeof(literal) - 1))

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QByteArray readFixture(const QString &name)
{
    // TESSARO_TEST_DATA must be defined by the build as a string literal, because it is joined to
    // the next literal at compile time.
    QFile f(QStringLiteral(TESSARO_TEST_DATA "/html/") + name);
    // qFatal ends the whole program, so a missing fixture stops the run at once instead of showing
    // up as a puzzling parse result.
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

// Gives one entry per element, with an empty string where the attribute is absent, so a comparison
// checks the number and order of matches as well as their values.
QStringList attributeValues(const QList<Element> &elements, const QString &name)
{
    QStringList out;
    for (const Element &e : elements)
        out.append(e.attribute(name));
    return out;
}

// Elements above this one, html included.
int ancestorCount(const Element &element)
{
    int count = 0;
    // The root's parent is a null element, which converts to false and ends the loop. An element
    // directly in body counts 2, one less than its depth with html at 1.
    for (Element e = element.parent(); e; e = e.parent())
        ++count;
    return count;
}

} // namespace

// The slots run in the order declared here, and a slot with a _data partner runs once for each of
// its rows.
class TestHtmlDocument : public QObject
{
    Q_OBJECT

private slots:
    void tagNames_data();
    void tagNames();
    void attributes();
    void repeatedAttributes_data();
    void repeatedAttributes();
    void text_data();
    void text();
    void classText_data();
    void classText();
    void findInDocumentOrder();
    void findIsScopedToDescendants();
    void findEachAgreesWithSeparateFinds_data();
    void findEachAgreesWithSeparateFinds();
    void treeNavigation();
    void commentsAndNodeWalk();
    void totalFromXmlReply();
    void totalTextIsUntrimmed_data();
    void totalTextIsUntrimmed();
    void selfClosingUnknownElementsAllFound();
    void brokenPagesDoNotCrash_data();
    void brokenPagesDoNotCrash();
    void deepNesting();
    void hostilePagesAreRead_data();
    void hostilePagesAreRead();
    void tooLargeIsRefused();
    void nullHandlesChain();
    void elementsOutliveDocument();
};

void TestHtmlDocument::tagNames_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("name");

    QTest::newRow("known tag") << "<div k=x></div>"
                               << "div";
    QTest::newRow("known tag in capitals") << "<DIV k=x></DIV>"
                                           << "div";
    QTest::newRow("unknown tag") << "<visitorcnt k=x cnt=1></visitorcnt>"
                                 << "visitorcnt";
    QTest::newRow("unknown tag in mixed case") << "<VisitorCnt k=x cnt=1/>"
                                               << "visitorcnt";
    // The slash is not at the end of the tag, so it closes nothing; it must neither join the tag
    // name nor hide the attribute after it.
    QTest::newRow("unknown self-closing without blank") << "<total/ k=x>"
                                                        << "total";
    QTest::newRow("custom element") << "<my-widget k=x></my-widget>"
                                    << "my-widget";
    // A circle inside svg is foreign content, not an HTML element, yet its name must come out the
    // same way.
    QTest::newRow("svg element") << "<svg><circle k=x r=1 /></svg>"
                                 << "circle";
}

void TestHtmlDocument::tagNames()
{
    QFETCH(QString, page);
    QFETCH(QString, name);
    const HtmlDocument doc(page);
    // An empty name matches every element. The marker k=x then picks out the one under test
    // without using its tag name, which is the very thing being checked.
    const QList<Element> all = doc.findAll(QString());
    Element found;
    for (const Element &e : all) {
        if (e.attribute("k") == "x")
            found = e;
    }
    // If no element carried the marker, found is still null and the test stops here.
    QVERIFY(found);
    QCOMPARE(found.tagName(), name);
    // Finding by that name (in any case) reaches it too.
    QCOMPARE(doc.find(name), found);
    QCOMPARE(doc.find(name.toUpper()), found);
}

void TestHtmlDocument::attributes()
{
    const HtmlDocument doc(u("<meta property=\"og:url\" CONTENT=\"https://x.test/a?b=1&amp;c=2\">"
                             "<meta property=\"og:url\" content>"
                             "<a data-canonical-url=\"\">x</a>"
                             "<p title='&lt;&#54620;&gt;'>y</p>"));
    const QList<Element> metas = doc.findAll("meta");
    QCOMPARE(metas.size(), 2);
    QVERIFY(metas[0].hasAttribute("content"));
    // Attribute names are looked up without regard to case; the page itself writes the first one
    // in capitals.
    QVERIFY(metas[0].hasAttribute("Content"));
    QCOMPARE(metas[0].attribute("content"), QStringLiteral("https://x.test/a?b=1&c=2"));
    // Present but empty differs from absent.
    QVERIFY(metas[1].hasAttribute("content"));
    // A null and an empty QString compare equal in Qt, so the value cannot tell the two cases
    // apart; only hasAttribute can.
    QCOMPARE(metas[1].attribute("content"), QString());
    QVERIFY(!metas[1].hasAttribute("name"));
    QCOMPARE(metas[1].attribute("name"), QString());
    const Element a = doc.find("a");
    QVERIFY(a.hasAttribute("data-canonical-url"));
    QVERIFY(a.attribute("data-canonical-url").isEmpty());
    // Named and numeric references are both decoded inside attribute values: 54620 is the code
    // point of 한.
    QCOMPARE(doc.find("p").attribute("title"), u("<한>"));
}

// An attribute written again is dropped; the attribute after it keeps its own name (the parser
// once ran a repeat without a value into the next name: <img src src alt=a> had "srcalt").
void TestHtmlDocument::repeatedAttributes_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("values");
    // The name that would appear if the repeat ran into what follows it, and which must therefore
    // be absent.
    QTest::addColumn<QString>("glued");

    QTest::newRow("repeat without a value, then a value")
        << QByteArray("<img src src alt=a>") << "img" << QStringList{"src", "alt"} << QStringList{"", "a"}
        << "srcalt";
    QTest::newRow("class repeated before an id")
        << QByteArray("<div class class id=main>x</div>") << "div" << QStringList{"class", "id"}
        << QStringList{"", "main"} << "classid";
    QTest::newRow("repeat without a value, then one without")
        << QByteArray("<input disabled disabled checked>") << "input" << QStringList{"disabled", "checked"}
        << QStringList{"", ""} << "disabledchecked";
    // No attribute follows the repeat here, so the risk is the repeat running into its own name.
    // The first value, t, has to stay.
    QTest::newRow("repeat without a value at the end of the tag")
        << QByteArray("<p title=t title title>x</p>") << "p" << QStringList{"title"} << QStringList{"t"}
        << "titletitle";
    // Here a slash ends the repeated name instead of a blank, and src after it must still be read
    // as a separate attribute.
    QTest::newRow("repeat before a slash")
        << QByteArray("<img alt=a alt/ src=s>") << "img" << QStringList{"alt", "src"} << QStringList{"a", "s"}
        << "altsrc";
    QTest::newRow("two repeats, then a quoted value")
        << QByteArray("<meta content content content property=\"og:url\">") << "meta"
        << QStringList{"content", "property"} << QStringList{"", "og:url"} << "contentcontentproperty";
    // A repeat with a value was always dropped whole.
    QTest::newRow("repeat with a value, then a value")
        << QByteArray("<div class=a class=b id=main>x</div>") << "div" << QStringList{"class", "id"}
        << QStringList{"a", "main"} << "classid";
}

void TestHtmlDocument::repeatedAttributes()
{
    QFETCH(QByteArray, page);
    QFETCH(QString, tag);
    QFETCH(QStringList, names);
    QFETCH(QStringList, values);
    QFETCH(QString, glued);
    const HtmlDocument doc(page);
    const Element element = doc.find(tag);
    QVERIFY(element);
    // names and values are parallel lists, matched by position. Checking presence first matters
    // because a missing attribute would also compare equal to an expected empty value.
    for (int i = 0; i < names.size(); ++i) {
        QVERIFY2(element.hasAttribute(names[i]), qPrintable(names[i]));
        QCOMPARE(element.attribute(names[i]), values[i]);
    }
    QVERIFY(!element.hasAttribute(glued));
}

void TestHtmlDocument::text_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("expected");

    const QString nbsp(QChar(0xA0));
    QTest::newRow("nested, in document order") << "<div id=t>a<b>b<i>c</i></b>d</div>"
                                               << "abcd";
    // The blank between the two b elements is a text node of its own; dropping such nodes would
    // run the words together.
    QTest::newRow("white-space-only text is text")
        << u("<div id=t><b>강남</b> <b>맛집</b></div>") << u("강남 맛집");
    QTest::newRow("line feeds and blanks kept") << "<div id=t>\n  a\n</div>"
                                                << "\n  a\n";
    // The non-breaking space stays U+00A0 and is not turned into an ordinary blank, so callers
    // that compare or trim text meet the original character.
    QTest::newRow("character references decoded") << "<div id=t>a&nbsp;b&amp;c&#xAC00;&lt;</div>"
                                                  << "a" + nbsp + u("b&c가<");
    QTest::newRow("comment left out") << "<div id=t>a<!-- hidden -->b</div>"
                                      << "ab";
    QTest::newRow("script and style left out")
        << "<div id=t>a<script>var x = '<b>no</b>';</script><style>p{}</style>b</div>"
        << "ab";
    QTest::newRow("template left out") << "<div id=t>a<template><p>no</p></template>b</div>"
                                       << "ab";
    // Both the reading in rt and the fallback brackets in rp are dropped, which leaves the base
    // character and the text after the ruby element.
    QTest::newRow("ruby annotations left out")
        << u("<div id=t><ruby>漢<rp>(</rp><rt>한</rt><rp>)</rp></ruby>자</div>") << u("漢자");
    QTest::newRow("noscript and textarea kept") << "<div id=t><textarea>x</textarea>y</div>"
                                                << "xy";
    QTest::newRow("br gives nothing") << "<div id=t>a<br>b</div>"
                                      << "ab";
    // A CR LF pair gives one line feed and so does a lone CR, so the result holds no carriage
    // returns.
    QTest::newRow("CR LF read as LF") << "<div id=t>a\r\nb\rc</div>"
                                      << "a\nb\nc";
    QTest::newRow("zero-width space kept") << u("<div id=t>가\u200B</div>") << u("가\u200B");
    // The mark comes after the opening tag, so it is content of the page and not an encoding
    // signature at its start.
    QTest::newRow("byte-order mark inside kept")
        << u("<div id=t>\uFEFFa</div>") << QString(QChar(0xFEFF)) + "a";
    QTest::newRow("empty element") << "<div id=t></div>"
                                   << "";
    // CDATA sections exist only in foreign content such as svg. Within one, the less-than sign is
    // plain text and opens no tag.
    QTest::newRow("cdata in svg") << "<div id=t><svg><![CDATA[x<y]]></svg></div>"
                                  << "x<y";
}

void TestHtmlDocument::text()
{
    QFETCH(QString, page);
    QFETCH(QString, expected);
    const HtmlDocument doc(page);
    const Element t = doc.selectOne("#t");
    QVERIFY(t);
    QCOMPARE(t.text(), expected);
}

void TestHtmlDocument::classText_data()
{
    QTest::addColumn<QString>("classAttribute");
    QTest::addColumn<QString>("classText");
    QTest::addColumn<bool>("matches");

    QTest::newRow("single class") << "title_link"
                                  << "title_link" << true;
    QTest::newRow("one of several") << "a title_link b"
                                    << "title_link" << true;
    QTest::newRow("prefix is not a class") << "title_linker"
                                           << "title_link" << false;
    QTest::newRow("case counts") << "Title_link"
                                 << "title_link" << false;
    // A class text with a blank in it is compared with the whole attribute, not class by class.
    // Order and extra classes therefore matter, as the next two rows show, while the amount of
    // white space does not.
    QTest::newRow("exact pair") << "se_publishDate pcol2"
                                << "se_publishDate pcol2" << true;
    QTest::newRow("pair, other order") << "pcol2 se_publishDate"
                                       << "se_publishDate pcol2" << false;
    QTest::newRow("pair plus another class") << "se_publishDate pcol2 x"
                                             << "se_publishDate pcol2" << false;
    QTest::newRow("pair with odd spacing") << " se_publishDate \t pcol2 "
                                           << "se_publishDate pcol2" << true;
    QTest::newRow("one of the pair only") << "se_publishDate"
                                          << "se_publishDate pcol2" << false;
    // An empty class text matches no element through hasClass, even one that has a class.
    QTest::newRow("empty class text") << "x"
                                      << "" << false;
    QTest::newRow("no class attribute") << QString() << "x" << false;
}

void TestHtmlDocument::classText()
{
    QFETCH(QString, classAttribute);
    QFETCH(QString, classText);
    QFETCH(bool, matches);
    // The null string stands for a page without any class attribute, which is a different case
    // from an empty one.
    const QString page = classAttribute.isNull()
                             ? QStringLiteral("<span id=t>x</span>")
                             : QStringLiteral("<span id=t class=\"%1\">x</span>").arg(classAttribute);
    const HtmlDocument doc(page);
    const Element t = doc.selectOne("#t");
    QVERIFY(t);
    QCOMPARE(t.hasClass(classText), matches);
    // The lookup must agree with hasClass whenever there is a class text; the empty row is left to
    // hasClass alone.
    if (!classText.isEmpty())
        QCOMPARE(bool(doc.find("span", classText)), matches);
}

void TestHtmlDocument::findInDocumentOrder()
{
    // The date rule's case: a later blog_date still exists; find gives the first of each kind.
    const HtmlDocument doc("<p class=se_date k=1>d1</p><div><p class='blog_date x' k=2>d2</p></div>"
                           "<p class=blog_date k=3>d3</p><span class='se_publishDate pcol2' k=4>d4</span>");
    // The first blog_date sits inside a div and the second is a direct child of body. Depth plays
    // no part: the one that starts earlier in the page wins.
    QCOMPARE(doc.find("p", "blog_date").attribute("k"), QStringLiteral("2"));
    QCOMPARE(doc.find("p", "se_date").attribute("k"), QStringLiteral("1"));
    QCOMPARE(doc.find("span", "se_publishDate pcol2").attribute("k"), QStringLiteral("4"));
    QCOMPARE(attributeValues(doc.findAll("p"), "k"), (QStringList{"1", "2", "3"}));
    // An empty tag name and "*" both mean any tag, so the class alone decides.
    QCOMPARE(attributeValues(doc.findAll("", "blog_date"), "k"), (QStringList{"2", "3"}));
    QCOMPARE(attributeValues(doc.findAll("*", "blog_date"), "k"), (QStringList{"2", "3"}));
    QVERIFY(!doc.find("p", "nothing"));
    QVERIFY(doc.findAll("table").isEmpty());
}

void TestHtmlDocument::findIsScopedToDescendants()
{
    const HtmlDocument doc(u("<img class=se-image-resource k=out>"
                             "<div class=se-main-container k=c><img class=se-image-resource k=1>"
                             "<div><img class='x se-image-resource' k=2></div><img class=other k=3>"
                             "<div class=se-main-container k=inner></div></div>"));
    const Element container = doc.find("div", "se-main-container");
    QCOMPARE(container.attribute("k"), QStringLiteral("c"));
    // The image before the container and the one with another class are left out, while the one
    // nested a level deeper is included.
    QCOMPARE(attributeValues(container.findAll("img", "se-image-resource"), "k"), (QStringList{"1", "2"}));
    // The scope itself is never its own match.
    QCOMPARE(container.find("div", "se-main-container").attribute("k"), QStringLiteral("inner"));
    QCOMPARE(doc.findAll("img", "se-image-resource").size(), 3);
}

void TestHtmlDocument::findEachAgreesWithSeparateFinds_data()
{
    QTest::addColumn<QString>("page");

    // The first container encloses the second, so its images are 1 and 2 and its text is "abc".
    // Image 3 and the last container come later and must not leak into either.
    QTest::newRow("nested and later containers")
        << u("<div class=c>a<img class=i k=1><div class=c>b<img class=i k=2></div>c</div>"
             "<img class=i k=3>d<div class=c>e<img class=i k=4></div>");
    QTest::newRow("text left out inside the container")
        << u("<div class='x c'>가<script>var s = '<b>no</b>';</script><style>p{}</style>나"
             "<template><b k=t>no</b><img class=i k=5></template><ruby>漢<rt>한</rt></ruby>"
             "<!-- no -->다<br>\n라</div>");
    // The first container lies in a template, whose content text() leaves out of an enclosing
    // element. Both ways must still agree on which container comes first and what its text is.
    QTest::newRow("container inside left-out content")
        << u("<template><div class=c>no<img class=i k=1></div></template><div class=c>yes</div>");
    // Images do exist here, but the pattern limited to the missing container must stay empty and
    // not fall back to the whole page.
    QTest::newRow("no container, images anywhere") << u("<p>x<img class=i k=1></p><b>y</b>");
    QTest::newRow("container without text or images") << u("<div class=c></div><img class=i>");
    QTest::newRow("the first match is in the head")
        << u("<head><template class=c><b>in template</b></template></head><body><p class=c>x</p>");
    // Each repeat opens two elements, so the page goes well past the nesting limit. Text and
    // images that were attached at the limit must still count as inside the container.
    QTest::newRow("deep container")
        << QString(QStringLiteral("<div class=c>a<span>").repeated(html::kMaxNestingDepth + 40) +
                   QStringLiteral("<img class=i>z"));
    QTest::newRow("cdata and white space") << u("<div class=c> <svg><![CDATA[x<y]]></svg>\t</div>");
    QTest::newRow("broken markup") << u("<div class=c><p>a<b>b<p>c</b>d</table><img class=i></div");
}

// One walk answers what the separate finds answer, each pattern on its own.
void TestHtmlDocument::findEachAgreesWithSeparateFinds()
{
    QFETCH(QString, page);
    const HtmlDocument doc(page);
    // These are the positions in patterns below, and within refers to an entry by position.
    // Inserting or moving a pattern means changing both together.
    enum { Container, FirstP, Images, AllC, Template, InTemplate, Body };
    const QList<html::FindPattern> patterns{
        {"div", "c", true, -1, true},  {"p", "", true},   {"img", "i", false, Container},
        {"", "c"},                     {"template", "", true, -1, true},
        {"b", "", false, Template},    {"body", "", true, -1, true},
    };
    // Works out the expected answer with separate find and findAll calls on the same scope, then
    // compares elements and text pattern by pattern. It is generic so that one body serves both
    // the document and an element.
    const auto check = [&](const QList<Element::Found> &found, const auto &scope) {
        QCOMPARE(found.size(), patterns.size());
        for (int i = 0; i < patterns.size(); ++i) {
            const html::FindPattern &p = patterns.at(i);
            QList<Element> expected;
            // A limited pattern searches below the first match of the pattern it names. If that
            // one matches nothing, expected stays empty.
            if (p.within >= 0) {
                if (const Element within = scope.find(patterns.at(p.within).tag, patterns.at(p.within).classText))
                    expected = within.findAll(p.tag, p.classText);
            } else if (p.firstOnly) {
                if (const Element first = scope.find(p.tag, p.classText))
                    expected = {first};
            } else {
                expected = scope.findAll(p.tag, p.classText);
            }
            QCOMPARE(found.at(i).elements, expected);
            // Text is due only when asked for and when something matched, and it belongs to the
            // first match alone; otherwise it is empty.
            const QString text = p.withText && !expected.isEmpty() ? expected.first().text() : QString();
            QCOMPARE(found.at(i).text, text);
        }
    };
    check(doc.findEach(patterns), doc);
    // A failed QCOMPARE returns only from the lambda, so the test has to ask for the failure
    // itself before going on.
    if (QTest::currentTestFailed())
        return;
    check(doc.root().findEach(patterns), doc.root());
    if (QTest::currentTestFailed())
        return;
    // Without a first match to stand in, a pattern limited to it finds nothing.
    const QList<Element::Found> limited = doc.findEach({{"img", "i", false, 5}, {"img", "i", false, 0}});
    QVERIFY(limited.at(0).elements.isEmpty());
    QVERIFY(limited.at(1).elements.isEmpty());
}

void TestHtmlDocument::treeNavigation()
{
    const HtmlDocument doc("<div k=top>t1<a href=/x k=a><span k=s>x</span></a><!--c--><p k=p></p>t2</div>");
    const Element span = doc.find("span");
    const Element a = span.parent();
    QCOMPARE(a.tagName(), QStringLiteral("a"));
    QCOMPARE(a.attribute("href"), QStringLiteral("/x"));
    const Element top = a.parent();
    QCOMPARE(top.attribute("k"), QStringLiteral("top"));
    // children gives elements only. The texts and the comment between them appear in childNodes,
    // which is why that list has five entries: t1, a, the comment, p and t2.
    QCOMPARE(attributeValues(top.children(), "k"), (QStringList{"a", "p"}));
    const QList<Node> nodes = top.childNodes();
    QCOMPARE(nodes.size(), 5);
    QVERIFY(nodes[0].isText());
    QCOMPARE(nodes[0].data(), QStringLiteral("t1"));
    QVERIFY(nodes[1].isElement());
    QCOMPARE(nodes[1].toElement(), a);
    QVERIFY(nodes[2].isComment());
    QCOMPARE(nodes[2].data(), QStringLiteral("c"));
    // Converting a node of another kind gives a null element, so a walk can call toElement before
    // checking the kind.
    QVERIFY(nodes[2].toElement().isNull());
    QCOMPARE(nodes[4].parent(), top);
    // The parser adds html, head and body around a fragment.
    QCOMPARE(doc.root().tagName(), QStringLiteral("html"));
    QVERIFY(doc.root().parent().isNull());
    QCOMPARE(top.parent().tagName(), QStringLiteral("body"));
}

void TestHtmlDocument::commentsAndNodeWalk()
{
    // Cells that start after a marker comment, walked as a flat node list:
    // the cell that holds the comment started before it and is not taken.
    const HtmlDocument doc(
        u("<div id=post-area><table>"
          "<tr><td>2001.1.1.</td></tr>"
          "<tr><td>before <!-- 최초생성 --> inside</td><td>2010.3.5.</td>"
          "<td>2011.1.1.</td></tr></table></div><table><tr><td>outside</td></tr></table>"));
    const Element area = doc.selectOne("div#post-area");
    QVERIFY(area);
    bool seen = false;
    QStringList after;
    // The walk is in document order, with an element before its own content. The cell around the
    // comment has thus gone by before seen is set, and only the two cells after it are collected;
    // the second table is outside the area.
    for (const Node &n : area.descendantNodes()) {
        if (n.isComment() && n.data() == u(" 최초생성 "))
            seen = true;
        else if (seen && n.isElement() && n.toElement().tagName() == QLatin1String("td"))
            after.append(n.toElement().text());
    }
    QVERIFY(seen);
    QCOMPARE(after, (QStringList{"2010.3.5.", "2011.1.1."}));

    // Whole-document walk starts with the root element.
    const QList<Node> all = doc.nodes();
    QVERIFY(!all.isEmpty());
    QCOMPARE(all.first().toElement(), doc.root());
}

void TestHtmlDocument::totalFromXmlReply()
{
    // The reply is XML but goes through the HTML parser, which must cope with the declaration and
    // the unknown element names. The fixture holds two total elements, and find must give the
    // first.
    const HtmlDocument doc(readFixture("blog_search.xml"));
    const Element total = doc.find("total");
    QVERIFY(total);
    QCOMPARE(total.tagName(), QStringLiteral("total"));
    QCOMPARE(total.text(), QStringLiteral("1234567"));
    QCOMPARE(doc.findAll("total").size(), 2);
    // A reply without the element.
    const HtmlDocument none(
        QByteArray("<?xml version=\"1.0\"?><rss><channel><start>1</start></channel></rss>"));
    // A missing element gives a null handle whose text is empty, so the caller can read the text
    // without checking first.
    QVERIFY(none.find("total").isNull());
    QCOMPARE(none.find("total").text(), QString());
}

void TestHtmlDocument::totalTextIsUntrimmed_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("text");

    QTest::newRow("blanks kept") << QByteArray("<rss><total> 12 </total></rss>") << " 12 ";
    QTest::newRow("empty") << QByteArray("<rss><total></total></rss>") << "";
    // The slash does not close an unknown element, so start becomes a child of total and its text
    // counts as total's. A caller can therefore get a number that belongs to another element.
    QTest::newRow("self-closed") << QByteArray("<rss><total/><start>1</start></rss>") << "1";
    QTest::newRow("capitals") << QByteArray("<rss><TOTAL>5</TOTAL></rss>") << "5";
}

void TestHtmlDocument::totalTextIsUntrimmed()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, text);
    const HtmlDocument doc(reply);
    QCOMPARE(doc.find("total").text(), text);
}

void TestHtmlDocument::selfClosingUnknownElementsAllFound()
{
    // "/>" does not close an unknown element in HTML: the entries nest, and
    // every one is still found, in document order.
    const HtmlDocument doc("<visitorcnts><visitorcnt id=\"1\" cnt=\"10\"/><visitorcnt id=\"2\" cnt=\"20\"/>"
                           "<visitorcnt id=\"3\" cnt=\" -31 \"/></visitorcnts>");
    const QList<Element> entries = doc.findAll("visitorcnt");
    QCOMPARE(attributeValues(entries, "cnt"), (QStringList{"10", "20", " -31 "}));
    // The selector engine must see the nested entries just as findAll does.
    QCOMPARE(doc.select("visitorcnt").size(), 3);
}

void TestHtmlDocument::brokenPagesDoNotCrash_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("firstDivText");

    // Even an empty page yields a root element. It has no div, so find gives a null handle and the
    // text is empty.
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("truncated in a tag") << QByteArray("<div>abc</div><div cla") << "abc";
    QTest::newRow("truncated in an attribute value") << QByteArray("<div>x</div><a href=\"http://") << "x";
    QTest::newRow("truncated in text") << QByteArray("<html><body><div>ab") << "ab";
    // The comment runs to the end of the input and swallows the second div with it.
    QTest::newRow("unclosed comment") << QByteArray("<div>a</div><!-- never closed <div>b</div>") << "a";
    QTest::newRow("unclosed script") << QByteArray("<div>a</div><script>var x = 1;") << "a";
    // The div comes after the closing html tag and is still placed in the page; the unmatched end
    // tags are ignored.
    QTest::newRow("stray end tags") << QByteArray("</div></p></html><div>a</span></div>") << "a";
    QTest::newRow("misnested formatting") << QByteArray("<div><b><i>a</b>b</i></div>") << "ab";
    // The literal is split because b is a hexadecimal digit: written in one piece, the escape
    // would read as \xC0b. Each of the two bad bytes becomes one replacement character.
    QTest::newRow("invalid UTF-8") << QByteArray("<div>a\xFF\xC0"
                                                 "b</div>")
                                   << "a\uFFFD\uFFFDb";
    // Here the NUL in the text is dropped without cutting the page short.
    QTest::newRow("NUL bytes") << BYTES("<div>a\0b</div>\0<p>") << "ab";
    QTest::newRow("binary garbage") << BYTES("\x89PNG\r\n\x1a\n\0\0\0\rIHDR<<<>>>&&&;;") << QString();
    QTest::newRow("only markup characters") << QByteArray("<<<<>>>></></><!><!--><?") << QString();
    QTest::newRow("unterminated reference") << QByteArray("<div>&am") << "&am";
    // The number lies beyond the last Unicode code point, U+10FFFF, so the replacement character
    // stands in for it and nothing overflows.
    QTest::newRow("huge reference") << QByteArray("<div>&#99999999999999;</div>") << "\uFFFD";
    // A div may not stand directly in a table, so the parser moves it in front. Its text is
    // therefore a alone, and b stays in the cell.
    QTest::newRow("table soup") << QByteArray("<table><div>a</div><tr><td>b</table>") << "a";
}

void TestHtmlDocument::brokenPagesDoNotCrash()
{
    QFETCH(QByteArray, page);
    QFETCH(QString, firstDivText);
    const HtmlDocument doc(page);
    QVERIFY(doc.root());
    QCOMPARE(doc.find("div").text(), firstDivText);
    // Walking everything must be safe too.
    for (const Element &e : doc.findAll(QString()))
        (void)e.text();
    // No row has such a link, so the result is empty; the point is that child, descendant and
    // attribute matching all run over the damaged trees.
    QVERIFY(doc.select("div > div a[href^=\"x\"]").isEmpty());
}

// Nested to the limit (html, body and the span count too): gumbo's own tree. Nested deeper: the
// elements past the limit are attached at it, in document order, every text kept.
void TestHtmlDocument::deepNesting()
{
    // html, body and the span take three of the levels, so this many divs puts the span exactly at
    // the limit with nothing moved.
    const int depth = html::kMaxNestingDepth - 3;
    const QByteArray page = QByteArray("<div class=d>").repeated(depth) + "<span>x</span>";
    const HtmlDocument doc(page);
    QCOMPARE(doc.findAll("div", "d").size(), depth);
    QCOMPARE(doc.root().text(), QStringLiteral("x"));
    QCOMPARE(doc.select("div > span").size(), 1);
    // The span has many sets of three div ancestors that satisfy the selector, but it must be
    // listed once.
    QCOMPARE(doc.select("div div div span").size(), 1);
    QCOMPARE(doc.nodes().size(), 2 + 1 + depth + 2); // html, head, body, the divs, span and its text
    QCOMPARE(ancestorCount(doc.find("span")), html::kMaxNestingDepth - 1);

    // The page is 1003 levels deep: html, body, 1000 divs and the span. The two depth checks at
    // the end hold only while the limit is no higher than that.
    const QByteArray deeper =
        QByteArray("<div class=d>a").repeated(1000) + "<span>x</span>" + QByteArray("</div>b").repeated(1000);
    const HtmlDocument deep(deeper);
    QCOMPARE(deep.findAll("div", "d").size(), 1000);
    // Each closing tag is followed by a b, so the text shows that content after the moved elements
    // keeps its order as well.
    QCOMPARE(deep.root().text(), QString("a").repeated(1000) + "x" + QString("b").repeated(1000));
    QCOMPARE(ancestorCount(deep.find("span")), html::kMaxNestingDepth - 1);
    QCOMPARE(deepestElement(deep), html::kMaxNestingDepth);
}

// Pages made to stall a parser or fill memory: their nesting, formatting elements, tables,
// attributes or foreign content once took gumbo minutes. Each is read, in time that grows with
// its bytes, with no element deeper than the limit and its text kept.
void TestHtmlDocument::hostilePagesAreRead_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("text");
    const QString x = QStringLiteral("x");
    // 13 bytes times 300,000 is 3.9 million, below the size limit, so this page reaches the parser
    // and is not refused.
    QTest::newRow("300,000 nested divs (3.9 MB)") << QByteArray("<div class=a>").repeated(300000) + "x" << x;
    QTest::newRow("100,000 nested divs") << QByteArray("<div>").repeated(100000) + "x" << x;
    QTest::newRow("300,000 nested spans") << QByteArray("<span>").repeated(300000) + "x" << x;
    // Inside a select the noframes tag is ignored, and the second select tag closes the first. The
    // divs are therefore real elements and not raw text, and the nesting limit has to hold for
    // them.
    QTest::newRow("noframes in a select, then 200,000 divs")
        << "<select><noframes><select>" + QByteArray("<div>").repeated(200000) + "x" << x;
    QByteArray attributes = "<p";
    for (int i = 0; i < 80000; ++i)
        attributes += " a" + QByteArray::number(i) + "=\"1\"";
    QTest::newRow("one tag with 80,000 attributes") << attributes + ">x</p>" << x;
    // An end tag for a paragraph that is not open creates an empty one. Each round thus adds
    // another bold element that is never closed, plus a paragraph inside it.
    QTest::newRow("unclosed bold behind stray end tags") << QByteArray("<b></p>").repeated(100000) + "x" << x;
    QTest::newRow("nesting inside svg") << "<svg>" + QByteArray("<g>").repeated(100000) + "x" << x;
    QTest::newRow("nested tables") << QByteArray("<table><tr><td>").repeated(50000) + "x" << x;
    // The differing ids keep all 400 elements apart, since HTML limits only identical formatting
    // elements to three. Reopening each of them in 50,000 paragraphs would make 20 million
    // elements.
    QByteArray reopened;
    for (int i = 0; i < 400; ++i)
        reopened += "<p><b id=" + QByteArray::number(i) + "></p>";
    QTest::newRow("formatting reopened by every paragraph")
        << reopened + QByteArray("<p>x</p>").repeated(50000) << QString(x).repeated(50000);
    // One element with 200 values of 100 bytes carries 20,000 bytes of values. Copied into each of
    // 50,000 paragraphs, that would come to about 1 GB.
    QByteArray wide = "<p><b";
    for (int i = 0; i < 200; ++i)
        wide += " a" + QByteArray::number(i) + "=\"" + QByteArray(100, 'v') + "\"";
    QTest::newRow("a wide formatting element reopened")
        << wide + "></p>" + QByteArray("<p>x</p>").repeated(50000) << QString(x).repeated(50000);
    // Within a select the style tag is ignored, so the rest is ordinary markup. Taken as a style's
    // raw text, x would be missing from the result.
    QTest::newRow("raw text that may be markup") << QByteArray("<select><style><div>x") << x;
}

void TestHtmlDocument::hostilePagesAreRead()
{
    QFETCH(QByteArray, page);
    QFETCH(QString, text);
    const HtmlDocument doc(page);
    QVERIFY(doc.root());
    // An upper bound and not an exact depth, because some of these pages are wide instead of deep.
    QVERIFY(deepestElement(doc) <= html::kMaxNestingDepth);
    QCOMPARE(doc.find("body").text(), text);
}

void TestHtmlDocument::tooLargeIsRefused()
{
    // One byte over the limit; the last check uses exactly the limit, so together they pin down
    // the boundary.
    const QByteArray page(int(html::kMaxDocumentBytes) + 1, 'x');
    try {
        HtmlDocument doc(page);
        QFAIL("the page must be refused");
    } catch (const html::DocumentRefused &refused) {
        // The message names the limit in words, so changing kMaxDocumentBytes means changing this
        // text as well.
        QCOMPARE(QString::fromStdString(refused.what()), QStringLiteral("the page is larger than 8 MiB"));
    }
    // The same bytes as text.
    QVERIFY_EXCEPTION_THROWN(HtmlDocument(QString::fromUtf8(page)), html::DocumentRefused);
    // A page of exactly the limit is accepted, and its text comes back whole.
    QCOMPARE(HtmlDocument(page.left(int(html::kMaxDocumentBytes))).root().text().size(),
             int(html::kMaxDocumentBytes));
}

void TestHtmlDocument::nullHandlesChain()
{
    const HtmlDocument doc("<p>x</p>");
    // Each query on the null handle must give an empty or null result of its own kind, so a chain
    // of lookups needs just one check at its end.
    const Element missing = doc.find("iframe");
    QVERIFY(missing.isNull());
    QVERIFY(!missing);
    QCOMPARE(missing.attribute("src"), QString());
    QVERIFY(!missing.hasAttribute("src"));
    QCOMPARE(missing.text(), QString());
    QCOMPARE(missing.tagName(), QString());
    QVERIFY(missing.parent().isNull());
    QVERIFY(missing.children().isEmpty());
    QVERIFY(missing.find("a").isNull());
    QVERIFY(missing.select("a").isEmpty());
    QVERIFY(missing.selectOne("a").isNull());
    QVERIFY(missing.descendantNodes().isEmpty());
    QVERIFY(!missing.hasClass("x"));
    QVERIFY(Node().isNull());
    QCOMPARE(Node().data(), QString());
}

void TestHtmlDocument::elementsOutliveDocument()
{
    // Declared outside the block so that the document is destroyed before the handle is used. The
    // handle must itself keep the parsed tree alive.
    Element kept;
    {
        const HtmlDocument doc(
            u("<a class=naver-splugin data-canonical-url=\"https://x.test/id/1\">링크</a>"));
        kept = doc.find("a", "naver-splugin");
    }
    QCOMPARE(kept.attribute("data-canonical-url"), QStringLiteral("https://x.test/id/1"));
    QCOMPARE(kept.text(), u("링크"));
    // The parent is reachable too, so the handle keeps the surrounding tree and not just its own
    // node.
    QCOMPARE(kept.parent().tagName(), QStringLiteral("body"));
}

// Runs the tests with a QCoreApplication and no GUI. The .moc file is included because the class
// with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestHtmlDocument)
#include "tst_htmldocument.moc"
