// The content decryption with one fixed private key: any wrapped key and payload must give
// a result or an empty array, never a crash. The first input line is the wrapped key.
#include "contentcipher.h"

#include <QByteArray>
#include <QString>

#include <cryptopp/osrng.h>
#include <cryptopp/queue.h>
#include <cryptopp/rsa.h>

#include <cstddef>
#include <cstdint>

namespace {

// Made once per run; the pool is seeded by the system, the key itself does not matter.
const QString &fixedPrivateKey()
{
    static const QString s_key = [] {
        CryptoPP::AutoSeededRandomPool rng;
        CryptoPP::InvertibleRSAFunction parameters;
        parameters.GenerateRandomWithKeySize(rng, 2048);
        CryptoPP::ByteQueue queue;
        CryptoPP::RSA::PrivateKey(parameters).Save(queue);
        QByteArray der(int(queue.MaxRetrievable()), '\0');
        queue.Get(reinterpret_cast<CryptoPP::byte *>(der.data()), size_t(der.size()));
        return QString::fromLatin1(der.toBase64());
    }();
    return s_key;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    const int newline = input.indexOf('\n');
    const QByteArray cipherKey = newline < 0 ? input : input.left(newline);
    const QByteArray payload = newline < 0 ? QByteArray() : input.mid(newline + 1);
    kivqbase::crypt::decryptAt(QString::fromLatin1(cipherKey), fixedPrivateKey(), payload,
                               1700000000);
    return 0;
}
