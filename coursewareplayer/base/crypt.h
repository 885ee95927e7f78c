#pragma once

#include <QByteArray>
#include <QString>

namespace kivqbase::crypt {

// Makes the RSA key pair of one content fetch (2048 bits, from an operating-system-seeded
// pool): the public key as Base64 of its X.509 form, the private key as Base64 of its PKCS#8
// form. Logs the error code at level 3 and returns false on failure.
bool genKeys(QString &publicKey, QString &privateKey);

// Decrypts one content reply with the fetch's private key and the reply's wrapped key, for
// the current 30 s window or the one either side. The data unchanged when either key is
// empty; an empty (null) array when any step fails. Never throws.
QByteArray decrypt(const QString &cipherKey, const QString &privateKey, const QByteArray &data);

// RC4 of the data, as Base64 text; empty data gives an empty result. This only obscures.
QByteArray cryptRC4(const QByteArray &data, const QByteArray &key);
// The reverse of cryptRC4; a wrong key gives unreadable bytes, not a failure.
QByteArray decryptRC4(const QByteArray &base64Text, const QByteArray &key);

} // namespace kivqbase::crypt
