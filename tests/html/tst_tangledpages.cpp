// Pages whose markup tangles tables, selects, cells and MathML or SVG content so that the tree
// builder's insertion mode and its stack of open elements could disagree (they once crashed it),
// and pages that reach the bound on open elements. The test build keeps gumbo's own assertions
// on, so a tangle that breaks one of them fails here too.

#include "blogpost/PostText.h"
#include "competition/PostRules.h"
#include "html/GumboTree.h"
#include "html/HtmlDocument.h"

#include "TreeDepth.h"

#include <gumbo.h>

#include <QtTest>

#include <cstdlib>
#include <cstring>
#include <memory>

using html::Element;
using html::HtmlDocument;

namespace {

const QString kDate = QStringLiteral("2024. 3. 1. 12:00");
const QString kLead = QStringLiteral("봄날의 산책 기록");

// A post page: its date, then the body container whose text starts with kLead, the tangle after
// it, and the closing markup of a real page.
QByteArray postPage(const QByteArray &tangle)
{
    return "<html><head><title>산책</title></head><body><p class=\"se_date\">" + kDate.toUtf8() +
           "</p><div class=\"se-main-container\"><p>" + kLead.toUtf8() + "</p>" + tangle +
           "</div><p>끝</p></body></html>";
}

// The page in a buffer of exactly its size, so that the test build's address sanitizer sees a read
// past its end (a QByteArray holds a terminating zero there).
std::unique_ptr<char[]> exactCopy(const QByteArray &page)
{
    auto bytes = std::make_unique<char[]>(size_t(page.size()));
    std::memcpy(bytes.get(), page.constData(), size_t(page.size()));
    return bytes;
}

// Every text node below element, script contents included, in document order.
QString allText(const Element &element)
{
    QString text;
    for (const html::Node &node : element.descendantNodes()) {
        if (node.isText())
            text += node.data();
    }
    return text;
}

} // namespace

class TestTangledPages : public QObject
{
    Q_OBJECT

private slots:
    void postRulesReadTheTextBeforeTheTangle_data();
    void postRulesReadTheTextBeforeTheTangle();
    void openElementBoundKeepsTheText_data();
    void openElementBoundKeepsTheText();
    void modeAfterTheBoundFollowsWhatIsOpen_data();
    void modeAfterTheBoundFollowsWhatIsOpen();
    void referenceAtTheEndOfTheInput_data();
    void referenceAtTheEndOfTheInput();
    void sourcePiecesLieWithinTheInput_data();
    void sourcePiecesLieWithinTheInput();
    void ignoredTokensAreFreed_data();
    void ignoredTokensAreFreed();
    void deepBodyReplacedByAFrameset();
};

