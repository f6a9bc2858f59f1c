// The byte scan that runs before gumbo: its depth must never be below the depth of the tree
// gumbo builds from the same bytes. Checked against gumbo itself on tricky shapes and on many
// generated tag soups.

#include "html/GumboTree.h"
#include "html/NestingScan.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <gumbo.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

using html::detail::NestingScan;

namespace {

// Runs the scan with both limits at the largest values of their types, so that neither ends it
// early and its result can be set against gumbo's whole tree. Only stopsAtTheLimit calls
// scanNesting directly, because it needs limits that bite.
NestingScan scan(const QByteArray &page)
{
    return html::detail::scanNesting(page.constData(), std::size_t(page.size()), INT_MAX, INT64_MAX);
}

// Gumbo's own tree, with its own allocator; the depth counts elements (html is 1).
int gumboDepth(const QByteArray &page)
{
    GumboOptions options = kGumboDefaultOptions;
    // Zero keeps gumbo from recording parse errors. The pages here are full of them, and nothing
    // reads the list; the tree is built all the same.
    options.max_errors = 0;
    GumboOutput *output = gumbo_parse_with_options(&options, page.constData(), std::size_t(page.size()));
    // The document node above html adds nothing to the depth. A page of one div therefore gives 3:
    // html, body and the div. The depth has to be taken before the output is destroyed, as the
    // nodes belong to it.
    const int depth = html::detail::treeDepth(output->document);
    // The options go in again because they carry the deallocator that matches the allocator used
    // for parsing.
    gumbo_destroy_output(&options, output);
    return depth;
}

// Elements gumbo made (clones of formatting elements included).
int gumboElements(const QByteArray &page)
{
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    GumboOutput *output = gumbo_parse_with_options(&options, page.constData(), std::size_t(page.size()));
    int count = 0;
    // An explicit stack stands in for recursion, so a tree hundreds of levels deep costs heap and
    // not call stack. Nodes come off in no particular document order, which does not matter for a
    // count.
    std::vector<const GumboNode *> pending{output->document};
    while (!pending.empty()) {
        const GumboNode *node = pending.back();
        pending.pop_back();
        // Text and the document node count as nothing. A page of one div gives 4, because gumbo
        // adds html, head and body around it.
        count += html::detail::isElement(node) ? 1 : 0;
        // The list can be null, so it is tested before its length is read.
        if (const GumboVector *children = html::detail::childrenOf(node))
            for (unsigned i = 0; i < children->length; ++i)
                pending.push_back(static_cast<const GumboNode *>(children->data[i]));
    }
    gumbo_destroy_output(&options, output);
    return count;
}

} // namespace

// Compares the scan with gumbo in three ways: on hand-written shapes, on fixture pages and on
// generated soup. Qt Test runs the private slots in the order they are declared and feeds a test
// from the slot with the same name plus _data, so the two names of such a pair must change
// together. A page the scan calls tangled is outside the promise about depth, which is why the
// tests check that flag before they compare depths.
class TestNestingScan : public QObject
{
    Q_OBJECT

private slots:
    void boundHoldsOnShapes_data();
    void boundHoldsOnShapes();
    void tangled_data();
    void tangled();
    void tightOnFixturePages();
    void stopsAtTheLimit();
    void reconstructionsCounted();
    void boundHoldsOnGeneratedSoup();
};

