/*
 * Builds one keyword record from a row given as a JSON object or as JSON text. Both constructors
 * end in assign, which checks that the row is an object and then moves the values out of it field
 * by field. Parser errors are turned into RelKwdStatError on the way, so callers have one
 * exception type to handle for a bad row.
 */
#include "searchad/Object/RelKwdStat/RelKwdStatObject/RelKwdStatObject.h"

#include "net/BoundedJson.h"

namespace searchad {

namespace {

nlohmann::json parseRowText(const std::string &text)
{
    try {
        return net::parseJsonReply(text.data(), text.data() + text.size());
    } catch (const net::JsonReplyError &) {
        throw RelKwdStatError("keyword row is not JSON");
    }
}

// The value under key, moved out of the row.
std::optional<nlohmann::json> take(nlohmann::json &row, const char *key)
{
    // A missing key and a null value both end as no value, so the record cannot tell them apart.
    const auto it = row.find(key);
    if (it == row.end() || it->is_null())
        return std::nullopt;
    return std::move(*it);
}

} // namespace

RelKwdStatObject::RelKwdStatObject(nlohmann::json json_def)
{
    // Only one level of text is unwrapped: if the parsed text is itself a JSON string, assign
    // rejects it.
    if (json_def.is_string())
        assign(parseRowText(json_def.get_ref<const std::string &>()));
    else
        assign(std::move(json_def));
}

RelKwdStatObject::RelKwdStatObject(const QString &json_def)
{
    assign(parseRowText(json_def.toStdString()));
}

void RelKwdStatObject::assign(nlohmann::json &&row)
{
    // Must come before the first take, which looks up keys and needs an object.
    if (!row.is_object())
        throw RelKwdStatError("keyword row is not an object");
    relKeyword = take(row, "relKeyword");
    monthlyPcQcCnt = take(row, "monthlyPcQcCnt");
    monthlyMobileQcCnt = take(row, "monthlyMobileQcCnt");
    monthlyAvePcClkCnt = take(row, "monthlyAvePcClkCnt");
    monthlyAveMobileClkCnt = take(row, "monthlyAveMobileClkCnt");
    monthlyAvePcCtr = take(row, "monthlyAvePcCtr");
    monthlyAveMobileCtr = take(row, "monthlyAveMobileCtr");
    plAvgDepth = take(row, "plAvgDepth");
    compIdx = take(row, "compIdx");
}

bool RelKwdStatObject::operator==(const RelKwdStatObject &other) const
{
    // Fields compare as JSON values: the number 350 differs from the text "350", and two fields
    // without a value are equal.
    return relKeyword == other.relKeyword && monthlyPcQcCnt == other.monthlyPcQcCnt &&
           monthlyMobileQcCnt == other.monthlyMobileQcCnt && monthlyAvePcClkCnt == other.monthlyAvePcClkCnt &&
           monthlyAveMobileClkCnt == other.monthlyAveMobileClkCnt &&
           monthlyAvePcCtr == other.monthlyAvePcCtr && monthlyAveMobileCtr == other.monthlyAveMobileCtr &&
           plAvgDepth == other.plAvgDepth && compIdx == other.compIdx;
}

} // namespace searchad
