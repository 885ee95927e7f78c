// The two halves of the content cipher against each other: the local school service
// encrypts for the client's public key, the client decrypts.
#include "contentcipher.h"
#include "contentcipherservice.h"
#include "crypt.h"

#include <QDateTime>

#include <functional>

#include <gtest/gtest.h>

using namespace kivqbase::crypt;

namespace {

const qint64 kServiceTime = 1700000000; // in the middle of a 30 s window: 1699999980 + 20

struct KeyPair
{
    QString publicKey;
    QString privateKey;
};

// Makes one key pair at the first call and shares it between the tests, as generating RSA keys is
// slow. The lambda uses EXPECT_TRUE because gtest's ASSERT macros return without a value and so
// cannot stand in a function that returns one.
const KeyPair &clientKeys()
{
    static const KeyPair s_keys = [] {
        KeyPair keys;
        EXPECT_TRUE(genKeys(keys.publicKey, keys.privateKey));
        return keys;
    }();
    return s_keys;
}

// The three escaped bytes are one Chinese character in UTF-8, so the round trip covers more than
// ASCII. The text must stay valid UTF-8, since decryption refuses anything else.
const QByteArray kText
    = QByteArray("{\"content\":\"<courseware/>\",\"name\":\"") + "\xe4\xb8\xad" + "\"}";

} // namespace

TEST(ContentCipher, KeysAreBase64OfDerKeys)
{
    const KeyPair &keys = clientKeys();
    const QByteArray publicDer = QByteArray::fromBase64(keys.publicKey.toLatin1());
    // fromBase64() skips characters that are not base64, so decoding alone proves little. Encoding
    // again and comparing shows that the key held nothing else.
    EXPECT_EQ(publicDer.toBase64(), keys.publicKey.toLatin1());
    EXPECT_FALSE(keys.publicKey.contains(QLatin1Char('\n')));
    EXPECT_GT(publicDer.size(), 256); // a 2048-bit modulus and its wrapping
    KeyPair other;
    ASSERT_TRUE(genKeys(other.publicKey, other.privateKey));
    EXPECT_NE(other.privateKey, keys.privateKey); // seeded by the system, not fixed
}

// The pair is the client's clock offset from the service in seconds, and whether the content must
// be readable then.
class ContentCipherClock : public testing::TestWithParam<std::pair<int, bool>>
{
};

TEST_P(ContentCipherClock, DecryptsWithinOneWindowEitherSide)
{
    const auto [offset, readable] = GetParam();
    const localschool::EncryptedContent sent
        = localschool::encryptContent(clientKeys().publicKey, kText, kServiceTime);
    ASSERT_TRUE(sent.isValid());
    const QByteArray plain = decryptAt(QString::fromLatin1(sent.cipherKey), clientKeys().privateKey,
                                       sent.payload, kServiceTime + offset);
    // A refusal is a null array, which is stricter than an empty one.
    if (readable)
        EXPECT_EQ(plain, kText);
    else
        EXPECT_TRUE(plain.isNull());
}

// Offset 30 gives 1700000030, which is 20 s into the next window, starting at 1700000010; offset
// -30 falls equally far into the window before. Offsets of 300 lie ten windows away and must fail.
INSTANTIATE_TEST_SUITE_P(Offsets, ContentCipherClock,
                         testing::Values(std::make_pair(0, true), std::make_pair(-30, true),
                                         std::make_pair(30, true), std::make_pair(-300, false),
                                         std::make_pair(300, false)));

// decrypt() takes no time and reads the clock itself. Should a window end between the two calls,
// the one-window tolerance still lets the content through.
TEST(ContentCipher, DecryptUsesTheClock)
{
    const localschool::EncryptedContent sent = localschool::encryptContent(
        clientKeys().publicKey, kText, QDateTime::currentSecsSinceEpoch());
    EXPECT_EQ(decrypt(QString::fromLatin1(sent.cipherKey), clientKeys().privateKey, sent.payload),
              kText);
}

// If either key is empty, the payload comes back as it was given, neither decoded nor refused.
// This differs from a malformed key, which gives a null result.
TEST(ContentCipher, EmptyKeysLeaveTheDataAlone)
{
    EXPECT_EQ(decrypt(QString(), clientKeys().privateKey, "plain"), QByteArray("plain"));
    EXPECT_EQ(decrypt(QStringLiteral("abc"), QString(), "plain"), QByteArray("plain"));
}

