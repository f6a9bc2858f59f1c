#pragma once

#include "net/HttpClient.h"
#include "net/Settings.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace html {
class HtmlDocument;
}

namespace blogpost {

class NounAnalyser;

// The alert for an address the analysis refuses before any request ("" or no
// blog host in it); empty when the address is taken.
QString postAddressAlert(const QString &url, const net::Settings &settings);

// The address the post page is fetched from: "https://" in front when the
// address holds none (a leading "http://" is upgraded instead; a leading scheme
// in capitals is written in lower case), and, unless it
// names the mobile host already, "m." before every occurrence of the blog
// host without its last label.
QString postPageAddress(const QString &url, const net::Settings &settings);

// The 15 headers of the post page request, in the order they are sent.
net::HeaderList postPageHeaders(const net::Settings &settings);

// The number of posts as the post list's heading writes it ("전체보기 1,234개의 글"
// gives "1,234"); "확인불가" without the heading.
QString totalPostsRule(const html::HtmlDocument &postList);

// The five visitor label texts (today first) from the counter's entries in
// reply order, oldest first: of the first five entries the last is today.
// Missing days and entries without cnt show "확인불가".
QStringList visitorLabelTexts(const QList<std::optional<QString>> &entries);

// Reads strictly as "%Y.%m.%d.": four-digit year, a month 1-12 and an existing
// day in one or two digits, each followed by ".", nothing else.
bool readsAsOpenDate(const QString &text);

// The first non-empty td text (line feeds removed, stripped) after the
// " 최초생성 " comment inside div#post-area that reads as an opening date;
// "알수없음" when there is none.
QString blogOpenDayRule(const html::HtmlDocument &history);

// What a complete analysis shows in the labels of the post analysis page.
struct PostLabels
{
    QString blogurl;
    QString posttitle;
    QString postupdated;
    QString letterCnt;
    QString imageCnt;
    QString quoteCnt;
    QString movieCnt;
    QString blogName;
    QString blogOpenDay;
    QString totalPostsCnt;
    QStringList visitors; // visitor, visitor_2, ... visitor_5
};

struct PostAnalysis
{
    QString alert;                    // not empty: the address was refused, nothing else happened
    QStringList progress;             // lines for the progress board, in order
    QStringList nounLines;            // "noun (count)", most frequent first
    std::optional<PostLabels> labels; // only a complete analysis sets the labels
};

// Analyses one post and its blog, the address as typed: white space at its
// ends is dropped before it is checked. Never throws for a dead server or a
// broken page: a failed request or a post without a blog id ends it with one
// line of the progress board and leaves the labels alone, and so does memory
// that runs out on a large page. A body text the analyser cannot read, or
// runs out of memory on, adds a line of its own that says which and leaves
// the noun view empty; the rest of the analysis goes on.
PostAnalysis analysePost(const QString &typed, const NounAnalyser &analyser, const net::Settings &settings);

} // namespace blogpost
