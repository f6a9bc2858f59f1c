/*
 * Accepts a downloaded installer only when its separate Ed25519 signature verifies against the
 * given key. The lengths of key and signature are checked before OpenSSL is set up, and each
 * failure throws, so a plain return is the only sign of success.
 */
#include "shell/InstallerSignature.h"

#include <openssl/evp.h>

#include <memory>

namespace shell {

namespace {

QByteArray strictBase64(const QByteArray &text)
{
    // A stray character rejects the whole text instead of being skipped; the empty result then
    // fails the caller's length check.
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

} // namespace

void verifyInstallerSignature(const QByteArray &content, const QByteArray &signature,
                              const QString &publicKeyBase64)
{
    const QByteArray key = strictBase64(publicKeyBase64.toLatin1());
    if (key.size() != 32)
        throw InstallerAuthenticityError("installer check: no valid Ed25519 public key is configured");

    QByteArray rawSignature = signature;
    // The length tells the two forms apart: 64 bytes in base64 take 88 characters with padding, so
    // base64 text is not mistaken for a raw signature.
    if (rawSignature.size() != 64)
        rawSignature = strictBase64(signature);
    if (rawSignature.size() != 64)
        throw InstallerAuthenticityError("installer check: the signature is not a 64-byte Ed25519 signature");

    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char *>(key.constData()),
                                    size_t(key.size())),
        &EVP_PKEY_free);
    if (!pkey)
        throw InstallerAuthenticityError("installer check: the public key cannot be used");

    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // The digest argument stays null because Ed25519 does its own hashing; the content therefore
    // goes to EVP_DigestVerify() in a single call.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
        throw InstallerAuthenticityError("installer check: the verifier cannot be set up");

    const int result = EVP_DigestVerify(
        ctx.get(), reinterpret_cast<const unsigned char *>(rawSignature.constData()),
        size_t(rawSignature.size()), reinterpret_cast<const unsigned char *>(content.constData()),
        size_t(content.size()));
    // Errors can also give a negative value, so only exactly 1 is a match.
    if (result != 1)
        throw InstallerAuthenticityError(
            "installer check: the signature does not match the downloaded installer");
}

} // namespace shell
