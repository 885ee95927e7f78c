#include "mediasource.h"

#include <QtTest>

class MediaSourceTest : public QObject
{
    Q_OBJECT

private slots:
    void textsInEitherOrder_data();
    void textsInEitherOrder();
    void check_data();
    void check();
};

void MediaSourceTest::textsInEitherOrder_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QByteArray>("playlist");

    const QByteArray text = "#EXTM3U\n#EXTINF:1,\ns.ts\n";
    QTest::newRow("address, playlist") << "/a/index.m3u8" << text << "/a/index.m3u8" << text;
    QTest::newRow("playlist, address")
        << QString::fromUtf8(text) << QByteArray("/a/index.m3u8") << "/a/index.m3u8" << text;
    QTest::newRow("address twice") << "https://h/a.m3u8" << QByteArray("https://h/a.m3u8")
                                   << "https://h/a.m3u8" << QByteArray();
    QTest::newRow("address only in the second")
        << "" << QByteArray("/media/a.mp4") << "/media/a.mp4" << QByteArray();
    QTest::newRow("playlist with a byte-order mark")
        << "" << QByteArray("\xEF\xBB\xBF" + text) << "" << QByteArray("\xEF\xBB\xBF" + text);
}

void MediaSourceTest::textsInEitherOrder()
{
    QFETCH(QString, first);
    QFETCH(QByteArray, second);
    QFETCH(QString, url);
    QFETCH(QByteArray, playlist);
    const MediaSource source = MediaSource::fromTexts(first, second);
    QCOMPARE(source.url, url);
    QCOMPARE(source.playlist, playlist);
}

void MediaSourceTest::check_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QString>("complaint"); // empty: accepted

    const QString longUrl = "https://h/a.mp4?q=" + QString(MediaSource::kMaxUrlBytes - 18, 'x');
    QTest::newRow("file") << "/m/a.mp4" << QByteArray() << "";
    QTest::newRow("longest URL") << longUrl << QByteArray() << "";
    QTest::newRow("one byte longer") << longUrl + "x" << QByteArray() << "longer than 4095";
    QTest::newRow("nothing") << "" << QByteArray() << "No medium";
    QTest::newRow("key for an mp4")
        << "https://h/a.mp4" << QByteArray("00112233445566778899aabbccddeeff") << "no HLS";
    QTest::newRow("key for a playlist URL")
        << "https://h/a.m3u8?t=1" << QByteArray("00112233445566778899aabbccddeeff") << "";
    QTest::newRow("bad key") << "https://h/a.m3u8" << QByteArray("short") << "5 bytes";
}

void MediaSourceTest::check()
{
    QFETCH(QString, url);
    QFETCH(QByteArray, key);
    QFETCH(QString, complaint);
    MediaSource source;
    source.url = url;
    source.key = key;
    const QString error = source.check();
    if (complaint.isEmpty())
        QVERIFY2(error.isEmpty(), qPrintable(error));
    else
        QVERIFY2(error.contains(complaint), qPrintable(error));
}

QTEST_GUILESS_MAIN(MediaSourceTest)
#include "tst_mediasource.moc"