// Each shape repeated: a scan that misses one element per round falls behind by the count of
// rounds. Several of these are gumbo's own ways, found by comparing the two.
void TestNestingScan::boundHoldsOnShapes_data()
{
    // The column names and types must match the QFETCH lines of the test, which look them up by
    // name at run time.
    QTest::addColumn<QByteArray>("round");
    QTest::addColumn<int>("rounds");
    // The plain case: 400 open divs inside html and body make a tree 402 deep.
    QTest::newRow("nested divs") << QByteArray("<div class=d>") << 400;
    QTest::newRow("unclosed paragraphs in divs") << QByteArray("<div><p>text</div>") << 300;
    // The object is a scope boundary, so the div end tag finds no div in scope and is ignored.
    // Both elements stay open and each round adds two levels: 200 rounds give 400, plus html and
    // body. A scan that closed the div here would fall behind from the first round.
    QTest::newRow("end tag past a scope boundary") << QByteArray("<div><object></div>") << 200;
    // The div end tag is ignored as in the row above, but the marquee does close. One div per
    // round stays open, so the deepest point is html, body, 200 divs and the last marquee, 203 in
    // all.
    QTest::newRow("end tag past a boundary that closes later")
        << QByteArray("<div><marquee></div></marquee>") << 200;
    // An end tag of an inline element gives up its search at the first block it meets. The div
    // stops it, so span and div both stay open.
    QTest::newRow("inline end tag past a block") << QByteArray("<span><div></span>") << 200;
    // The div closes the paragraph before it opens, so the later paragraph end tag has nothing to
    // close and gumbo makes an empty paragraph for it inside the div. Only the div lasts, one
    // level a round.
    QTest::newRow("paragraph closed by a block, then its end tag") << QByteArray("<p><div></p>") << 200;
    QTest::newRow("stray end tag beside an open formatting element") << QByteArray("<b></p>") << 200;
    QTest::newRow("formatting misnested over a block (adoption agency)") << QByteArray("<b><div></b>") << 200;
    QTest::newRow("paragraph reopening formatting elements") << QByteArray("<p><b id=1><i id=2>x</p>") << 150;
    QTest::newRow("form end tag leaves its contents open") << QByteArray("<form><div></form>") << 150;
    QTest::newRow("unknown end tag closes any unknown element") << QByteArray("<x-a><x-b></x-a>") << 200;
    QTest::newRow("applet end tag sees past object") << QByteArray("<applet><object></applet><div>") << 200;
    QTest::newRow("paragraph end tag inside svg leaves it open") << QByteArray("<svg></p><g>") << 100;
    // The slash closes path because it is inside svg. On x, an HTML element, it has no effect, so
    // one x per round stays open.
    QTest::newRow("self-closed tags in svg are void, in HTML are not")
        << QByteArray("<svg><path/></svg><x/>") << 200;
    QTest::newRow("heading end tag pops svg, then HTML again") << QByteArray("<h3><svg></h1><path/>") << 100;
    QTest::newRow("breakout from svg") << QByteArray("<svg><g><div>") << 200;
    QTest::newRow("mglyph stays MathML at an integration point")
        << QByteArray("<math><mi><mglyph><i>") << 100;
    // The cell start tag makes gumbo add the missing tbody and tr. Three tags thus open five
    // levels: table, tbody, tr, td and div. The next table goes inside that div, so 120 rounds
    // reach 600 levels below body.
    QTest::newRow("table parts imply bodies and rows") << QByteArray("<table><td><div>") << 120;
    // A new cell closes the one before it and a new row closes the old row, so a round adds four
    // levels (table, tbody, tr, td) and not one for each tag.
    QTest::newRow("cells without end tags") << QByteArray("<table><tr><td>a<td>b<tr><td>c") << 150;
    QTest::newRow("list items without end tags") << QByteArray("<ul><li>a<li>b<li><ol><li>c") << 150;
    // After the comment opener and a second script start tag, the first script end tag only leaves
    // the inner level. The div end tag is still script text, and the div stays open in every
    // round.
    QTest::newRow("script with an escaped script inside")
        << QByteArray("<div><script><!--<script></script></div>--></script>") << 200;
    QTest::newRow("end tag inside a quoted attribute") << QByteArray("<div title=\"</div>\">") << 200;
    // The form with the exclamation mark also ends a comment. A scan that waited for the usual
    // ending would take all later rounds as comment text and see one div where gumbo has 200.
    QTest::newRow("comment ending in --!>") << QByteArray("<div><!-- </div> --!>") << 200;
    QTest::newRow("textarea and title are text")
        << QByteArray("<div><textarea></div></textarea><title></div></title>") << 200;
}

void TestNestingScan::boundHoldsOnShapes()
{
    QFETCH(QByteArray, round);
    QFETCH(int, rounds);
    // Rounds are joined with nothing between them, so what one round leaves open is the context in
    // which the next one starts.
    const QByteArray page = round.repeated(rounds);
    const NestingScan s = scan(page);
    // These shapes must be decided and not given up on. Without this line a scan that flagged them
    // all could pass on whatever depth it reported.
    QVERIFY(!s.tangled);
    const int gumbo = gumboDepth(page);
    // Only the lower side is checked here, so a scan that counts too much passes. How close the
    // bound is gets checked in tightOnFixturePages.
    QVERIFY2(s.maxDepth >= gumbo, qPrintable(QStringLiteral("scan %1, gumbo %2").arg(s.maxDepth).arg(gumbo)));
}

// Where the bytes alone cannot say how gumbo tokenizes what follows.
void TestNestingScan::tangled_data()
{
    QTest::addColumn<QByteArray>("page");
    // An open select ignores the style start tag, so the text after it is not raw style text and
    // the div is read as a tag. Elsewhere the same bytes would be text.
    QTest::newRow("style inside an open select") << QByteArray("<select><style><div></style>");
    // A frameset ignores script in the same way, so its contents are not read as script text.
    QTest::newRow("script after a frameset") << QByteArray("<frameset><script><div></script>");
    // The col puts the template into column mode, where a title start tag is dropped and does not
    // switch the tokenizer to text.
    QTest::newRow("title where a template took columns") << QByteArray("<template><col><title><div>");
    // Inside svg a CDATA section runs to its closing brackets and hides the div. In HTML the same
    // opener starts a bogus comment that ends at the first closing angle bracket. The two readings
    // part ways for everything that follows.
    QTest::newRow("CDATA where svg may or may not be closed")
        << QByteArray("<h3><th><svg></h1><![CDATA[<div>");
}

