#pragma once

#include "searchad/Connector/restapi/RestApi.h"
#include "searchad/Object/RelKwdStat/RelKwdStatObject/RelKwdStatObject.h"

#include <optional>

namespace searchad {

// Related-keyword statistics of the keyword tool ("/keywordstool"). A new client for every query.
class RelKwdStat
{
public:
    RelKwdStat(const QString &base_url, const QString &api_key, const QString &secret_key,
               const QString &customer_id, const net::Settings &settings = net::Settings());

    // One signed GET. The query holds the six keys in this order; those without a value are left
    // out of the query text. Returns one record per row of "keywordList" (possibly none); throws
    // RelKwdStatError on every failure, never returns an empty list in place of one.
    RelKwdStatObjectList get_rel_kwd_stat_list(const std::optional<QString> &siteId = std::nullopt,
                                               const std::optional<QString> &biztpId = std::nullopt,
                                               const std::optional<QString> &hintKeywords = std::nullopt,
                                               const std::optional<QString> &event = std::nullopt,
                                               const std::optional<QString> &month = std::nullopt,
                                               const std::optional<QString> &showDetail = std::nullopt) const;

    const RestApi r;
};

} // namespace searchad
