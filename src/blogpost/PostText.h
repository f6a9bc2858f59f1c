#pragma once

#include "blogpost/NounFrequency.h"
#include "net/HttpClient.h"
#include "net/Settings.h"

#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

namespace html {
class HtmlDocument;
}

namespace blogpost {

class NounAnalyser;

// A page that was fetched but cannot lead to the post (an old-domain page
// without a frame address, or one pointing off the blog service, or a page
// beyond the HTML layer's bounds).
class PostReadError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A possible container of a post's body: a tag and one class name.
struct Marker
{
    QString tag;
    QString className;
};

// The five markers of noun collection, in the order they are tried.
const QList<Marker> &checkNounsTypeList();
// The six markers of the single post analysis: the five above and post_ct.
const QList<Marker> &postAnalysisTypeList();

// The cleaned text (cleanBodyText) of the first div, in document order, whose
// class list contains attr; nothing when the page has none. url and tag are
// not used: the element looked for is always a div.
std::optional<QString> blogTypeCheker(const html::HtmlDocument &page, const QString &url, const QString &tag,
                                      const QString &attr);
std::optional<QString> blogTypeCheker(const QString &pageText, const QString &url, const QString &tag,
                                      const QString &attr);

// How a marker is tested against the raw page text before its container is looked for.
enum class MarkerTest {
    QuotedClassName, // "\"" + class + "\"" occurs in the page text
    BareClassName,   // the class name occurs anywhere in the page text
};

// The body text of the first marker that passes its test and whose container
// exists (an empty text counts); nothing when no marker gives one.
std::optional<QString> chooseBodyText(const QString &pageText, const html::HtmlDocument &page,
                                      const QString &url, const QList<Marker> &markers, MarkerTest test);

// The address noun collection fetches for a post link: an old personal domain
// address is first replaced by its page's frame address (fetched with client;
// the frame must lie on the blog service or its mobile host, over http or https),
// then every "://" + blog host becomes "://" + mobile host.
// Throws net::HttpError or PostReadError.
QString mobilePostAddress(const QString &url, const net::HttpClient &client);

// The noun frequency list of one post's body text, read at its mobile
// address; with no container found, the whole page text is analysed.
// Throws net::HttpError (a failed transfer) or PostReadError.
NounFrequencyList checkNouns(const QString &url, const NounAnalyser &analyser, const net::Settings &settings);

} // namespace blogpost