void TestTangledPages::postRulesReadTheTextBeforeTheTangle_data()
{
    QTest::addColumn<QByteArray>("tangle");

    QTest::newRow("select in MathML select in table") << QByteArray("<table><math><select><mi><select><table>");
    QTest::newRow("select in MathML cell in table") << QByteArray("<table><math><td><mi><select></table>");
    QTest::newRow("CDATA in mi in table, then text") << QByteArray("<table><math><mi><![CDATA[x]]>t");
    QTest::newRow("CDATA in mo in table, then text") << QByteArray("<table><math><mo><![CDATA[x]]>text");
    QTest::newRow("select in svg title in table")
        << QByteArray("<table><svg><select><title><select></select></title></select></svg></table>");
    QTest::newRow("200 selects in mi in MathML select in table")
        << QByteArray("<table><math><select><mi>").repeated(200) + "<select><table>x";
    QTest::newRow("mi in cells at the open-element bound")
        << QByteArray("<table><td><math><mi>").repeated(130) + "<select><table>x";
    QTest::newRow("selects in MathML cells at the open-element bound")
        << QByteArray("<table><td><math><td><mi><select>").repeated(100) + "</table>x";
    QTest::newRow("templates of cells in a select at the open-element bound")
        << QByteArray("<select><template><table><td>").repeated(130) + "</template></select>x";
    // The stack is full of selects, templates and cells, so an unknown element above them waits;
    // an unknown end tag no longer closes the svg over it, and the script after reads its text
    // as SVG markup.
    QTest::newRow("unknown end tag past templates of cells")
        << QByteArray("<select><template><table><td>").repeated(130) +
               "<x-a><b>x</p><svg><title>t</title></svg-b><script>a<i>b</script>c";
    // The same, with a tag in that script whose attribute value stays open to the end of the
    // page: read as SVG markup, it swallows the rest.
    QTest::newRow("open attribute value in an SVG script past templates of cells")
        << QByteArray("<select><template><table><td>").repeated(130) +
               "<x-a><svg><title>t</title></svg-b><script><i title=\"a</script>c";
    // A template holds a stack of lists (special elements) up to the bound. It must not be the
    // element that waits: a reset of the insertion mode would pass where it was, choose "after
    // head" or "in head" while a deep list is open, and put a body inside the template (or pop a
    // list for the head).
    QTest::newRow("template of lists after the head, then a table and </body>")
        << "<head></head><template>" + QByteArray("<ul><ol>").repeated(255) + "<table></table></body>";
    QTest::newRow("template of lists in the head, then a table and </head>")
        << "<template>" + QByteArray("<ul><ol>").repeated(255) + "<table></table></head>";
    QTest::newRow("template of ordered lists, then a template and </body>")
        << "<template>" + QByteArray("<ol>").repeated(520) + "<template></template></body>";
    // A list waits under the table; the template below it must not go under the table too, which
    // would put it right below the list once the table is closed.
    QTest::newRow("template, list and cell, lists up to the bound, then </table> and </body>")
        << "<template><ul><table><td>" + QByteArray("<ol><ul>").repeated(254) + "</table></body>";
    QTest::newRow("cell in a template in the head, MathML up to the bound, then a select")
        << "<head><template><table><tbody><tr><td>" + QByteArray("<math><mi>").repeated(260) +
               "<select></select></body>";
    // Past about 255 levels of these, every element in the stack decides the insertion mode and
    // the element opened above it does not (or is no table or template): none can wait by the
    // rule, and one waits all the same, above a template, a table or a cell like it where there
    // is one. The mode a reset then chooses must still agree with what is open.
    QTest::newRow("templates of lists past the bound, then their end tags")
        << QByteArray("<template><ul>").repeated(600) + "x" + QByteArray("</ul></template>").repeated(600);
    QTest::newRow("tables of cells past the bound, then a select and a table's end tag")
        << QByteArray("<table><td>").repeated(600) + "<select><option>x</table></table>";
    QTest::newRow("templates of cells of divs past the bound, then a select and cell tags")
        << QByteArray("<template><td><div>").repeated(600) + "<select></select><td>x</td></template>";
    QTest::newRow("selects of options in cells past the bound")
        << QByteArray("<table><td><select><option>").repeated(300) + "</select></td>x";
    // A span waits under a formatting element; when the adoption agency removes that element, the
    // span comes back in its place and the copy of the element must still find room. With the
    // container of postPage, the stack is full before the paragraph.
    QTest::newRow("formatting element over a span, divs up to the bound, then its end tag")
        << "<span><b>" + QByteArray("<div>").repeated(507) + "<p></b>x";
}

// The page parses, no element lies deeper than the bound, and the post rules and the body text
// of the blog post reader find the date and the text before the tangle.
void TestTangledPages::postRulesReadTheTextBeforeTheTangle()
{
    QFETCH(QByteArray, tangle);
    const QByteArray bytes = postPage(tangle);
    const HtmlDocument page(bytes);
    QVERIFY(page.root());
    QVERIFY(deepestElement(page) <= html::kMaxNestingDepth);

    const competition::PostPage post = competition::readPostPage(page);
    QCOMPARE(competition::postDateRule(post), kDate);
    QCOMPARE(post.body.kind, competition::BodyContainer::Kind::MainContainer);
    QVERIFY2(post.body.cleanedText.startsWith(kLead), qPrintable(post.body.cleanedText.left(80)));

    const std::optional<QString> body =
        blogpost::chooseBodyText(QString::fromUtf8(bytes), page, QStringLiteral("https://blog.naver.com/a/1"),
                                 blogpost::postAnalysisTypeList(), blogpost::MarkerTest::QuotedClassName);
    QVERIFY(body);
    QVERIFY2(body->startsWith(kLead), qPrintable(body->left(80)));

    // The tangle alone, as a whole page, parses too.
    QVERIFY(HtmlDocument(tangle).root());
}

