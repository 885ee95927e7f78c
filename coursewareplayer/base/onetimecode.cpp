/*
 * Derives one-time codes from a shared secret with Crypto++ HMACs. totp() turns a time into a
 * count of steps and hands it to hotp(), which hashes the count, cuts 31 bits out of the digest
 * and keeps their last decimal digits. Nothing is kept between calls, so tracking used counters is
 * the caller's part.
 */
#include "onetimecode.h"

#include <cryptopp/hmac.h>
#include <cryptopp/sha.h>

namespace kivqbase::crypt {

namespace {

template<typename HashT> QByteArray hmac(const QByteArray &key, const QByteArray &message)
{
    CryptoPP::HMAC<HashT> mac(reinterpret_cast<const CryptoPP::byte *>(key.constData()),
                              size_t(key.size()));
    QByteArray digest(int(mac.DigestSize()), Qt::Uninitialized);
    mac.CalculateDigest(reinterpret_cast<CryptoPP::byte *>(digest.data()),
                        reinterpret_cast<const CryptoPP::byte *>(message.constData()),
                        size_t(message.size()));
    return digest;
}

QByteArray hmac(OtpHash hash, const QByteArray &key, const QByteArray &message)
{
    switch (hash) {
    case OtpHash::Sha256:
        return hmac<CryptoPP::SHA256>(key, message);
    case OtpHash::Sha512:
        return hmac<CryptoPP::SHA512>(key, message);
    case OtpHash::Sha1:
        break;
    }
    return hmac<CryptoPP::SHA1>(key, message);
}

} // namespace

QByteArray hotp(const QByteArray &secret, quint64 counter, int digits, OtpHash hash)
{
    if (digits < 4 || digits > 8)
        return QByteArray();
    QByteArray message(8, '\0');
    // Writes the counter big-endian: 258 becomes six zero bytes, then 1 and 2.
    for (int i = 7; i >= 0; --i, counter >>= 8)
        message[i] = char(counter & 0xff);
    const QByteArray digest = hmac(hash, secret, message);
    // The offset is 0 to 15, so the four bytes read end at index 18 at most, inside even the
    // 20-byte SHA-1 digest.
    const int offset = digest.at(digest.size() - 1) & 0x0f;
    const quint32 binary = (quint32(quint8(digest.at(offset)) & 0x7f) << 24)
        | (quint32(quint8(digest.at(offset + 1))) << 16)
        | (quint32(quint8(digest.at(offset + 2))) << 8) | quint32(quint8(digest.at(offset + 3)));
    quint32 modulus = 1;
    for (int i = 0; i < digits; ++i)
        modulus *= 10;
    // With 6 digits, 1200004711 leaves 4711 and gives "004711".
    return QByteArray::number(binary % modulus).rightJustified(digits, '0');
}

QByteArray totp(const QByteArray &secret, qint64 unixTime, int digits, OtpHash hash,
                int stepSeconds, qint64 startTime)
{
    // Checked before the division, so that the quotient cast to unsigned is never negative.
    if (stepSeconds < 1 || unixTime < startTime)
        return QByteArray();
    return hotp(secret, quint64((unixTime - startTime) / stepSeconds), digits, hash);
}

} // namespace kivqbase::crypt
