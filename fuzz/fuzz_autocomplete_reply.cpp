// An autocomplete reply: the JSONP wrapper, the JSON inside and the suggestion list.

#include "FuzzSupport.h"

#include "collection/Autocomplete.h"
#include "text/TextRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        for (const QString &suggestion : collection::parseAutocompleteReply(fuzz::bytesOf(data, size)))
            fuzz::check(text::trimWhiteSpace(suggestion) == suggestion, "a suggestion is not trimmed");
    } catch (const collection::AutocompleteError &) {
        // The documented refusal of a reply without suggestions.
    }
    return 0;
}
