#pragma once

#include "competition/AnalysisResult.h"
#include "competition/PostMetrics.h"
#include "competition/Summary.h"
#include "html/HtmlDocument.h"
#include "net/Settings.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QThread>

#include <functional>
#include <optional>

namespace competition {

// What an analysis worker needs from around it. Empty functions take their defaults.
struct AnalysisEnvironment
{
    // Service addresses and host names, time limits, test trust and routing.
    net::Settings settings;
    // The alert box, called in the worker thread; returns once the user has pressed OK.
    // Default: no box (the text is dropped).
    std::function<void(const QString &text)> alert;
    // The local clock for relative post dates. Default: QDateTime::currentDateTime.
    Clock clock;
};

// The environment of workers made with the two-argument constructor. Set it in the GUI thread.
void setDefaultAnalysisEnvironment(AnalysisEnvironment environment);
AnalysisEnvironment defaultAnalysisEnvironment();

// The result blocks of a blog-tab search page, in document order.
QList<html::Element> resultBlocks(const html::HtmlDocument &page);

// Up to five (rank, address) pairs: every block counts for the rank; a block whose first anchor
// is missing, has no href, or whose href contains "moment" is passed over; an href containing
// the blog host's name is taken.
QList<RankedLink> chooseBlogLinks(const QList<html::Element> &blocks, const net::Settings &settings);

// The kind of every block that has a title anchor (first "div a.title_link" with an href), by
// the first host name its href contains: blog, post, ad redirect, café, "tistory", else "?".
QStringList postKinds(const QList<html::Element> &blocks, const net::Settings &settings);

// The blog document count as the analysis shows it: the total of a 200 reply when it reads as a
// whole number (as canonical digits), "0" for every other outcome. Never throws.
QString documentCountForAnalysis(const QString &keyword, const QString &client_id,
                                 const QString &client_secret, const net::Settings &settings);

} // namespace competition

// One keyword competition analysis in its own thread: the blog-tab search, five posts measured,
// their summaries, the keyword's volumes and document count, the kinds of the result blocks.
// Reports only through its signals (Disable first, data_results only when complete, Able last
// on every path) and the alert box; never touches a widget.
class AnalizeKeywordRanks : public QThread
{
    Q_OBJECT
public:
    // The keyword exactly as typed and the key file path; uses the default environment.
    AnalizeKeywordRanks(const QString &queryRaw, const QString &keyFile);
    AnalizeKeywordRanks(const QString &queryRaw, const QString &keyFile,
                        competition::AnalysisEnvironment environment);

    const QString queryRaw;
    const QString KEYfile;
    // The open search credentials, read from the key file during the run.
    QString client_id;
    QString client_secret;

    // The metrics of one post, or no value when it cannot be read. Never throws.
    std::optional<competition::PostMetrics> NpostAnalysis2(const QString &url, const QString &keyword) const;

signals:
    void kwd_analysis_BTN_buttonDisable();
    void kwd_analysis_BTN_buttonAble();
    void data_results(const competition::KeywordAnalysisResult &result);

protected:
    void run() override;

private:
    void analyse();
    void raiseAlert(const QString &text) const;

    competition::AnalysisEnvironment m_env;
};