void TestNestingScan::tangled()
{
    QFETCH(QByteArray, page);
    // Only the flag is checked, since the depth of a tangled page says nothing reliable.
    QVERIFY(scan(page).tangled);
}

// On ordinary pages the scan is the tree's depth, give or take the leaf and html/head/body.
void TestNestingScan::tightOnFixturePages()
{
    // The macro must expand to a plain string literal, because QStringLiteral puts its prefix on
    // it at compile time.
    const QDir data(QStringLiteral(TESSARO_TEST_DATA));
    int pages = 0;
    for (const QString &folder :
         {QStringLiteral("html"), QStringLiteral("competition"), QStringLiteral("blogpost")}) {
        const QDir dir(data.filePath(folder));
        for (const QString &name :
             dir.entryList({QStringLiteral("*.html"), QStringLiteral("*.xml")}, QDir::Files)) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray page = file.readAll();
            const NestingScan s = scan(page);
            const int gumbo = gumboDepth(page);
            // The bound has to hold from both sides here: with a gumbo depth of 20 the scan may
            // say 20 to 23. The upper side keeps ordinary pages from being counted as far deeper
            // than they are.
            QVERIFY2(
                !s.tangled && s.maxDepth >= gumbo && s.maxDepth <= gumbo + 3,
                qPrintable(QStringLiteral("%1: scan %2, gumbo %3").arg(name).arg(s.maxDepth).arg(gumbo)));
            // No fixture page leaves formatting elements to be reopened, so any count above zero
            // is a false one.
            QCOMPARE(s.reconstructions, 0);
            ++pages;
        }
    }
    // A missing folder gives an empty list and no error, so without this count the test could pass
    // having read no page at all.
    QVERIFY(pages >= 10);
}

void TestNestingScan::stopsAtTheLimit()
{
    const QByteArray deep = QByteArray("<div>").repeated(300000);
    // The page has 300000 open divs, and the scan answers 513, the first depth past the limit of
    // 512, which shows that it did not count on to the end. Gumbo is not run on this page.
    const NestingScan s = html::detail::scanNesting(deep.constData(), std::size_t(deep.size()), 512, 1000);
    QCOMPARE(s.maxDepth, 513);
}

// Every paragraph reopens the formatting elements a closed paragraph left behind: gumbo makes a
// new element for each, and the scan must have counted at least as many.
void TestNestingScan::reconstructionsCounted()
{
    // The ids differ because gumbo keeps at most three identical formatting elements on its list.
    // With equal tags only three would be reopened per paragraph, and not 40.
    QByteArray page;
    for (int i = 0; i < 40; ++i)
        page += "<p><b id=" + QByteArray::number(i) + ">x</p>";
    page += QByteArray("<p>y</p>").repeated(300);
    const NestingScan s = scan(page);
    // The first 40 paragraphs reopen 0, 1, 2 and so on up to 39 elements, 780 together. Each of
    // the 300 that follow reopens all 40, which makes 12000 more. That is 12780 clones. The 340
    // taken off are the 40 and 300 paragraphs, the last 40 the original b elements.
    const int clones = gumboElements(page) - 3 - 340 - 40; // html, head, body; each p and b once
    // Makes sure that gumbo really cloned on this scale; with few or no clones the comparison
    // below would prove nothing.
    QVERIFY(clones > 10000);
    QVERIFY2(s.reconstructions >= clones,
             qPrintable(QStringLiteral("counted %1, gumbo made %2").arg(s.reconstructions).arg(clones)));
}

