#include "searchad/Object/RelKwdStat/RelKwdStatObject/RelKwdStatObject.h"

namespace searchad {

namespace {

nlohmann::json parseRowText(const std::string &text)
{
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception &) {
        throw RelKwdStatError("keyword row is not JSON");
    }
}

std::optional<nlohmann::json> field(const nlohmann::json &row, const char *key)
{
    const auto it = row.find(key);
    if (it == row.end() || it->is_null())
        return std::nullopt;
    return *it;
}

} // namespace

RelKwdStatObject::RelKwdStatObject(const nlohmann::json &json_def)
{
    if (json_def.is_string())
        assign(parseRowText(json_def.get<std::string>()));
    else
        assign(json_def);
}

RelKwdStatObject::RelKwdStatObject(const QString &json_def)
{
    assign(parseRowText(json_def.toStdString()));
}

void RelKwdStatObject::assign(const nlohmann::json &row)
{
    if (!row.is_object())
        throw RelKwdStatError("keyword row is not an object");
    relKeyword = field(row, "relKeyword");
    monthlyPcQcCnt = field(row, "monthlyPcQcCnt");
    monthlyMobileQcCnt = field(row, "monthlyMobileQcCnt");
    monthlyAvePcClkCnt = field(row, "monthlyAvePcClkCnt");
    monthlyAveMobileClkCnt = field(row, "monthlyAveMobileClkCnt");
    monthlyAvePcCtr = field(row, "monthlyAvePcCtr");
    monthlyAveMobileCtr = field(row, "monthlyAveMobileCtr");
    plAvgDepth = field(row, "plAvgDepth");
    compIdx = field(row, "compIdx");
}

bool RelKwdStatObject::operator==(const RelKwdStatObject &other) const
{
    return relKeyword == other.relKeyword && monthlyPcQcCnt == other.monthlyPcQcCnt &&
           monthlyMobileQcCnt == other.monthlyMobileQcCnt && monthlyAvePcClkCnt == other.monthlyAvePcClkCnt &&
           monthlyAveMobileClkCnt == other.monthlyAveMobileClkCnt &&
           monthlyAvePcCtr == other.monthlyAvePcCtr && monthlyAveMobileCtr == other.monthlyAveMobileCtr &&
           plAvgDepth == other.plAvgDepth && compIdx == other.compIdx;
}

} // namespace searchad
