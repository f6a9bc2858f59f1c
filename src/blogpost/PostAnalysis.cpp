#include "blogpost/PostAnalysis.h"

#include "blogpost/BlogpostTexts.h"
#include "blogpost/NounAnalyser.h"
#include "blogpost/NounFrequency.h"
#include "blogpost/PostText.h"
#include "competition/PostFetch.h"
#include "competition/PostRules.h"
#include "html/HtmlDocument.h"
#include "text/TextRules.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <vector>

namespace blogpost {

namespace {

// A failed transfer in the middle of an analysis.
struct RequestFailed
{
};

QString fetch(const QByteArray &url, const net::Settings &settings, const net::HeaderList &headers = {})
{
    try {
        return competition::fetchPageText(url, settings, headers);
    } catch (const net::HttpError &) {
        throw RequestFailed{};
    }
}

// A page the HTML layer refuses (larger than html::kMaxDocumentBytes; nesting never refuses one)
// reads like one without anything a rule looks for.
std::optional<html::HtmlDocument> parsePage(const QString &text)
{
    try {
        return html::HtmlDocument(text);
    } catch (const html::DocumentRefused &) {
        return std::nullopt;
    }
}

QString metaContent(const html::Element &meta)
{
    if (!meta || !meta.hasAttribute(QStringLiteral("content")))
        return texts::unreadable;
    return meta.attribute(QStringLiteral("content"));
}

QString postTitle(const html::HtmlDocument &page)
{
    html::Element title = page.find(QStringLiteral("div"), QStringLiteral("se-title-text"));
    if (!title)
        title = page.find(QStringLiteral("div"), QStringLiteral("tit_area"));
    return title ? text::trimWhiteSpace(title.text()) : texts::unreadable;
}

} // namespace

QString postAddressAlert(const QString &url, const net::Settings &settings)
{
    if (url.isEmpty())
        return texts::noAddressAlert;
    if (!url.contains(settings.blogHost))
        return texts::badAddressAlert;
    return {};
}

QString postPageAddress(const QString &url, const net::Settings &settings)
{
    QString address = url;
    // A scheme is written in any letter case ("HTTP://", "Https://").
    if (address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        address.replace(0, 8, QStringLiteral("https://"));
    } else if (!address.contains(QStringLiteral("https://"))) {
        if (address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
            address.remove(0, 7);
        address.prepend(QStringLiteral("https://"));
    }
    if (!address.contains(settings.blogMobileHost)) {
        const QString stem = settings.blogHost.left(settings.blogHost.lastIndexOf(QLatin1Char('.')));
        if (!stem.isEmpty() && settings.blogHost.contains(QLatin1Char('.')))
            address.replace(stem, QStringLiteral("m.") + stem);
    }
    return address;
}

net::HeaderList postPageHeaders(const net::Settings &settings)
{
    return {
        {"authority", settings.blogMobileHost.toUtf8()},
        {"accept",
         "text/html,application/xhtml+xml,application/xml;q=0.9,image/avif,image/webp,image/apng,*/*;"
         "q=0.8,application/signed-exchange;v=b3;q=0.7"},
        {"accept-language", "ko,en-US;q=0.9,en;q=0.8,ru;q=0.7,zh-CN;q=0.6,zh;q=0.5"},
        {"cache-control", "no-cache"},
        {"pragma", "no-cache"},
        {"referer", "https://" + settings.portalMobileHost.toUtf8()},
        {"sec-ch-ua", "\"Not/A)Brand\";v=\"99\", \"Google Chrome\";v=\"115\", \"Chromium\";v=\"115\""},
        {"sec-ch-ua-mobile", "?0"},
        {"sec-ch-ua-platform", "\"Windows\""},
        {"sec-fetch-dest", "document"},
        {"sec-fetch-mode", "navigate"},
        {"sec-fetch-site", "same-origin"},
        {"sec-fetch-user", "?1"},
        {"upgrade-insecure-requests", "1"},
        {"user-agent", "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                       "Chrome/115.0.0.0 Safari/537.36"},
    };
}

QString totalPostsRule(const html::HtmlDocument &postList)
{
    const html::Element heading = postList.find(QStringLiteral("h4"), QStringLiteral("category_title pcol2"));
    if (!heading)
        return texts::unreadable;
    QString count = text::trimWhiteSpace(heading.text());
    count.remove(texts::postListHead);
    count.remove(texts::postListTail);
    return count;
}

QStringList visitorLabelTexts(const QList<std::optional<QString>> &entries)
{
    const QList<std::optional<QString>> shown = entries.mid(0, 5);
    QStringList labels;
    for (int day = 0; day < 5; ++day) {
        const int i = shown.size() - 1 - day;
        labels << (i >= 0 && shown.at(i) ? *shown.at(i) : texts::unreadable);
    }
    return labels;
}

bool readsAsOpenDate(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^([0-9]{4})\\.([0-9]{1,2})\\.([0-9]{1,2})\\.$"));
    const QRegularExpressionMatch m = form.match(text);
    return m.hasMatch() &&
           QDate::isValid(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

namespace {

// Elements whose contents an element's text leaves out.
bool leftOutOfText(const html::Element &element)
{
    static const QStringList names = {QStringLiteral("script"), QStringLiteral("style"),
                                      QStringLiteral("template"), QStringLiteral("rt"), QStringLiteral("rp")};
    return names.contains(element.tagName());
}

// The texts of one part of a page, each node's text once, and a cell's text as a range of it.
// Text inside an element the text leaves out (script, style, ...) goes to a stream of its own:
// it counts for the cells inside that element, not for the cells around it.
struct TextStream
{
    QString text;
    std::vector<int> solid;     // positions of the characters that are not white space
    std::vector<int> lineFeeds; // positions of the line feeds

    void index()
    {
        for (int i = 0; i < text.size(); ++i) {
            const char16_t c = text.at(i).unicode();
            if (c == u'\n')
                lineFeeds.push_back(i);
            else if (!text::isUnicodeWhiteSpace(c))
                solid.push_back(i);
        }
    }

    // text.mid(begin, end - begin) with its line feeds removed and white space stripped at both
    // ends, when that holds no other white space and at most maxLength characters; nothing
    // otherwise (such a value is never an opening date). Costs a few binary searches.
    std::optional<QString> shortSolidValue(int begin, int end, int maxLength) const
    {
        const auto first = std::lower_bound(solid.begin(), solid.end(), begin);
        const auto past = std::lower_bound(first, solid.end(), end);
        if (first == past || past - first > maxLength)
            return std::nullopt;
        const int from = *first;
        const int to = *(past - 1);
        const auto feedsFrom = std::lower_bound(lineFeeds.begin(), lineFeeds.end(), from);
        const auto feedsTo = std::upper_bound(feedsFrom, lineFeeds.end(), to);
        if ((past - first) + (feedsTo - feedsFrom) != to - from + 1)
            return std::nullopt; // white space other than line feeds inside
        QString value;
        for (auto it = first; it != past; ++it)
            value += text.at(*it);
        return value;
    }
};

} // namespace

QString blogOpenDayRule(const html::HtmlDocument &history)
{
    const html::Element area = history.selectOne(QStringLiteral("div#post-area"));
    if (!area)
        return texts::unknown;

    // The cells that start after the comment, in document order; a cell that holds the comment
    // started before it. Cells nest, and an outer cell's text holds all the inner ones, so the
    // texts are not built cell by cell: one walk puts every text node once into a stream and
    // notes where each cell's text begins and ends in it.
    struct Cell
    {
        int stream;
        int begin;
        int end;
        std::size_t depth; // where the cell stands on the path
    };
    struct Step
    {
        html::Element element;
        int stream; // where the text of its children goes
    };
    std::vector<TextStream> streams(1);
    std::vector<Cell> cells;
    std::vector<std::size_t> openCells;
    std::vector<Step> path{{area, 0}};
    bool afterComment = false;
    const auto closeCellsBelow = [&](std::size_t depth) {
        while (!openCells.empty() && cells[openCells.back()].depth >= depth) {
            Cell &cell = cells[openCells.back()];
            cell.end = streams[std::size_t(cell.stream)].text.size();
            openCells.pop_back();
        }
    };
    for (const html::Node &node : area.descendantNodes()) {
        const html::Element parent = node.parent();
        while (path.size() > 1 && path.back().element != parent)
            path.pop_back();
        closeCellsBelow(path.size());
        const int stream = path.back().stream;
        if (node.isText()) {
            streams[std::size_t(stream)].text += node.data();
        } else if (node.isComment()) {
            afterComment = afterComment || node.data() == texts::firstCreatedComment;
        } else if (const html::Element element = node.toElement()) {
            if (afterComment && element.tagName() == QLatin1String("td")) {
                openCells.push_back(cells.size());
                cells.push_back({stream, streams[std::size_t(stream)].text.size(), 0, path.size()});
            }
            int inside = stream;
            if (leftOutOfText(element)) {
                inside = int(streams.size());
                streams.emplace_back();
            }
            path.push_back({element, inside});
        }
    }
    closeCellsBelow(0);

    for (TextStream &stream : streams)
        stream.index();
    // "YYYY.MM.DD." is the longest form that reads.
    constexpr int longestDate = 11;
    for (const Cell &cell : cells) {
        const std::optional<QString> value =
            streams[std::size_t(cell.stream)].shortSolidValue(cell.begin, cell.end, longestDate);
        if (value && readsAsOpenDate(*value))
            return *value;
    }
    return texts::unknown;
}

PostAnalysis analysePost(const QString &typed, const NounAnalyser &analyser, const net::Settings &settings)
{
    // What stood around a pasted address (blanks, tabs, a line end) is no part of it.
    const QString url = text::trimWhiteSpace(typed);
    PostAnalysis out;
    out.alert = postAddressAlert(url, settings);
    if (!out.alert.isEmpty())
        return out;

    try {
        const QString pageText =
            fetch(postPageAddress(url, settings).toUtf8(), settings, postPageHeaders(settings));
        const std::optional<html::HtmlDocument> parsed = parsePage(pageText);
        if (!parsed) {
            out.progress << texts::notAPostPage;
            return out;
        }
        const html::HtmlDocument &page = *parsed;
        const html::Element plugin = page.find(QStringLiteral("a"), QStringLiteral("naver-splugin"));
        if (!plugin || !plugin.hasAttribute(QStringLiteral("data-canonical-url"))) {
            out.progress << texts::notAPostPage;
            return out;
        }
        const QString canonicalUrl = plugin.attribute(QStringLiteral("data-canonical-url"));
        out.progress << canonicalUrl + texts::analysedLineSuffix;

        const auto body =
            chooseBodyText(pageText, page, canonicalUrl, postAnalysisTypeList(), MarkerTest::BareClassName);
        try {
            for (const auto &pair : nounFrequencyList(analyser, body.value_or(QString())))
                out.nounLines << pair.first + QStringLiteral(" (") + QString::number(pair.second) +
                                     QLatin1Char(')');
        } catch (const NounAnalysisError &) {
            // The metrics do not need the analyser: the analysis goes on without nouns.
            out.progress << texts::postNotAnalysed;
        }

        PostLabels labels;
        labels.blogurl = metaContent(page.selectOne(QStringLiteral("meta[property=\"og:url\"]")));
        labels.posttitle = postTitle(page);
        const competition::PostPage post = competition::readPostPage(page);
        labels.postupdated = competition::postDateRule(post, competition::PostDateKinds::BlogAndSeDate);
        const competition::BodyContainer &container = post.body;
        labels.letterCnt = competition::letterCountRule(container);
        // This page counts the pictures of the whole page, not only the container's.
        const QList<html::Element::Found> pictures = page.findEach({
            {QStringLiteral("img"), QStringLiteral("se-image-resource")},
            {QStringLiteral("div"), QStringLiteral("se-quotation")},
        });
        labels.imageCnt = container.kind == competition::BodyContainer::Kind::MainContainer
                              ? QString::number(pictures.at(0).elements.size())
                              : competition::imageCountRule(container);
        labels.quoteCnt = QString::number(pictures.at(1).elements.size());
        labels.movieCnt = competition::videoCountRule(post);
        labels.blogName = metaContent(page.find(QStringLiteral("meta"), QStringLiteral("_og_tag _author")));
        labels.blogName.remove(texts::blogNamePrefix);

        const std::optional<QString> blogId = competition::blogIdRule(canonicalUrl);
        if (!blogId || blogId->isEmpty()) {
            out.progress << texts::noBlogId;
            return out;
        }
        const QByteArray blog = competition::blogServiceAddress(settings);
        const QByteArray id = blogId->toUtf8();
        const std::optional<html::HtmlDocument> postList = parsePage(fetch(
            blog + "/PostList.naver?blogId=" + id + "&widgetTypeCall=true&directAccess=true", settings));
        labels.totalPostsCnt = postList ? totalPostsRule(*postList) : texts::unreadable;
        const std::optional<html::HtmlDocument> counter =
            parsePage(fetch(competition::visitorCounterAddress(*blogId, settings), settings));
        labels.visitors = visitorLabelTexts(counter ? competition::visitorEntriesRule(*counter)
                                                    : QList<std::optional<QString>>());
        const std::optional<html::HtmlDocument> history =
            parsePage(fetch(blog + "/profile/history.naver?blogId=" + id, settings));
        labels.blogOpenDay = history ? blogOpenDayRule(*history) : texts::unknown;

        out.labels = labels;
        out.progress << texts::analysisComplete;
    } catch (const RequestFailed &) {
        out.progress << texts::requestFailed;
    }
    return out;
}

} // namespace blogpost
