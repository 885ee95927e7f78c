/*
 * Seals one text for the holder of a key pair: a random secret goes out under RSA, the text under
 * a DES key derived from that secret and the time.
 */
#include "contentcipherservice.h"

#include "contentcipher.h"

#include <QRandomGenerator>

namespace localschool {

EncryptedContent encryptContent(const QString &publicKey, const QByteArray &plainText,
                                qint64 unixTime)
{
    using namespace kivqbase::crypt;
    QByteArray secret(kContentSecretSize, Qt::Uninitialized);
    QRandomGenerator::system()->generate(secret.begin(), secret.end());
    const QByteArray wrapped = rsaEncrypt(QByteArray::fromBase64(publicKey.toLatin1()), secret);
    const QByteArray payload
        = desEcbEncrypt(contentKey(secret, unixTime), plainText, Padding::Pkcs7);
    // Without both halves the client could decrypt nothing, so one failure empties both.
    if (wrapped.isEmpty() || payload.isEmpty())
        return {};
    return { wrapped.toBase64(), payload.toBase64() };
}

} // namespace localschool
