#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <vector>

namespace searchad {

// Any failure of the related-keyword query or of reading one of its rows.
class RelKwdStatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One row of the keyword-tool reply. Each field holds the row's value under the key of the same
// name unchanged (text, number or any other JSON value), or no value when the key is missing or
// holds null: "< 10" stays a text and 350 stays a number.
class RelKwdStatObject
{
public:
    // A row as a JSON object; a JSON string is read as the JSON text of the row.
    // Throws RelKwdStatError when the row is not an object or its text is not JSON (or nests
    // deeper than net::kMaxJsonDepth).
    // Taken by value: a caller that moves its row in hands its values over without a copy.
    explicit RelKwdStatObject(nlohmann::json json_def);
    // A row as its JSON text.
    explicit RelKwdStatObject(const QString &json_def);

    std::optional<nlohmann::json> relKeyword;
    std::optional<nlohmann::json> monthlyPcQcCnt;
    std::optional<nlohmann::json> monthlyMobileQcCnt;
    std::optional<nlohmann::json> monthlyAvePcClkCnt;
    std::optional<nlohmann::json> monthlyAveMobileClkCnt;
    std::optional<nlohmann::json> monthlyAvePcCtr;
    std::optional<nlohmann::json> monthlyAveMobileCtr;
    std::optional<nlohmann::json> plAvgDepth;
    std::optional<nlohmann::json> compIdx;

    bool operator==(const RelKwdStatObject &other) const;
    bool operator!=(const RelKwdStatObject &other) const { return !(*this == other); }

private:
    void assign(nlohmann::json &&row);
};

using RelKwdStatObjectList = std::vector<RelKwdStatObject>;

} // namespace searchad
