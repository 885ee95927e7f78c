/*
 * Turns an encrypted reply into plain text: RSA unwraps a secret, the secret and the time give an
 * eight-digit DES key, and that key decrypts the Base64 payload. decryptAt() runs this chain and
 * accepts a result only when its padding and its UTF-8 are right. Crypto++ reports errors by
 * exception, so the functions that can meet one catch it or check their input first, and return a
 * null array. Large DES inputs are shared between the calling thread and Qt's global thread pool;
 * otherwise the functions keep no state between calls.
 */
#include "contentcipher.h"

#include "onetimecode.h"

// Must stand before the include of arc4.h: it makes that header offer the cipher as
// CryptoPP::Weak::ARC4, the name rc4() uses.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/arc4.h>
#include <cryptopp/des.h>
#include <cryptopp/filters.h>
#include <cryptopp/modes.h>
#include <cryptopp/osrng.h>
#include <cryptopp/queue.h>
#include <cryptopp/rsa.h>

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>

namespace kivqbase::crypt {

namespace {

// A decryption of more than this is cut into slices of at least this many bytes, decrypted on
// as many threads at once: ECB blocks stand alone, and a content of megabytes would otherwise keep
// one core busy for tens of milliseconds. Crypto++ and OpenSSL run DES equally fast here.
constexpr int kSliceBytes = 256 * 1024;
// Past this count the slices grow instead: 4 MiB on 16 hardware threads would make 16 slices of
// 256 KiB, but is cut into 8 of 512 KiB.
constexpr int kMostSlices = 8;

// A view, not a copy: the pointer holds only while the array lives and is not changed.
const CryptoPP::byte *bytes(const QByteArray &data)
{
    return reinterpret_cast<const CryptoPP::byte *>(data.constData());
}

// Passes the length explicitly, so zero bytes inside binary data do not end the result early.
QByteArray toQByteArray(const std::string &text)
{
    return QByteArray(text.data(), int(text.size()));
}

// Strict decoding: white space around the text is dropped, but one foreign character inside it
// makes the whole result null. Characters outside Latin-1 become '?', which Base64 does not know,
// so they are refused too.
QByteArray fromBase64(const QString &text)
{
    const auto result = QByteArray::fromBase64Encoding(text.trimmed().toLatin1(),
                                                       QByteArray::AbortOnBase64DecodingErrors);
    return result ? *result : QByteArray();
}

// The source pumps all data through while it is constructed, so out is complete on the next line.
// It also owns the filter and the sink, which is why nothing deletes them here. With no padding
// the filter throws on a partial last block, so the caller needs the try.
template<typename Mode> QByteArray runDes(Mode &mode, const QByteArray &data, Padding padding)
{
    using Filter = CryptoPP::StreamTransformationFilter;
    std::string out;
    CryptoPP::StringSource source(
        bytes(data), size_t(data.size()), true,
        new Filter(mode, new CryptoPP::StringSink(out),
                   padding == Padding::Pkcs7 ? Filter::PKCS_PADDING : Filter::NO_PADDING));
    return toQByteArray(out);
}

// DES-ECB of whole blocks into out (data.size() bytes); false when a slice failed.
bool desEcbDecryptBlocks(const QByteArray &key, const QByteArray &data, char *out)
{
    const int blocks = data.size() / int(CryptoPP::DES::BLOCKSIZE);
    const int hardware = std::max(1, QThread::idealThreadCount());
    // 1 MiB gives 4 slices if the machine has that many threads; anything below 512 KiB gives 1,
    // and the pool is then not used at all.
    const int slices = std::max(1, std::min({ kMostSlices, hardware, data.size() / kSliceBytes }));
    std::atomic<bool> failed { false };
    const auto decryptSlice = [&](int slice) {
        // Each slice ends where the next begins, on a block boundary, so none is skipped or done
        // twice: 10 blocks in 3 slices split as 0-3, 3-6 and 6-10. The product is taken in 64 bits
        // so that it cannot overflow.
        const int from = int(qint64(blocks) * slice / slices) * int(CryptoPP::DES::BLOCKSIZE);
        const int to = int(qint64(blocks) * (slice + 1) / slices) * int(CryptoPP::DES::BLOCKSIZE);
        // An exception must not leave a pool thread, and it would also skip the release() that the
        // caller waits for, so it becomes a flag.
        try {
            CryptoPP::ECB_Mode<CryptoPP::DES>::Decryption mode(bytes(key), size_t(key.size()));
            mode.ProcessData(reinterpret_cast<CryptoPP::byte *>(out + from), bytes(data) + from,
                             size_t(to - from));
        } catch (const CryptoPP::Exception &) {
            failed = true;
        }
    };
    // The pool's threads stay for the next content; a slice no idle thread takes is done here.
    QSemaphore done;
    int handedOut = 0;
    for (int slice = 1; slice < slices; ++slice) {
        // tryStart() refuses instead of queueing when no thread is free. Waiting below for a
        // queued slice could block for good if this function itself ran on the last pool thread.
        // The slice number is captured by value because the loop goes on changing it.
        const bool taken = QThreadPool::globalInstance()->tryStart([&, slice] {
            decryptSlice(slice);
            done.release();
        });
        if (taken)
            ++handedOut;
        else
            decryptSlice(slice);
    }
    decryptSlice(0);
    // Has to come before the return even when a slice failed, because the workers still write to
    // out and use the locals of this call.
    done.acquire(handedOut);
    return !failed;
}

} // namespace

// Bad DER, a block of the wrong length and wrong padding all end in the same null result, so the
// caller cannot tell them apart.
QByteArray rsaDecrypt(const QByteArray &privateKeyDer, const QByteArray &block)
{
    try {
        CryptoPP::RSA::PrivateKey key;
        CryptoPP::ArraySource source(bytes(privateKeyDer), size_t(privateKeyDer.size()), true);
        key.Load(source);
        CryptoPP::RSAES_PKCS1v15_Decryptor decryptor(key);
        if (size_t(block.size()) != decryptor.FixedCiphertextLength())
            return QByteArray();
        CryptoPP::AutoSeededRandomPool rng; // blinding
        // Sized for the longest possible message, 245 bytes for a 2048-bit key (256 less 11 of
        // padding), and cut to the real length after decoding.
        QByteArray plain(int(decryptor.FixedMaxPlaintextLength()), Qt::Uninitialized);
        const CryptoPP::DecodingResult result
            = decryptor.Decrypt(rng, bytes(block), size_t(block.size()),
                                reinterpret_cast<CryptoPP::byte *>(plain.data()));
        if (!result.isValidCoding)
            return QByteArray();
        plain.truncate(int(result.messageLength));
        return plain;
    } catch (const CryptoPP::Exception &) {
        return QByteArray();
    }
}

// The padding is random, so the same message gives a different block on each call. A message
// longer than the padding leaves room for, 245 bytes with a 2048-bit key, gives a null result.
QByteArray rsaEncrypt(const QByteArray &publicKeyDer, const QByteArray &message)
{
    try {
        CryptoPP::RSA::PublicKey key;
        CryptoPP::ArraySource source(bytes(publicKeyDer), size_t(publicKeyDer.size()), true);
        key.Load(source);
        CryptoPP::RSAES_PKCS1v15_Encryptor encryptor(key);
        if (size_t(message.size()) > encryptor.FixedMaxPlaintextLength())
            return QByteArray();
        CryptoPP::AutoSeededRandomPool rng;
        QByteArray block(int(encryptor.FixedCiphertextLength()), Qt::Uninitialized);
        encryptor.Encrypt(rng, bytes(message), size_t(message.size()),
                          reinterpret_cast<CryptoPP::byte *>(block.data()));
        return block;
    } catch (const CryptoPP::Exception &) {
        return QByteArray();
    }
}

// With Pkcs7, 13 bytes become 16 and 16 become 24, since a full block still gets padding. With
// None the data must already be whole blocks, else Crypto++ throws and the result is null.
QByteArray desEcbEncrypt(const QByteArray &key, const QByteArray &data, Padding padding)
{
    if (key.size() != int(CryptoPP::DES::DEFAULT_KEYLENGTH))
        return QByteArray();
    try {
        CryptoPP::ECB_Mode<CryptoPP::DES>::Encryption mode(bytes(key), size_t(key.size()));
        return runDes(mode, data, padding);
    } catch (const CryptoPP::Exception &) {
        return QByteArray();
    }
}

// Decrypts the raw blocks in slices and then removes the padding by hand, as no Crypto++ filter
// sees the end of the data. Callers must test isNull() and not isEmpty(), because a padded empty
// text is a valid result.
QByteArray desEcbDecrypt(const QByteArray &key, const QByteArray &data, Padding padding)
{
    if (key.size() != int(CryptoPP::DES::DEFAULT_KEYLENGTH) || data.isEmpty()
        || data.size() % int(CryptoPP::DES::BLOCKSIZE) != 0)
        return QByteArray();
    QByteArray plain(data.size(), Qt::Uninitialized);
    if (!desEcbDecryptBlocks(key, data, plain.data()))
        return QByteArray();
    if (padding == Padding::Pkcs7) {
        // From 1 to a whole block of bytes, each holding their count.
        const int count = uchar(plain.back());
        // The data holds at least one block, so a count within this range also keeps the loop
        // below inside the array. A last block ending in 03 03 03 loses three bytes; one of eight
        // 08 bytes leaves an empty text.
        if (count < 1 || count > int(CryptoPP::DES::BLOCKSIZE))
            return QByteArray();
        for (int i = plain.size() - count; i < plain.size(); ++i) {
            if (uchar(plain.at(i)) != count)
                return QByteArray();
        }
        plain.chop(count);
    }
    if (plain.isNull())
        plain = QByteArray(""); // an empty text is a result, not a failure
    return plain;
}

// The same call encrypts and decrypts. The key length is checked first because the cipher's
// constructor throws on a bad one and there is no try here.
QByteArray rc4(const QByteArray &key, const QByteArray &data)
{
    if (key.isEmpty() || key.size() > 256 || data.isEmpty())
        return QByteArray();
    CryptoPP::Weak::ARC4 cipher(bytes(key), size_t(key.size()));
    QByteArray out(data.size(), Qt::Uninitialized);
    cipher.ProcessData(reinterpret_cast<CryptoPP::byte *>(out.data()), bytes(data),
                       size_t(data.size()));
    return out;
}

// The digit count has to equal the DES key length of 8, since the digits are used as the key bytes
// directly; desEcbDecrypt() refuses any other length.
QByteArray contentKey(const QByteArray &secret, qint64 unixTime)
{
    return totp(secret, unixTime, kContentCodeDigits, OtpHash::Sha1, kContentStepSeconds);
}

// The lead byte gives the sequence length and the top bits, and each following byte adds six more:
// E2 82 AC gives 0x2, then 0x82, then 0x20AC. An empty text is valid.
bool isValidUtf8(const QByteArray &text)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text.constData());
    const auto *end = p + text.size();
    while (p < end) {
        const unsigned char lead = *p;
        int length = 0;
        quint32 code = 0;
        if (lead < 0x80) {
            ++p;
            continue;
        } else if ((lead & 0xe0) == 0xc0) {
            length = 2;
            code = lead & 0x1f;
        } else if ((lead & 0xf0) == 0xe0) {
            length = 3;
            code = lead & 0x0f;
        } else if ((lead & 0xf8) == 0xf0) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        // Tested before the following bytes are read, so a sequence cut off at the end of the text
        // is refused without reading past it.
        if (end - p < length)
            return false;
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xc0) != 0x80)
                return false;
            code = (code << 6) | (p[i] & 0x3f);
        }
        // Indexed by sequence length: the least code that needs that many bytes. C0 80 decodes to
        // 0, below 0x80, and is refused as overlong.
        static const quint32 smallest[] = { 0, 0, 0x80, 0x800, 0x10000 };
        if (code < smallest[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
        p += length;
    }
    return true;
}

