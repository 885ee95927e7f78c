/*
 * Offers key generation, content decryption and RC4 in the text forms callers exchange, and leaves
 * the ciphers to contentcipher. The public key from genKeys() goes out with a fetch; the private
 * key must be kept until decrypt() gets the reply.
 */
#include "crypt.h"

#include "contentcipher.h"
#include "logstream.h"

#include <QDateTime>

#include <cryptopp/osrng.h>
#include <cryptopp/queue.h>
#include <cryptopp/rsa.h>

namespace kivqbase::crypt {

namespace {

constexpr unsigned kKeyBits = 2048;

QString base64Of(const CryptoPP::ByteQueue &queue)
{
    QByteArray der(int(queue.MaxRetrievable()), Qt::Uninitialized);
    // CopyTo() leaves the queue's content in place, and the array was sized to hold exactly that.
    queue.CopyTo(
        CryptoPP::ArraySink(reinterpret_cast<CryptoPP::byte *>(der.data()), size_t(der.size()))
            .Ref());
    return QString::fromLatin1(der.toBase64());
}

// 0, or the negative code of the failure.
int makeKeys(QString &publicKey, QString &privateKey)
{
    try {
        CryptoPP::AutoSeededRandomPool rng;
        CryptoPP::InvertibleRSAFunction parameters;
        parameters.GenerateRandomWithKeySize(rng, kKeyBits);
        CryptoPP::ByteQueue publicDer;
        CryptoPP::ByteQueue privateDer;
        CryptoPP::RSA::PublicKey(parameters).Save(publicDer);
        CryptoPP::RSA::PrivateKey(parameters).Save(privateDer);
        // Set only after both keys are made and saved, so a failed generation leaves the caller's
        // strings alone.
        publicKey = base64Of(publicDer);
        privateKey = base64Of(privateDer);
        return 0;
    } catch (const CryptoPP::Exception &error) {
        // The extra -1 keeps an error type of 0 apart from success: type 0 gives -1, type 3 gives
        // -4.
        return -1 - int(error.GetErrorType());
    }
}

} // namespace

bool genKeys(QString &publicKey, QString &privateKey)
{
    const int code = makeKeys(publicKey, privateKey);
    if (code != 0)
        logStream(3) << "kivplayer: generate crypt key error:" << code;
    return code == 0;
}

QByteArray decrypt(const QString &cipherKey, const QString &privateKey, const QByteArray &data)
{
    return decryptAt(cipherKey, privateKey, data, QDateTime::currentSecsSinceEpoch());
}

// rc4() takes the key first, the reverse of the order here; both are byte arrays, so a swap would
// still compile.
QByteArray cryptRC4(const QByteArray &data, const QByteArray &key)
{
    return rc4(key, data).toBase64();
}

// Unlike the strict decoding of content, this one skips characters that are not Base64.
QByteArray decryptRC4(const QByteArray &base64Text, const QByteArray &key)
{
    return rc4(key, QByteArray::fromBase64(base64Text));
}

} // namespace kivqbase::crypt
