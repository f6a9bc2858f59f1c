// A keyword-tool reply as the search-ad client reads it: the body decoded by its declared charset
// and parsed as JSON (RestApi::parse_response), then read the way RelKwdStat does after its
// request: the value handed back by copy, "keywordList" and one RelKwdStatObject per row.

#include "Reply.h"

#include "searchad/Connector/restapi/RestApi.h"
#include "searchad/Object/RelKwdStat/RelKwdStatObject/RelKwdStatObject.h"

#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const net::HttpReply reply = fuzz::replyOf(fuzz::bytesOf(data, size));

    // RestApi's request turns every std::exception of the parse into a failed query.
    std::optional<nlohmann::json> value;
    try {
        const std::optional<searchad::ParsedResponse> parsed = searchad::RestApi::parse_response(reply);
        if (!parsed)
            return 0;
        value = parsed->json;
    } catch (const std::exception &) {
        return 0;
    }

    if (!value->is_object())
        return 0;
    const auto list = value->find("keywordList");
    if (list == value->end() || !list->is_array())
        return 0;
    searchad::RelKwdStatObjectList rows;
    try {
        for (const nlohmann::json &row : *list)
            rows.emplace_back(row);
    } catch (const searchad::RelKwdStatError &) {
        return 0;
    }
    for (const searchad::RelKwdStatObject &row : rows) {
        fuzz::check(row == row, "a keyword row differs from itself");
        if (row.relKeyword && row.relKeyword->is_string())
            (void)QString::fromStdString(row.relKeyword->get<std::string>());
    }
    return 0;
}
