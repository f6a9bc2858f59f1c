#pragma once

// Post bodies that nest past the HTML layer's depth limit, or that a guess of the nesting once
// took for such: a row of an old editor's markup, or of plain valid HTML, repeated past 512
// times. A browser shows each whole; the readers must read each with all its text.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtTest>

namespace testsupport {

struct DeepPost
{
    const char *name;
    QByteArray body; // the markup inside div.se-main-container
    QString text;    // the text of one repetition
    int repetitions;
};

inline QList<DeepPost> deepPosts()
{
    const auto rows = [](const char *row, int n) { return QByteArray(row).repeated(n); };
    return {
        {"table cells with paragraphs",
         "<table>" + rows("<tr><td><p>a</td><td><p>b</td></tr>", 300) + "</table>", "ab", 300},
        {"list items", rows("<ul><li>a<li>b</ul>", 520), "ab", 520},
        {"definition lists", rows("<dl><dt>a<dd>b</dl>", 520), "ab", 520},
        {"paragraph closed by a list", rows("<p>a<ul><li>b</ul>", 520), "ab", 520},
        {"options in groups", "<select>" + rows("<optgroup label=a><option>x", 1000) + "</select>", "x",
         1000},
        {"old editor: span in a paragraph", rows("<p><span style=\"font-size:12pt\">한 줄</p>", 520),
         QString::fromUtf8("한 줄"), 520},
        {"font in a cell", rows("<table><tr><td><font size=2>셀</td></tr></table>", 520),
         QString::fromUtf8("셀"), 520},
        {"old editor: font around a paragraph", rows("<FONT face=돋움><P>한 줄</FONT></P>", 520),
         QString::fromUtf8("한 줄"), 520},
        // Each line break reopens the font inside the last one: gumbo nests a level a paragraph.
        {"old editor: font in paragraphs, line breaks between",
         rows("<P><FONT face=굴림 size=2>text</P>\n", 1500), "text\n", 1500},
        {"links in paragraphs", rows("<p><a href=\"/post/1\">링크</p>", 1000), QString::fromUtf8("링크"),
         1000},
        {"formatting, svg and script",
         rows("<p><b>x</p><svg><title>t</title></svg><script>var a;</script>", 520), "xt", 520},
    };
}

// A post page around the body: the container, an image after the body inside it, and the date
// line after the container.
inline QByteArray deepPostPage(const DeepPost &post)
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>post</title></head><body>"
           "<div class=\"se-viewer\"><div class=\"se-main-container\">" +
           post.body +
           "<img class=\"se-image-resource\" src=\"/i.jpg\"></div>"
           "<p class=\"se_date\">2024. 3. 1. 10:00</p></div></body></html>";
}

// The rows of a data function: column "row", the index of each post in deepPosts().
inline void addDeepPostRows()
{
    QTest::addColumn<int>("row");
    const QList<DeepPost> posts = deepPosts();
    for (int i = 0; i < posts.size(); ++i)
        QTest::newRow(posts[i].name) << i;
}

} // namespace testsupport
