#pragma once

#include <QByteArray>
#include <QString>

// The building blocks of the content cipher, shared by the client half here and the service
// half of the local school service, so that both agree on every byte. None of them throws;
// every failure is an empty (null) result.
namespace kivqbase::crypt {

constexpr int kContentSecretSize = 20;
constexpr int kContentStepSeconds = 30;
constexpr int kContentCodeDigits = 8;
constexpr int kMinPlainLimit = 4 * 1024 * 1024;

enum class Padding { Pkcs7, None };

// RSA PKCS#1 v1.5 with a DER PKCS#8 private key; refuses a block that is not exactly one
// modulus long.
QByteArray rsaDecrypt(const QByteArray &privateKeyDer, const QByteArray &block);
// RSA PKCS#1 v1.5 with a DER X.509 public key, padded from an operating-system-seeded pool.
QByteArray rsaEncrypt(const QByteArray &publicKeyDer, const QByteArray &message);

// DES in ECB mode with an 8-byte key (parity bits ignored).
QByteArray desEcbEncrypt(const QByteArray &key, const QByteArray &data, Padding padding);
QByteArray desEcbDecrypt(const QByteArray &key, const QByteArray &data, Padding padding);

// RC4 keystream applied to the data; an empty result for a key outside 1 to 256 bytes.
QByteArray rc4(const QByteArray &key, const QByteArray &data);

// The DES key of one reply: the 8 ASCII digits of TOTP(secret, time), HMAC-SHA-1, 30 s step.
QByteArray contentKey(const QByteArray &secret, qint64 unixTime);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(const QByteArray &text);

// The client's decryption at a given time (decrypt() uses the clock).
QByteArray decryptAt(const QString &cipherKey, const QString &privateKey, const QByteArray &data,
                     qint64 unixTime);

} // namespace kivqbase::crypt
