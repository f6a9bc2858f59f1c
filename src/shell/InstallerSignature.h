#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace shell {

// The downloaded installer failed its authenticity check.
class InstallerAuthenticityError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Checks an Ed25519 signature of content. signature is the 64-byte signature, raw or as base64
// text (white space at the ends ignored); publicKeyBase64 is base64 of the raw 32-byte public key.
// Throws InstallerAuthenticityError when the key or the signature is malformed or does not verify.
void verifyInstallerSignature(const QByteArray &content, const QByteArray &signature,
                              const QString &publicKeyBase64);

} // namespace shell
