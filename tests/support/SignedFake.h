#pragma once

// A keyword-tool stand-in that checks each request's signature with OpenSSL directly (not with
// the connector's code) and answers 403 when it does not match.

#include "support/FakeHttpServer.h"

#include <openssl/evp.h>

#include <QByteArray>

#include <functional>

namespace signedfake {

// Base64 of HMAC-SHA256(key, message), computed with OpenSSL's one-shot MAC and base64 encoder.
inline QByteArray hmacBase64(const QByteArray &key, const QByteArray &message)
{
    unsigned char mac[EVP_MAX_MD_SIZE];
    size_t macLength = 0;
    if (!EVP_Q_mac(nullptr, "HMAC", nullptr, "SHA256", nullptr, key.constData(),
                   static_cast<size_t>(key.size()),
                   reinterpret_cast<const unsigned char *>(message.constData()),
                   static_cast<size_t>(message.size()), mac, sizeof mac, &macLength))
        return {};
    unsigned char encoded[4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1];
    const int n = EVP_EncodeBlock(encoded, mac, static_cast<int>(macLength));
    return QByteArray(reinterpret_cast<const char *>(encoded), n);
}

// True when X-Signature is the HMAC of "<X-Timestamp>.<method>.<path>" under secret.
inline bool signatureMatches(const testsupport::FakeRequest &request, const QByteArray &secret)
{
    const QByteArray message = request.header("X-Timestamp") + '.' + request.method + '.' + request.path;
    return !request.header("X-Signature").isEmpty() &&
           request.header("X-Signature") == hmacBase64(secret, message);
}

// A handler that answers 403 to a wrongly signed request and otherwise asks `reply`.
inline testsupport::FakeHttpServer::Handler
signedHandler(const QByteArray &secret,
              std::function<testsupport::FakeReply(const testsupport::FakeRequest &)> reply)
{
    return [secret, reply](const testsupport::FakeRequest &request) {
        if (!signatureMatches(request, secret))
            return testsupport::FakeReply::withStatus(403, R"({"code":403,"title":"signature mismatch"})");
        return reply(request);
    };
}

} // namespace signedfake
