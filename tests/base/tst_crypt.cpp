// Known answers from Debian's python3-cryptography-vectors, read where the package put them,
// and malformed inputs that must each give an empty result.
#include "contentcipher.h"
#include "crypt.h"
#include "onetimecode.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QStringList>

#include <cryptopp/queue.h>
#include <cryptopp/rsa.h>
#include <gtest/gtest.h>

using namespace kivqbase::crypt;

namespace {

using Record = QMap<QByteArray, QByteArray>;

// ASSERT macros cannot be used in a function that returns a value, so a file that will not open is
// recorded as a failure and read as empty; the caller then gets no records and its count check
// fails too.
QByteArray vectorFile(const char *relative)
{
    QFile file(QDir(QStringLiteral(KIV_CRYPTO_VECTORS)).filePath(QString::fromLatin1(relative)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relative;
    return file.readAll();
}

// "NAME = value" blocks separated by blank lines; "[SECTION]" lines are kept as "SECTION".
QList<Record> nistRecords(const char *relative)
{
    QList<Record> records;
    Record current;
    QByteArray section;
    // Ends the block read so far and stores it with the section in force at this moment. Blank
    // lines and comments in a row find the block empty and add no record.
    const auto flush = [&] {
        if (!current.isEmpty()) {
            current.insert("SECTION", section);
            records.append(current);
        }
        current.clear();
    };
    for (QByteArray line : vectorFile(relative).split('\n')) {
        line = line.trimmed();
        if (line.startsWith('[')) {
            // The block before the heading still belongs to the old section, so it is stored
            // before the name changes. "[ENCRYPT]" has 9 characters, and mid(1, 7) leaves
            // "ENCRYPT".
            flush();
            section = line.mid(1, line.size() - 2);
        } else if (line.isEmpty() || line.startsWith('#')) {
            flush();
        } else if (const int eq = line.indexOf(" = "); eq > 0) {
            // "COUNT = 0" has eq = 5, so the name is "COUNT" and the value starts at 8. Trimming
            // takes the last space from "NAME = ", so a name with no value is skipped here and
            // reads back as empty.
            current.insert(line.left(eq), line.mid(eq + 3));
        }
    }
    flush();
    return records;
}

OtpHash hashNamed(const QByteArray &name)
{
    if (name == "SHA256")
        return OtpHash::Sha256;
    if (name == "SHA512")
        return OtpHash::Sha512;
    return OtpHash::Sha1;
}

} // namespace

TEST(OneTimeCode, Rfc4226ForEveryDigitCount)
{
    const QList<Record> records = nistRecords("twofactor/rfc-4226.txt");
    ASSERT_EQ(records.size(), 10);
    for (const Record &r : records) {
        const quint64 counter = r.value("COUNTER").toULongLong();
        EXPECT_EQ(hotp(r.value("SECRET"), counter, 6, OtpHash::Sha1), r.value("HOTP"));
        // The truncated value gives the code for any length.
        const quint32 truncated = r.value("TRUNCATED").toUInt(nullptr, 16);
        // modulus stays 10 to the power of digits: 10000 for 4, 100000000 for 8. The last step
        // makes it 1000000000, which still fits an int. A remainder of 42 at 6 digits must come
        // out as "000042".
        for (int digits = 4, modulus = 10000; digits <= 8; ++digits, modulus *= 10) {
            EXPECT_EQ(hotp(r.value("SECRET"), counter, digits, OtpHash::Sha1),
                      QByteArray::number(truncated % quint32(modulus)).rightJustified(digits, '0'))
                << "counter " << counter << " digits " << digits;
        }
    }
}

TEST(OneTimeCode, Rfc6238ForEveryHashAndDigitCount)
{
    const QList<Record> records = nistRecords("twofactor/rfc-6238.txt");
    ASSERT_EQ(records.size(), 18);
    for (const Record &r : records) {
        const qint64 time = r.value("TIME").toLongLong();
        const QByteArray code = r.value("TOTP");
        // A shorter code is the same truncated value modulo a smaller power of ten, so it is the
        // tail of the eight-digit one: "12345678" gives "5678" for 4 digits.
        for (int digits = 4; digits <= 8; ++digits) {
            EXPECT_EQ(totp(r.value("SECRET"), time, digits, hashNamed(r.value("MODE"))),
                      code.right(digits))
                << r.value("MODE").constData() << " at " << time << " digits " << digits;
        }
    }
}

TEST(OneTimeCode, RefusesWhatItCannotCompute)
{
    // Lengths 3 and 9 lie just outside the 4 to 8 tested above. A step of 0 would divide by zero,
    // and a start of 11 with the time at 10 would make the counter negative.
    EXPECT_TRUE(hotp("key", 1, 3, OtpHash::Sha1).isEmpty());
    EXPECT_TRUE(hotp("key", 1, 9, OtpHash::Sha1).isEmpty());
    EXPECT_TRUE(totp("key", 100, 6, OtpHash::Sha1, 0).isEmpty());
    EXPECT_TRUE(totp("key", 10, 6, OtpHash::Sha1, 30, 11).isEmpty());
    // Step and start move the counter: t = 100, step 10, start 40 -> counter 6.
    EXPECT_EQ(totp("key", 100, 6, OtpHash::Sha1, 10, 40), hotp("key", 6, 6, OtpHash::Sha1));
}

TEST(Des, NistKnownAnswers)
{
    int checked = 0;
    for (const char *file : { "ciphers/3DES/ECB/TECBvarkey.rsp", "ciphers/3DES/ECB/TECBvartext.rsp",
                              "ciphers/3DES/ECB/TECBinvperm.rsp", "ciphers/3DES/ECB/TECBpermop.rsp",
                              "ciphers/3DES/ECB/TECBsubtab.rsp" }) {
        for (const Record &r : nistRecords(file)) {
            // One key for all three stages is single DES.
            const QByteArray key = QByteArray::fromHex(r.value("KEYs"));
            const QByteArray plain = QByteArray::fromHex(r.value("PLAINTEXT"));
            const QByteArray cipher = QByteArray::fromHex(r.value("CIPHERTEXT"));
            // nistRecords() stored the section, which chooses the direction here. Both sides go
            // through toHex(), so letter case in the file does not matter and a mismatch prints
            // readably.
            if (r.value("SECTION") == "ENCRYPT")
                EXPECT_EQ(desEcbEncrypt(key, plain, Padding::None).toHex(), cipher.toHex()) << file;
            else
                EXPECT_EQ(desEcbDecrypt(key, cipher, Padding::None).toHex(), plain.toHex()) << file;
            ++checked;
        }
    }
    // Catches files that open but parse into few or no records, which the loop alone would not
    // notice.
    EXPECT_GT(checked, 400);
}

TEST(Des, Pkcs7RoundTripAndBadPadding)
{
    const QByteArray key = "12345678";
    // Megabytes are decrypted in slices at once: each block must still land in its place.
    QByteArray large;
    // Counting numbers make neighbouring blocks differ; with a constant fill, slices put in the
    // wrong place would go unseen.
    for (int i = 0; large.size() < 3 * 1024 * 1024 + 5; ++i)
        large += QByteArray::number(i) + ',';
    for (const QByteArray &text :
         { QByteArray(""), QByteArray("a"), QByteArray("exactly8"), QByteArray(100, 'x'), large }) {
        const QByteArray cipher = desEcbEncrypt(key, text, Padding::Pkcs7);
        // PKCS #7 adds 1 to 8 bytes, a full block when the text already fills its last one: "a"
        // gives 8, "exactly8" 16 and 100 bytes 104.
        EXPECT_EQ(cipher.size(), (text.size() / 8 + 1) * 8);
        EXPECT_EQ(desEcbDecrypt(key, cipher, Padding::Pkcs7), text);
    }
    // In ECB the changed byte spoils the last block alone, yet the whole result must be refused,
    // not just its tail. An empty text is a valid answer, so these refusals are checked with
    // isNull() rather than isEmpty().
    QByteArray badEnd = desEcbEncrypt(key, large, Padding::Pkcs7);
    badEnd[badEnd.size() - 1] = char(badEnd.at(badEnd.size() - 1) ^ 0x5a);
    EXPECT_TRUE(desEcbDecrypt(key, badEnd, Padding::Pkcs7).isNull());
    // Eight zero bytes are a whole block, but do not decrypt to valid padding under this key; 7
    // bytes are no whole block, and "short" has 5 bytes where DES needs 8.
    EXPECT_TRUE(desEcbDecrypt(key, QByteArray(8, '\0'), Padding::Pkcs7).isNull());
    EXPECT_TRUE(desEcbDecrypt(key, QByteArray(7, 'x'), Padding::Pkcs7).isNull());
    EXPECT_TRUE(desEcbEncrypt("short", "text", Padding::Pkcs7).isNull());
}

TEST(Rc4, PublishedKeystreams)
{
    int checked = 0;
    for (const char *file : { "ciphers/ARC4/arc4.txt", "ciphers/ARC4/rfc-6229-40.txt",
                              "ciphers/ARC4/rfc-6229-128.txt", "ciphers/ARC4/rfc-6229-256.txt" }) {
        for (const Record &r : nistRecords(file)) {
            const int offset = r.value("OFFSET").toInt();
            const QByteArray plain = QByteArray::fromHex(r.value("PLAINTEXT"));
            // RC4 cannot seek, so the bytes at an offset are reached by encrypting that many zeros
            // first and dropping them with mid(). A record without OFFSET would read as 0. toHex()
            // writes lower case, so the vectors must do so too.
            const QByteArray stream
                = rc4(QByteArray::fromHex(r.value("KEY")), QByteArray(offset, '\0') + plain);
            EXPECT_EQ(stream.mid(offset).toHex(), r.value("CIPHERTEXT")) << file << " " << offset;
            ++checked;
        }
    }
    EXPECT_GT(checked, 60);
}

TEST(Rc4, Base64Wrappers)
{
    const QByteArray text = "stored courseware";
    const QByteArray stored = cryptRC4(text, "key");
    EXPECT_EQ(stored, rc4("key", text).toBase64());
    EXPECT_EQ(decryptRC4(stored, "key"), text);
    // RC4 has no check of its key, so a wrong one gives other bytes, not an empty result.
    EXPECT_NE(decryptRC4(stored, "other"), text);
    EXPECT_TRUE(cryptRC4("", "key").isEmpty());
    EXPECT_TRUE(decryptRC4("", "key").isEmpty());
}

namespace {

struct RsaExample
{
    QByteArray privateKeyDer;
    QList<QPair<QByteArray, QByteArray>> messages; // message, encryption
};

// Crypto++ reads the bytes as an unsigned big-endian number by default: "010001" becomes 65537.
CryptoPP::Integer integer(const QByteArray &hex)
{
    const QByteArray bytes = QByteArray::fromHex(hex);
    return CryptoPP::Integer(reinterpret_cast<const CryptoPP::byte *>(bytes.constData()),
                             size_t(bytes.size()));
}

// The file is a run of "# Name:" lines, each followed by its value as hex lines. A key's last
// item is its coefficient; each message is followed by its seed and its encryption.
QList<RsaExample> rsaExamples()
{
    QList<QPair<QByteArray, QByteArray>> items;
    bool inValue = false;
    for (QByteArray line : vectorFile("asymmetric/RSA/pkcs1v15crypt-vectors.txt").split('\n')) {
        line = line.trimmed();
        if (line.startsWith("# ") && line.endsWith(':')) {
            items.append({ line.mid(2, line.size() - 3).trimmed(), QByteArray() });
            inValue = true;
        } else if (line.startsWith('#') || line.startsWith('=')) {
            // Other comments and rulers end the value, so that plain text after them is not taken
            // as hex.
            inValue = false;
        } else if (inValue && !line.isEmpty()) {
            items.last().second += line.simplified().replace(' ', "");
        }
    }
    QList<RsaExample> examples;
    // Holds the newest value of each name. When Coefficient arrives, the other parts of the same
    // key are the newest ones; when Encryption arrives, so is its Message. This rests on the order
    // of items in the file.
    QMap<QByteArray, QByteArray> latest;
    for (const auto &[name, hex] : items) {
        latest.insert(name, hex);
        if (name == "Coefficient") {
            CryptoPP::InvertibleRSAFunction key;
            // Crypto++ takes n, e, d, p, q, dp, dq and u in this order; "Exponent" is the private
            // one.
            key.Initialize(
                integer(latest.value("Modulus")), integer(latest.value("Public exponent")),
                integer(latest.value("Exponent")), integer(latest.value("Prime 1")),
                integer(latest.value("Prime 2")), integer(latest.value("Prime exponent 1")),
                integer(latest.value("Prime exponent 2")), integer(hex));
            CryptoPP::ByteQueue queue;
            CryptoPP::RSA::PrivateKey(key).Save(queue);
            QByteArray der(int(queue.MaxRetrievable()), '\0');
            queue.Get(reinterpret_cast<CryptoPP::byte *>(der.data()), size_t(der.size()));
            examples.append({ der, {} });
        } else if (name == "Encryption" && !examples.isEmpty()) {
            examples.last().messages.append(
                { QByteArray::fromHex(latest.value("Message")), QByteArray::fromHex(hex) });
        }
    }
    return examples;
}

} // namespace

TEST(Rsa, Pkcs1v15Decryption)
{
    const QList<RsaExample> examples = rsaExamples();
    // 15 keys of 20 messages each: the counts catch a parser slip that would shorten the loops.
    // PKCS #1 v1.5 pads with random bytes when encrypting, so decryption is the direction with a
    // fixed answer.
    ASSERT_EQ(examples.size(), 15);
    int checked = 0;
    for (const RsaExample &example : examples) {
        for (const auto &[message, encryption] : example.messages) {
            EXPECT_EQ(rsaDecrypt(example.privateKeyDer, encryption).toHex(), message.toHex());
            ++checked;
        }
    }
    EXPECT_EQ(checked, 15 * 20);
}