QByteArray decryptAt(const QString &cipherKey, const QString &privateKey, const QByteArray &data,
                     qint64 unixTime)
{
    if (cipherKey.isEmpty() || privateKey.isEmpty())
        return data;
    const QByteArray keyDer = fromBase64(privateKey);
    const QByteArray wrapped = fromBase64(cipherKey);
    if (keyDer.isEmpty() || wrapped.isEmpty())
        return QByteArray();
    const QByteArray secret = rsaDecrypt(keyDer, wrapped);
    const QByteArray payload = fromBase64(QString::fromLatin1(data));
    if (secret.isEmpty() || payload.isEmpty())
        return QByteArray();
    const qint64 limit = qMax<qint64>(data.size(), kMinPlainLimit);
    // The current step is tried first, then the one before and the one after, to bear clocks that
    // differ a little: time 1000 lies in step 33, so steps 33, 32 and 34 are tried.
    for (const qint64 shift : { 0, -kContentStepSeconds, kContentStepSeconds }) {
        const QByteArray plain
            = desEcbDecrypt(contentKey(secret, unixTime + shift), payload, Padding::Pkcs7);
        // Padding alone is weak proof of the right key, as about one wrong key in 256 yields a
        // last byte of 01. The UTF-8 test sorts out most of those, which also means that only text
        // content can pass.
        if (!plain.isNull() && plain.size() <= limit && isValidUtf8(plain))
            return plain;
    }
    return QByteArray();
}

} // namespace kivqbase::crypt