// Pages past the bound of 512 open elements: the text is where gumbo without the bound puts it
// (the whole text of the element the selector names, script contents included).
void TestTangledPages::openElementBoundKeepsTheText_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QString>("text");

    // A script and text in an element fostered out of the innermost of 128 nested tables: the
    // fostered element stays the current node while the title and the script open over it.
    QTest::newRow("fostered element at the bound")
        << QByteArray("<table><td>").repeated(127) + "<table><t><title></title><script>;</script><" << "html"
        << ";<";
    // The select stays open past 509 divs in a template: the plaintext tag is ignored in it.
    QTest::newRow("select under a run of divs")
        << "<select><template>" + QByteArray("<div>").repeated(509) + "</template><plaintext>a<b>c" << "html"
        << "ac";
    // 128 nested tables with their cells fill the stack: a select opened in a template closes with
    // it, a select with an open option closes at a row's end tag, and the plaintext or textarea
    // after them is read as text.
    QTest::newRow("template and select past nested cells")
        << QByteArray("<table><td>").repeated(128) + "<template><select></template><plaintext>a<b>c" << "html"
        << "a<b>c";
    QTest::newRow("option in a select past nested cells")
        << QByteArray("<table><td>").repeated(128) + "<select><option></tr><textarea>a<b>c" << "html" << "a<b>c";
    // 600 divs in a container close, and the container keeps the text after them.
    QTest::newRow("container of 600 divs")
        << "<div class=c>" + QByteArray("<div>").repeated(600) + "x" + QByteArray("</div>").repeated(600) +
               "in-c</div>after"
        << "div.c" << "xin-c";
}

void TestTangledPages::openElementBoundKeepsTheText()
{
    QFETCH(QByteArray, page);
    QFETCH(QString, selector);
    QFETCH(QString, text);
    const HtmlDocument doc(page);
    QVERIFY(deepestElement(doc) <= html::kMaxNestingDepth);
    QCOMPARE(allText(doc.selectOne(selector)), text);
}

// Pages past the bound on which no element can wait by the rule of the open-element bound (a
// stack of tables of cells, of templates of cells of divs): the one that waits all the same must
// not change what a reset of the insertion mode decides. Setting aside the current node there
// made a cell wait under a div, and a reset passed it: "in template" or "in table" where "in
// cell" held, so that a cell's end tag or a table part no longer closed it. Each text node of the
// page, in document order, is as gumbo without the bound gives it.
void TestTangledPages::modeAfterTheBoundFollowsWhatIsOpen_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("templates of cells of divs, select, text, cell end tag, text")
        << QByteArray("<template><td><div>").repeated(600) + "<select></select>x</td>y" << QStringList{"x", "y"};
    QTest::newRow("templates of cells of divs, text, table body, text, row end tag")
        << QByteArray("<template><td><div>").repeated(600) + "x<tbody>y</tr>" << QStringList{"x", "y"};
    // The cell closes, and the text after it is fostered out of the table, before the text in the
    // paragraph.
    QTest::newRow("tables of cells, text, paragraph, cell end tag, text")
        << QByteArray("<table><td>").repeated(600) + "x<p></td>z" << QStringList{"z", "x"};
}

void TestTangledPages::modeAfterTheBoundFollowsWhatIsOpen()
{
    QFETCH(QByteArray, page);
    QFETCH(QStringList, texts);
    const HtmlDocument doc(page);
    QStringList found;
    for (const html::Node &node : doc.selectOne(QStringLiteral("html")).descendantNodes()) {
        if (node.isText())
            found.append(node.data());
    }
    QCOMPARE(found, texts);
}

// A named character reference without its semicolon that ends the input inside an attribute
// value: the parser must not look at the byte after the input, which the page readers' buffers
// happen to hold as a terminating zero. Parsed here from a buffer of exactly the input's size, so
// that the test build's address sanitizer sees a read past it.
void TestTangledPages::referenceAtTheEndOfTheInput_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::newRow("quoted") << QByteArray("<a href=\"&lt");
    QTest::newRow("single-quoted, longer name") << QByteArray("<p><a title='x&copy");
    QTest::newRow("unquoted") << QByteArray("<img alt=&amp");
}

void TestTangledPages::referenceAtTheEndOfTheInput()
{
    QFETCH(QByteArray, page);
    const std::unique_ptr<char[]> bytes = exactCopy(page);
    GumboOutput *output = gumbo_parse_with_options(&kGumboDefaultOptions, bytes.get(), size_t(page.size()));
    QVERIFY(output && output->root);
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    QVERIFY(HtmlDocument(page).root());
}

// Every piece of source text the parser hands out lies within the input, read from a buffer of
// exactly the input's size. An unquoted attribute value that is only a character reference, with
// \r\n after it, once had an original value of length (size_t) -1.
void TestTangledPages::sourcePiecesLieWithinTheInput_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::newRow("reference then CR LF") << QByteArray("<a b=&lt\r\n>x</a>");
    QTest::newRow("reference then CR LF, second attribute") << QByteArray("<p id=a b=&amp\r\nc=d>x");
    QTest::newRow("value then CR LF") << QByteArray("<a b=c\r\n>x");
    QTest::newRow("reference then CR, end of input") << QByteArray("<a b=&lt\r");
}

