#include "hlskey.h"

#include <QtTest>

class HlsKeyTest : public QObject
{
    Q_OBJECT

private slots:
    void suppliedTexts_data();
    void suppliedTexts();
    void courseIdMixesTheKey_data();
    void courseIdMixesTheKey();
};

void HlsKeyTest::suppliedTexts_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("bytes"); // empty: refused

    const QByteArray key = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    QTest::newRow("hex") << QByteArray("00112233445566778899aabbccddeeff") << key;
    QTest::newRow("hex, upper case") << QByteArray("00112233445566778899AABBCCDDEEFF") << key;
    QTest::newRow("base64") << key.toBase64() << key;
    QTest::newRow("base64 unpadded") << key.toBase64(QByteArray::OmitTrailingEquals) << key;
    QTest::newRow("raw") << QByteArray("0123456789abcdef") << QByteArray("0123456789abcdef");
    QTest::newRow("31 hex digits") << QByteArray("0112233445566778899aabbccddeeff") << QByteArray();
    QTest::newRow("32 characters, not hex")
        << QByteArray("00112233445566778899aabbccddeefg") << QByteArray();
    QTest::newRow("base64 of 15 bytes") << key.left(15).toBase64() << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void HlsKeyTest::suppliedTexts()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, bytes);
    QString error;
    QCOMPARE(HlsKey::parseSupplied(text, &error), bytes);
    QCOMPARE(error.isEmpty(), !bytes.isEmpty());
}

void HlsKeyTest::courseIdMixesTheKey_data()
{
    QTest::addColumn<QString>("courseId");
    QTest::addColumn<QByteArray>("aesKey");
    // HMAC-SHA-256(key: the course id, message 00112233…eeff), first 16 bytes, by openssl dgst
    // and by Python's hmac module.
    QTest::newRow("course id") << QStringLiteral("course-42")
                               << QByteArray::fromHex("24f04430be6649fa0c30e0f6eedf71e5");
    QTest::newRow("course id as UTF-8") << QStringLiteral("Kurs-\u00e47")
                                        << QByteArray::fromHex("925fcab13ba774fe52c90e930ff90334");
    QTest::newRow("no course id") << QString()
                                  << QByteArray::fromHex("00112233445566778899aabbccddeeff");
}

void HlsKeyTest::courseIdMixesTheKey()
{
    QFETCH(QString, courseId);
    QFETCH(QByteArray, aesKey);
    QString error;
    QCOMPARE(HlsKey::fromSupplied("00112233445566778899aabbccddeeff", courseId, &error), aesKey);
}

QTEST_GUILESS_MAIN(HlsKeyTest)
#include "tst_hlskey.moc"
