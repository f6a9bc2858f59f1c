// The key file reading rule, over bytes and over a file, which must agree: the same five values,
// or both refusing with the key file's own error.

#include "FuzzSupport.h"

#include "keyfile/KeyFileCredentials.h"
#include "text/TextRules.h"

#include <functional>
#include <optional>

namespace {

// Folds a refusal into an empty optional so that the two ways of reading can be compared by value.
// Only KeyFileError counts as a refusal; any other exception passes through and ends the run as a
// failure.
std::optional<keyfile::KeyFileCredentials>
readOrRefuse(const std::function<keyfile::KeyFileCredentials()> &read)
{
    try {
        return read();
    } catch (const keyfile::KeyFileError &) {
        return std::nullopt;
    }
}

void checkValue(const QString &value)
{
    fuzz::check(!value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r')),
                "a key file value holds a line end");
    fuzz::check(text::trimWhiteSpace(value) == value, "a key file value is not trimmed");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const auto fromBytes = readOrRefuse([&] { return keyfile::KeyFileCredentials::fromBytes(bytes); });
    const QString path = fuzz::scratchFile(bytes, QStringLiteral("key.txt"));
    const auto fromFile = readOrRefuse([&] { return keyfile::KeyFileCredentials::read(path); });

    fuzz::check(fromBytes.has_value() == fromFile.has_value(), "file and bytes disagree on refusing");
    // Both reads agreed on refusing in the check above, so testing one of them is enough before
    // dereferencing both.
    if (fromBytes) {
        fuzz::check(*fromBytes == *fromFile, "file and bytes give different values");
        // The values were just found equal, so checking those read from the bytes covers those
        // read from the file. The list holds pointers, which avoids copying the strings.
        for (const QString *value :
             {&fromBytes->CUSTOMER_ID, &fromBytes->AccessLicense, &fromBytes->SECRET_KEY,
              &fromBytes->client_id, &fromBytes->client_secret})
            checkValue(*value);
    }
    return 0;
}