void TestTangledPages::sourcePiecesLieWithinTheInput()
{
    QFETCH(QByteArray, page);
    const size_t size = size_t(page.size());
    const std::unique_ptr<char[]> bytes = exactCopy(page);
    const char *const end = bytes.get() + size;
    const auto within = [&](const GumboStringPiece &piece) {
        return piece.length == 0 ||
               (piece.data >= bytes.get() && piece.data <= end && piece.length <= size_t(end - piece.data));
    };
    GumboOutput *output = gumbo_parse_with_options(&kGumboDefaultOptions, bytes.get(), size);
    html::detail::TreeWalk walk(output->document);
    while (const GumboNode *node = walk.next()) {
        if (html::detail::isElement(node)) {
            QVERIFY(within(node->v.element.original_tag));
            QVERIFY(within(node->v.element.original_end_tag));
            const GumboVector &attributes = node->v.element.attributes;
            for (unsigned i = 0; i < attributes.length; ++i) {
                const auto *attribute = static_cast<const GumboAttribute *>(attributes.data[i]);
                QVERIFY2(within(attribute->original_name), attribute->name);
                QVERIFY2(within(attribute->original_value), attribute->name);
            }
        } else {
            QVERIFY(within(node->v.text.original_text));
        }
    }
    gumbo_destroy_output(&kGumboDefaultOptions, output);
}

namespace {

// gumbo's allocations through a counter of those not yet freed.
struct LiveAllocations
{
    long count = 0;
};

void *countedAllocate(void *userdata, size_t size)
{
    ++static_cast<LiveAllocations *>(userdata)->count;
    return std::malloc(size);
}

void countedFree(void *userdata, void *pointer)
{
    if (pointer)
        --static_cast<LiveAllocations *>(userdata)->count;
    std::free(pointer);
}

} // namespace

// A token the tree builder ignores is freed in every insertion mode: after the output is
// destroyed, nothing gumbo allocated is left. (The page readers free a parse's memory as a
// whole, so a leak here would not show in them; it would in any reader that frees the tree
// through gumbo.) A doctype in a noscript of the head once kept its name and identifiers.
void TestTangledPages::ignoredTokensAreFreed_data()
{
    QTest::addColumn<QByteArray>("page");
    const QByteArray doctype = "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4\">";
    QTest::newRow("in head noscript") << "<head><noscript>" + doctype;
    QTest::newRow("in head") << "<head>" + doctype;
    QTest::newRow("after head") << "<head></head>" + doctype;
    QTest::newRow("in template in the head") << "<head><template>" + doctype;
    QTest::newRow("in body") << "<p>" + doctype;
    QTest::newRow("in table") << "<table>" + doctype;
    QTest::newRow("in cell") << "<table><td>" + doctype;
    QTest::newRow("in select") << "<select>" + doctype;
    QTest::newRow("in foreign content") << "<svg>" + doctype;
    QTest::newRow("in frameset") << "<frameset>" + doctype;
    QTest::newRow("after body") << "</body>" + doctype;
    QTest::newRow("ignored start and end tags") << QByteArray("<head><noscript><html a=b></br><body c=d>");
}

void TestTangledPages::ignoredTokensAreFreed()
{
    QFETCH(QByteArray, page);
    LiveAllocations live;
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = &countedAllocate;
    options.deallocator = &countedFree;
    options.userdata = &live;
    GumboOutput *output = gumbo_parse_with_options(&options, page.constData(), size_t(page.size()));
    QVERIFY(output && output->root);
    gumbo_destroy_output(&options, output);
    QCOMPARE(live.count, 0L);
}

// A <frameset> while no text has been seen replaces the body with all it holds. Before the depth
// bound flattens it, that body can be as deep as the page is long: freeing it once recursed a level
// per element and overflowed the stack. Read here as the keyword analysis reads a post, on a
// thread with the stack size every worker thread of the program has (QThread's default), from a
// page of the largest size the readers take.
void TestTangledPages::deepBodyReplacedByAFrameset()
{
    QByteArray bytes = QByteArray("<x>").repeated((html::kMaxDocumentBytes - 10) / 3) + "<frameset>";
    QVERIFY(bytes.size() <= html::kMaxDocumentBytes);
    bool frameset = false;
    bool read = false;
    std::unique_ptr<QThread> reader(QThread::create([&] {
        const HtmlDocument page(bytes);
        frameset = bool(page.selectOne(QStringLiteral("html > frameset")));
        const competition::PostPage post = competition::readPostPage(page);
        read = post.body.kind == competition::BodyContainer::Kind::None;
    }));
    reader->start();
    QVERIFY(reader->wait(240000));
    QVERIFY(frameset);
    QVERIFY(read);
}

QTEST_GUILESS_MAIN(TestTangledPages)
#include "tst_tangledpages.moc"