namespace {

struct Malformed
{
    const char *name;
    // Gets three inputs that work together and damages them in place.
    std::function<void(QString &cipherKey, QString &privateKey, QByteArray &payload)> spoil;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Malformed. It
// makes a failing case print its name.
void PrintTo(const Malformed &m, std::ostream *os)
{
    *os << m.name;
}

// Builds a payload without the service, so that a case can choose the DES key and the text itself.
QByteArray desPayload(const QByteArray &key, const QByteArray &text)
{
    return desEcbEncrypt(key, text, Padding::Pkcs7).toBase64();
}

} // namespace

class MalformedCipherInput : public testing::TestWithParam<Malformed>
{
};

TEST_P(MalformedCipherInput, GivesAnEmptyResult)
{
    // A fixed secret rather than a random one: the cases that build their own payload repeat it to
    // derive the same content key, so a change here must be made there too.
    const QByteArray secret(kContentSecretSize, 's');
    QString cipherKey = QString::fromLatin1(
        rsaEncrypt(QByteArray::fromBase64(clientKeys().publicKey.toLatin1()), secret).toBase64());
    QString privateKey = clientKeys().privateKey;
    QByteArray payload = desPayload(contentKey(secret, kServiceTime), kText);
    // Proves that the inputs work before they are spoilt, so a null result below can only come
    // from the damage.
    ASSERT_EQ(decryptAt(cipherKey, privateKey, payload, kServiceTime), kText);
    GetParam().spoil(cipherKey, privateKey, payload);
    EXPECT_TRUE(decryptAt(cipherKey, privateKey, payload, kServiceTime).isNull());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedCipherInput,
    testing::Values(
        Malformed { "cipher key not base64",
                    [](QString &k, QString &, QByteArray &) { k = "%%%%"; } },
        Malformed { "cipher key one byte short",
                    [](QString &k, QString &, QByteArray &) {
                        // Still valid base64, but 255 bytes where a 2048-bit key needs 256.
                        k = QString::fromLatin1(
                            QByteArray::fromBase64(k.toLatin1()).chopped(1).toBase64());
                    } },
        Malformed { "cipher key two blocks",
                    [](QString &k, QString &, QByteArray &) {
                        // Each half would decrypt on its own, so the whole must be refused for its
                        // length and not read up to the first block.
                        const QByteArray b = QByteArray::fromBase64(k.toLatin1());
                        k = QString::fromLatin1((b + b).toBase64());
                    } },
        Malformed { "cipher key flipped bit",
                    [](QString &k, QString &, QByteArray &) {
                        // Length and encoding stay right, so those checks alone cannot catch this
                        // one.
                        QByteArray b = QByteArray::fromBase64(k.toLatin1());
                        b[10] = char(b[10] ^ 1);
                        k = QString::fromLatin1(b.toBase64());
                    } },
        Malformed { "private key not base64",
                    [](QString &, QString &p, QByteArray &) { p = "!!"; } },
        Malformed { "private key not a key",
                    [](QString &, QString &p, QByteArray &) {
                        // Decodes without trouble, which leaves the refusal to the key parser.
                        p = QString::fromLatin1(QByteArray("not a key").toBase64());
                    } },
        Malformed { "private key truncated",
                    [](QString &, QString &p, QByteArray &) { p.chop(40); } },
        Malformed { "other private key",
                    [](QString &, QString &p, QByteArray &) {
                        // A well-formed key that does not belong to the cipher key; the public
                        // half is not needed.
                        QString pub;
                        genKeys(pub, p);
                    } },
        Malformed { "payload not base64", [](QString &, QString &, QByteArray &d) { d = "@@@@"; } },
        Malformed { "payload empty", [](QString &, QString &, QByteArray &d) { d.clear(); } },
        Malformed { "payload not whole blocks",
                    [](QString &, QString &, QByteArray &d) {
                        // kText is 40 bytes and PKCS7 pads it to 48. Three fewer leaves 45, which
                        // is not a multiple of DES's 8-byte block.
                        d = QByteArray::fromBase64(d).chopped(3).toBase64();
                    } },
        Malformed {
            "payload under another key",
            [](QString &, QString &, QByteArray &d) { d = desPayload("87654321", kText); } },
        Malformed { "payload is not UTF-8",
                    [](QString &, QString &, QByteArray &d) {
                        // Encrypted under the right key, so decryption and padding succeed and
                        // only the UTF-8 check can refuse it. C0 AF is a two-byte form of "/",
                        // which UTF-8 allows only as one byte.
                        d = desPayload(
                            contentKey(QByteArray(kContentSecretSize, 's'), kServiceTime),
                            "\xc0\xaf overlong");
                    } },
        Malformed { "payload is a surrogate", [](QString &, QString &, QByteArray &d) {
                       // The right key again; ED A0 80 would be U+D800, half of a surrogate pair,
                       // which UTF-8 does not allow.
                       d = desPayload(contentKey(QByteArray(kContentSecretSize, 's'), kServiceTime),
                                      "\xed\xa0\x80");
                   } }));
