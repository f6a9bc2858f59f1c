#pragma once

#include "net/Settings.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <stdexcept>

namespace collection {

// Why a search-volume lookup gave no counts.
class SearchViewsError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// What one run reads from the key file (lines 1 to 3) and the search-ad base address, as texts
// exactly as read: the customer id stays text.
struct SearchAdCredentials
{
    QString API_URL;
    QString AccessLicense;
    QString SECRET_KEY;
    QString CUSTOMER_ID;
};

// The monthly PC and mobile search counts of a keyword and their sum.
struct ViewInfo
{
    qint64 pcCount = 0;
    qint64 mobileCount = 0;
    qint64 sum = 0;

    bool operator==(const ViewInfo &o) const
    {
        return pcCount == o.pcCount && mobileCount == o.mobileCount && sum == o.sum;
    }
};

// Receives the lookup line "<relKeyword> <pc> <mobile> <sum>".
using ViewsLog = std::function<void(const QString &line)>;

// One keyword-tool query with a new client: hintKeywords is the keyword with every U+0020
// removed (nothing else changed), showDetail "1". The first record gives the counts; its
// relKeyword is not compared with the keyword. A count given as the text "< 10" is 0, a whole
// JSON number is taken as it is.
//
// When log is set and the first record's relKeyword is a text, the lookup line goes to log;
// otherwise no line, and nothing the log does can fail the lookup.
//
// Throws SearchViewsError when the query fails (transfer, status 400 or above, not JSON, no
// keywordList), when the list is empty, or when a count is missing or is neither a whole number
// nor exactly "< 10".
ViewInfo searchViews(const QString &keyword, const SearchAdCredentials &credentials,
                     const net::Settings &settings, const ViewsLog &log = {});

} // namespace collection
