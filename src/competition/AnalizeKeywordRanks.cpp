/*
 * Runs one keyword analysis in a worker thread and holds the page-reading helpers it is built on.
 * run() brackets analyse() with the Disable and Able signals and turns an escaping exception into
 * an alert. analyse() goes from the search page to its result blocks, picks five blog posts,
 * measures and summarizes them, then adds search volumes, document count and block kinds before it
 * emits one complete result. A failed search or too few posts ends the run early, while later
 * lookups that fail are filled with zeros or placeholders. The default environment is the only
 * state shared between threads here, and a mutex guards it.
 */
#include "competition/AnalizeKeywordRanks.h"

#include "collection/SearchViews.h"
#include "competition/BlogTabSearch.h"
#include "competition/CompetitionTexts.h"
#include "competition/PostFetch.h"
#include "html/FirstBelowEach.h"
#include "keyfile/DocumentCount.h"
#include "keyfile/KeyFileCredentials.h"
#include "text/Numbers.h"

#include <QMetaType>

#include <mutex>
#include <new>
#include <vector>

namespace competition {

namespace {

// Blocks of the result list: a div under the classed list div, which has five div ancestors.
const QString kResultBlockSelector =
    QStringLiteral("div > div > div > div > div > "
                   "div.sds-comps-vertical-layout.sds-comps-full-layout.Zq7IYs74tsqHy66YkUcL > div");
const QString kTitleAnchorSelector = QStringLiteral("div a.title_link");
constexpr int kPostCount = 5;

// Guards the object behind defaultEnv(). Both accessors below hold it for the whole copy or move,
// so a worker being constructed never sees a half-replaced environment.
std::mutex g_envMutex;
// Built on first use. It returns a bare reference without locking, so callers must hold g_envMutex
// for as long as they use the reference.
AnalysisEnvironment &defaultEnv()
{
    static AnalysisEnvironment env;
    return env;
}

// An anchor's href, or no value when it has none.
std::optional<QString> hrefOf(const html::Element &anchor)
{
    // A missing anchor and an anchor without href give the same empty optional, whereas href=""
    // gives a present, empty string.
    if (!anchor || !anchor.hasAttribute(QStringLiteral("href")))
        return std::nullopt;
    return anchor.attribute(QStringLiteral("href"));
}

} // namespace

void setDefaultAnalysisEnvironment(AnalysisEnvironment environment)
{
    std::lock_guard<std::mutex> lock(g_envMutex);
    defaultEnv() = std::move(environment);
}

AnalysisEnvironment defaultAnalysisEnvironment()
{
    std::lock_guard<std::mutex> lock(g_envMutex);
    // The copy is made before the lock is released, so the caller owns an independent environment
    // that a later setDefaultAnalysisEnvironment() does not alter.
    return defaultEnv();
}

QList<html::Element> resultBlocks(const html::HtmlDocument &page)
{
    static const html::Selector selector(kResultBlockSelector);
    return page.select(selector);
}

QList<RankedLink> chooseBlogLinks(const QList<html::Element> &blocks, const net::Settings &settings)
{
    // The rank is counted over this list, so it relies on one entry for each block, with an empty
    // element where a block has no anchor.
    const QList<html::Element> anchors = html::firstBelowEach(
        blocks, [](const html::Element &e) { return e.tagName() == QLatin1String("a"); });
    QList<RankedLink> links;
    int rank = 0;
    for (const html::Element &anchor : anchors) {
        // Counted before any filter, so ranks can have gaps. With a blog link in block 1, no
        // anchor in block 2, a café link in block 3 and a blog link in block 4, the list holds
        // ranks 1 and 4.
        ++rank;
        const std::optional<QString> href = hrefOf(anchor);
        // Tested before the blog host, so an address that contains both "moment" and the blog host
        // is dropped.
        if (!href || href->contains(QStringLiteral("moment")))
            continue;
        if (href->contains(settings.blogHost))
            links.append({rank, *href});
        if (links.size() == kPostCount)
            break;
    }
    return links;
}

QStringList postKinds(const QList<html::Element> &blocks, const net::Settings &settings)
{
    static const html::Selector titleAnchor(kTitleAnchorSelector);
    // The order decides ties because the first contained host wins: an address that contains both
    // the blog host and the ad redirect host is reported as a blog.
    const QList<QPair<QString, QString>> kinds = {{settings.blogHost, texts::kindBlog},
                                                  {settings.postHost, texts::kindPost},
                                                  {settings.adRedirectHost, texts::kindAd},
                                                  {settings.cafeHost, texts::kindCafe},
                                                  {QStringLiteral("tistory"), texts::kindTistory}};
    // The static selector is usable in the lambda without a capture, as it has static storage
    // duration.
    const QList<html::Element> anchors =
        html::firstBelowEach(blocks, [](const html::Element &e) { return e.matches(titleAnchor); });
    QStringList out;
    for (const html::Element &anchor : anchors) {
        const std::optional<QString> href = hrefOf(anchor);
        // A skipped block leaves no entry, so the returned list can be shorter than blocks and an
        // index in it is not a rank.
        if (!href)
            continue;
        QString kind = texts::kindUnknown;
        for (const auto &k : kinds) {
            if (href->contains(k.first)) {
                kind = k.second;
                break;
            }
        }
        out.append(kind);
    }
    return out;
}

QString documentCountForAnalysis(const QString &keyword, const QString &client_id,
                                 const QString &client_secret, const net::Settings &settings)
{
    // Everything is caught here so that a failed count costs only this one figure and the analysis
    // around it still completes.
    try {
        const keyfile::DocCountReply reply =
            keyfile::requestDocCount(keyword, client_id, client_secret, settings);
        if (reply.status != 200)
            return QStringLiteral("0");
        return text::readWholeNumberText(reply.total).value_or(QStringLiteral("0"));
    } catch (...) {
        return QStringLiteral("0");
    }
}

} // namespace competition