// Tag soup from a vocabulary of the constructs gumbo treats specially, with two favourite
// pieces per page so that shapes repeat. The bound must hold on every page the scan accepts.
void TestNestingScan::boundHoldsOnGeneratedSoup()
{
    // Some pieces are only halves, such as a comment opener, a tag cut off inside a quoted
    // attribute or a lone quote. They swallow the pieces after them until something closes them,
    // which tests the tokenizer side of the scan. Adding, removing or moving a piece changes the
    // generated pages, since pieces are picked by index.
    const std::vector<QByteArray> pieces = {"<div>",
                                            "</div>",
                                            "<p>",
                                            "</p>",
                                            "<span>",
                                            "</span>",
                                            "<b>",
                                            "</b>",
                                            "<i>",
                                            "</i>",
                                            "<a href=x>",
                                            "</a>",
                                            "<li>",
                                            "</li>",
                                            "<ul>",
                                            "</ul>",
                                            "<ol>",
                                            "</ol>",
                                            "<dl>",
                                            "<dd>",
                                            "<dt>",
                                            "</dl>",
                                            "<table>",
                                            "</table>",
                                            "<tr>",
                                            "</tr>",
                                            "<td>",
                                            "</td>",
                                            "<th>",
                                            "<tbody>",
                                            "<caption>",
                                            "<col>",
                                            "<colgroup>",
                                            "<select>",
                                            "</select>",
                                            "<option>",
                                            "</option>",
                                            "<optgroup>",
                                            "<button>",
                                            "</button>",
                                            "<marquee>",
                                            "</marquee>",
                                            "<object>",
                                            "</object>",
                                            "<applet>",
                                            "</applet>",
                                            "<template>",
                                            "</template>",
                                            "<svg>",
                                            "</svg>",
                                            "<svg/>",
                                            "<path/>",
                                            "<g>",
                                            "</g>",
                                            "<foreignObject>",
                                            "</foreignObject>",
                                            "<desc>",
                                            "<math>",
                                            "</math>",
                                            "<mi>",
                                            "</mi>",
                                            "<mtext>",
                                            "<mglyph>",
                                            "<annotation-xml encoding=text/html>",
                                            "<script>x</script>",
                                            "<script><!--<script></script>-->",
                                            "</script>",
                                            "<style>",
                                            "</style>",
                                            "<textarea>",
                                            "</textarea>",
                                            "<title>",
                                            "</title>",
                                            "<xmp>",
                                            "<iframe>",
                                            "<noscript>",
                                            "<![CDATA[",
                                            "]]>",
                                            "<!--",
                                            "-->",
                                            "<br>",
                                            "</br>",
                                            "<img>",
                                            "<image>",
                                            "<hr>",
                                            "<input>",
                                            "<keygen>",
                                            "<h1>",
                                            "</h1>",
                                            "<h2>",
                                            "<h3>",
                                            "</h3>",
                                            "<nobr>",
                                            "</nobr>",
                                            "<font color=red>",
                                            "</font>",
                                            "<form>",
                                            "</form>",
                                            "<frameset>",
                                            "<u>",
                                            "<s>",
                                            "<em id=1>",
                                            "<em id=2>",
                                            "<b id=3>",
                                            "<strong>",
                                            "</strong>",
                                            "<label>",
                                            "</label>",
                                            "<section>",
                                            "</section>",
                                            "<pre>",
                                            "<center>",
                                            "<ruby>",
                                            "<rb>",
                                            "<rt>",
                                            "</ruby>",
                                            "<head>",
                                            "<body>",
                                            "<html>",
                                            "</body>",
                                            "<x-y>",
                                            "</x-y>",
                                            "<p/>",
                                            "</p >",
                                            "</div x='>'>",
                                            "<div a=\"",
                                            "\">",
                                            "<!doctype html>",
                                            "<?pi>",
                                            "</ x>",
                                            "<",
                                            ">",
                                            "x",
                                            " ",
                                            "\"",
                                            "'"};
    // The seed is fixed and the standard defines the exact output of mt19937, so each run sees the
    // same pages and a failure can be repeated. Plain remainders are used below; the results of
    // the standard distributions differ between libraries.
    std::mt19937 random(20240305u);
    int accepted = 0;
    for (int page = 0; page < 3000; ++page) {
        const std::size_t favourite = random() % pieces.size();
        const std::size_t second = random() % pieces.size();
        QByteArray bytes;
        // A page has 10 to 209 pieces.
        const int length = 10 + int(random() % 200);
        for (int i = 0; i < length; ++i) {
            const unsigned pick = random() % 10;
            // Picks 0 and 1 take the favourite, 2 takes the second, and 3 to 9 draw from the whole
            // list: shares of 20, 10 and 70 percent. The last case draws one more random number,
            // so changing the shares also changes the pages that follow.
            bytes += pick < 2   ? pieces[favourite]
                     : pick < 3 ? pieces[second]
                                : pieces[random() % pieces.size()];
        }
        const NestingScan s = scan(bytes);
        // A tangled page makes no promise about depth, so it is left out and not counted.
        if (s.tangled)
            continue;
        ++accepted;
        const int gumbo = gumboDepth(bytes);
        // The message carries the whole page, so that a failing soup can be copied into
        // boundHoldsOnShapes_data as a new row.
        QVERIFY2(s.maxDepth >= gumbo, qPrintable(QStringLiteral("scan %1, gumbo %2: %3")
                                                     .arg(s.maxDepth)
                                                     .arg(gumbo)
                                                     .arg(QString::fromLatin1(bytes))));
    }
    // More than two thirds of the pages must be accepted. Otherwise a scan could pass by calling
    // nearly everything tangled.
    QVERIFY(accepted > 2000);
}

QTEST_GUILESS_MAIN(TestNestingScan)
#include "tst_nestingscan.moc"
