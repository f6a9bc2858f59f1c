#pragma once

#include "net/HttpClient.h"
#include "net/Settings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace collection {

// A reply of the autocomplete service that holds no suggestion list.
class AutocompleteError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Form encoding of a query value: unreserved bytes (A-Z a-z 0-9 - . _ ~) kept, a blank as "+",
// every other byte of the UTF-8 text as %XX in upper case.
QByteArray formEncode(const QString &value);

// The suggestion request for one text: GET <autocompleteServiceUrl>/nx/ac with the thirteen query
// keys and the seven headers in their fixed order.
net::HttpRequest autocompleteRequest(const net::Settings &settings, const QString &keyword);

// The suggestions of a reply body: the JSON inside "_jsonp_5(" ... the last ")" (or the whole body
// without that opening), items[0], each entry's first element, trimmed; reply order. Throws
// AutocompleteError when the body is not JSON, has no non-empty "items", or an entry is not a
// list whose first element is a text.
QStringList parseAutocompleteReply(const QByteArray &body);

} // namespace collection