using namespace competition;

// Takes its copy of the default environment at construction, so changing the default affects only
// workers created afterwards.
AnalizeKeywordRanks::AnalizeKeywordRanks(const QString &queryRaw, const QString &keyFile)
    : AnalizeKeywordRanks(queryRaw, keyFile, defaultAnalysisEnvironment())
{
}

AnalizeKeywordRanks::AnalizeKeywordRanks(const QString &queryRaw, const QString &keyFile,
                                         AnalysisEnvironment environment)
    : QThread(nullptr), queryRaw(queryRaw), KEYfile(keyFile), m_env(std::move(environment))
{
    // data_results is emitted from the worker thread. A queued connection to a receiver in another
    // thread can carry the result only if its type is registered.
    qRegisterMetaType<KeywordAnalysisResult>("competition::KeywordAnalysisResult");
    // Filled in once here so that analyse() can hand the clock to summarize() without checking for
    // an empty function.
    if (!m_env.clock)
        m_env.clock = [] { return QDateTime::currentDateTime(); };
}

std::optional<PostMetrics> AnalizeKeywordRanks::NpostAnalysis2(const QString &url,
                                                               const QString &keyword) const
{
    return measurePost(url, keyword, m_env.settings);
}

void AnalizeKeywordRanks::raiseAlert(const QString &text) const
{
    if (m_env.alert)
        m_env.alert(text);
}

void AnalizeKeywordRanks::run()
{
    emit kwd_analysis_BTN_buttonDisable();
    // An exception leaving QThread::run() would end the program, and the Able signal below would
    // be missed. std::bad_alloc derives from std::exception, so its handler has to come first to
    // get its own text.
    try {
        analyse();
    } catch (const std::bad_alloc &) {
        raiseAlert(texts::outOfMemoryAlert);
    } catch (const std::exception &error) {
        raiseAlert(texts::analysisErrorAlertPrefix + QString::fromUtf8(error.what()));
    } catch (...) {
        raiseAlert(texts::analysisErrorAlertPrefix + QStringLiteral("unknown error"));
    }
    // Reached after success, an early return or a caught error alike. When an alert was raised,
    // this waits until the alert function has returned.
    emit kwd_analysis_BTN_buttonAble();
}

void AnalizeKeywordRanks::analyse()
{
    const net::Settings &settings = m_env.settings;
    QString pageText;
    try {
        // Only a failure of this first request raises the network alert. Later transfer failures
        // are absorbed where they occur.
        pageText = searchBlogTab(queryRaw, settings);
    } catch (...) {
        raiseAlert(texts::networkErrorAlert);
        return;
    }

    // A page the HTML layer refuses (too large) is a page without result blocks.
    QList<html::Element> blocks;
    try {
        // The document is a temporary that ends with this statement, while blocks is read again by
        // postKinds() near the end, so the elements must not depend on it staying alive.
        blocks = resultBlocks(html::HtmlDocument(pageText));
    } catch (const html::DocumentRefused &) {
    }
    KeywordAnalysisResult result;
    result.links = chooseBlogLinks(blocks, settings);
    // Nothing has been measured yet, so a keyword with four blog links costs one request and an
    // alert, and data_results is not emitted. A refused page ends here too, as it has no blocks.
    if (result.links.size() < kPostCount) {
        raiseAlert(texts::tooFewPostsAlertHead + QLatin1Char('\n') + texts::tooFewPostsAlertTail);
        return;
    }

    // A post that cannot be read gets a placeholder instead of being left out, which keeps
    // results[i] paired with links[i] and the list at five entries.
    for (const RankedLink &link : result.links)
        result.results.append(NpostAnalysis2(link.address, queryRaw).value_or(PostMetrics::placeholder()));

    const Summary summary = summarize(result.results, m_env.clock);
    result.resultsAvg = summary.average;
    result.resultsMin = summary.minimum;
    result.resultsMax = summary.maximum;

    // Not wrapped in a local try: an exception from reading the key file goes to run(), which
    // raises the error alert, and the metrics gathered so far are not emitted.
    const keyfile::KeyFileCredentials key = keyfile::KeyFileCredentials::read(KEYfile);
    client_id = key.client_id;
    client_secret = key.client_secret;

    try {
        const collection::ViewInfo views = collection::searchViews(
            queryRaw, {settings.searchAdApiUrl, key.AccessLicense, key.SECRET_KEY, key.CUSTOMER_ID},
            settings);
        // The order PC, mobile, sum is what KeywordAnalysisResult promises; the fallback keeps
        // three entries so that indexing stays valid.
        result.searchview_ret = {views.pcCount, views.mobileCount, views.sum};
    } catch (...) {
        result.searchview_ret = {0, 0, 0};
    }
    result.countDocu_ret = documentCountForAnalysis(queryRaw, client_id, client_secret, settings);
    // Works on the same blocks as chooseBlogLinks() but looks at title anchors of all kinds, so
    // its length is independent of the five chosen links.
    result.postTypes = postKinds(blocks, settings);

    emit data_results(result);
}
