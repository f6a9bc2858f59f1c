/*
 * Turns one keyword-tool query into a list of records: it gathers the parameters, sends them
 * through the signed connector, checks the shape of the reply step by step and hands each row to
 * RelKwdStatObject. The list comes back complete or not at all, because a row that cannot be read
 * throws out of the loop.
 */
#include "searchad/API/RelKwdStat/RelKwdStat.h"

namespace searchad {

RelKwdStat::RelKwdStat(const QString &base_url, const QString &api_key, const QString &secret_key,
                       const QString &customer_id, const net::Settings &settings)
    : r(base_url, api_key, secret_key, customer_id, settings)
{
}

RelKwdStatObjectList RelKwdStat::get_rel_kwd_stat_list(const std::optional<QString> &siteId,
                                                       const std::optional<QString> &biztpId,
                                                       const std::optional<QString> &hintKeywords,
                                                       const std::optional<QString> &event,
                                                       const std::optional<QString> &month,
                                                       const std::optional<QString> &showDetail) const
{
    const QueryMap query = {
        {QStringLiteral("siteId"), siteId},
        {QStringLiteral("biztpId"), biztpId},
        {QStringLiteral("hintKeywords"), hintKeywords},
        {QStringLiteral("event"), event},
        {QStringLiteral("month"), month},
        {QStringLiteral("showDetail"), showDetail},
    };
    // The connector signs the path it is given, so the parameters go in separately and must not be
    // appended here.
    std::optional<nlohmann::json> reply = r.get(QStringLiteral("/keywordstool"), query);
    if (!reply)
        throw RelKwdStatError("keyword tool request failed");
    // A body of plain JSON null arrives as a present value, so it passes the check above and is
    // stopped by this one.
    if (!reply->is_object())
        throw RelKwdStatError("keyword tool reply is not an object");
    const auto list = reply->find("keywordList");
    if (list == reply->end())
        throw RelKwdStatError("keyword tool reply has no keywordList");
    if (!list->is_array())
        throw RelKwdStatError("keywordList is not a list");

    RelKwdStatObjectList result;
    result.reserve(list->size());
    // Each row is moved into its record: the reply is outside data and is never copied.
    for (nlohmann::json &row : *list)
        result.emplace_back(std::move(row));
    return result;
}

} // namespace searchad
