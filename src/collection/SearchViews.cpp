/*
 * Looks up the monthly search counts of one keyword and turns the first record of the reply into
 * checked integers. searchViews() sends the query, passes both counts through readCount(), adds
 * them and optionally logs a line. Query failures and unusable counts surface as SearchViewsError,
 * so a caller never receives a partly filled ViewInfo.
 */
#include "collection/SearchViews.h"

#include "searchad/API/RelKwdStat/RelKwdStat.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace collection {

namespace {

const char *const kFewerThanTen = "< 10";

// The name is used only in error messages, to tell which of the two counts was unusable.
qint64 readCount(const std::optional<nlohmann::json> &value, const char *name)
{
    if (!value)
        throw SearchViewsError(std::string(name) + " is missing");
    if (value->is_string()) {
        if (value->get_ref<const std::string &>() == kFewerThanTen)
            return 0;
        throw SearchViewsError(std::string(name) + " is text other than \"< 10\"");
    }
    // This test must precede the signed one: the JSON library's is_number_integer() is also true
    // for unsigned values, which would then skip the range check.
    if (value->is_number_unsigned()) {
        const auto n = value->get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
            throw SearchViewsError(std::string(name) + " is too large");
        return static_cast<qint64>(n);
    }
    if (value->is_number_integer())
        return value->get<std::int64_t>();
    if (value->is_number_float()) {
        // A whole number written with a fraction or exponent ("120.0", "1e3") is still a count.
        const double d = value->get<double>();
        // Infinity and NaN are refused, and the bound keeps the cast within qint64. So 120.0
        // becomes 120, while 120.5 throws.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9007199254740992.0)
            return static_cast<qint64>(d);
        throw SearchViewsError(std::string(name) + " is not a whole number");
    }
    throw SearchViewsError(std::string(name) + " is neither a number nor \"< 10\"");
}

} // namespace

ViewInfo searchViews(const QString &keyword, const SearchAdCredentials &credentials,
                     const net::Settings &settings, const ViewsLog &log)
{
    searchad::RelKwdStatObjectList list;
    try {
        const searchad::RelKwdStat client(credentials.API_URL, credentials.AccessLicense,
                                          credentials.SECRET_KEY, credentials.CUSTOMER_ID, settings);
        QString hint = keyword;
        // "red shoes" is thus asked as "redshoes"; the caller's keyword is unchanged.
        hint.remove(QChar(0x20));
        list = client.get_rel_kwd_stat_list(std::nullopt, std::nullopt, hint, std::nullopt, std::nullopt,
                                            QStringLiteral("1"));
    } catch (const SearchViewsError &) {
        // Passed on as it is, so that the handler below does not wrap the message a second time.
        throw;
    } catch (const std::exception &e) {
        throw SearchViewsError(std::string("keyword tool query failed: ") + e.what());
    }
    // Must come before front(), which is undefined on an empty list.
    if (list.empty())
        throw SearchViewsError("keyword tool listed no keyword");

    const searchad::RelKwdStatObject &first = list.front();
    ViewInfo info;
    info.pcCount = readCount(first.monthlyPcQcCnt, "monthlyPcQcCnt");
    info.mobileCount = readCount(first.monthlyMobileQcCnt, "monthlyMobileQcCnt");
    // The builtin returns true when the sum does not fit 64 bits, avoiding undefined signed
    // overflow.
    if (__builtin_add_overflow(info.pcCount, info.mobileCount, &info.sum))
        throw SearchViewsError("sum of the counts is too large");

    if (log && first.relKeyword && first.relKeyword->is_string()) {
        try {
            log(QString::fromStdString(first.relKeyword->get<std::string>()) + QLatin1Char(' ') +
                QString::number(info.pcCount) + QLatin1Char(' ') + QString::number(info.mobileCount) +
                QLatin1Char(' ') + QString::number(info.sum));
        } catch (...) {
            // The line is a courtesy: a failure to form or hand it on never fails the lookup.
        }
    }
    return info;
}

} // namespace collection
