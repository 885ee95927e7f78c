/*
 * Checks that copyWhole() shortens a long UTF-8 text to fit a fixed character field without
 * splitting a character, and ends it with a zero byte. Each row is compared exactly in the account
 * field, then by its properties in the shorter token field.
 */
#include "accountfields.h"
#include "kernelrecords.h"

#include <QTest>

#include <cstring>

class AccountFieldsTest : public QObject
{
    Q_OBJECT

private slots:
    void textIsCutAtAWholeCharacter_data();
    void textIsCutAtAWholeCharacter();
};

void AccountFieldsTest::textIsCutAtAWholeCharacter_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("kept");

    const QByteArray ascii(300, 'a');
    QTest::newRow("300 ASCII bytes keep 255") << ascii << ascii.left(255);
    QTest::newRow("fits") << QByteArray("learner") << QByteArray("learner");
    // 254 bytes, then a three-byte character that would end at byte 257.
    const QByteArray wide = QByteArray(254, 'b') + QString(QChar(0x5B66)).toUtf8() + "c";
    QTest::newRow("three-byte character at the end") << wide << QByteArray(254, 'b');
    // 254 + 2 = 256 bytes is one more than the 255 kept, so the whole character goes and 254 bytes
    // stay.
    const QByteArray twoByte = QByteArray(254, 'b') + QString(QChar(0xE9)).toUtf8();
    QTest::newRow("two-byte character ending at 256") << twoByte << QByteArray(254, 'b');
    const QByteArray exact = QByteArray(253, 'b') + QString(QChar(0xE9)).toUtf8();
    QTest::newRow("two-byte character ending at 255") << exact << exact;
}

void AccountFieldsTest::textIsCutAtAWholeCharacter()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, kept);
    tAccountInfo info;
    // The filler has no zero byte, so a missing terminator would show as extra text in the
    // comparison below.
    std::memset(info.account, 'x', sizeof info.account);
    accountfields::copyWhole(info.account, text);
    QCOMPARE(QByteArray(info.account), kept);
    // A split character would decode to a replacement character, and the bytes encoded again would
    // differ.
    QVERIFY(QString::fromUtf8(info.account).toUtf8() == kept);
    // The same rule on the 128-byte token fields.
    accountfields::copyWhole(info.accessToken, text);
    QVERIFY(qstrlen(info.accessToken) <= 127);
    QCOMPARE(QString::fromUtf8(info.accessToken).toUtf8(), QByteArray(info.accessToken));
}

QTEST_APPLESS_MAIN(AccountFieldsTest)
#include "tst_accountfields.moc"
