#pragma once

#include <QByteArray>
#include <QString>

namespace localschool {

// The service half of the content cipher: what the content service sends for one encrypted
// reply to the client that gave `publicKey` (Base64 of its X.509 key).
struct EncryptedContent
{
    QByteArray cipherKey; // header "cipherKey"
    QByteArray payload; // the reply's "data"
    bool isValid() const { return !cipherKey.isEmpty() && !payload.isEmpty(); }
};

// Encrypts `plainText` as the service does at `unixTime`: a fresh 20-byte secret wrapped
// with the public key, and the text under DES-ECB keyed by the secret's time-based code.
EncryptedContent encryptContent(const QString &publicKey, const QByteArray &plainText,
                                qint64 unixTime);

} // namespace localschool
