/*
 * Tables of inputs and expected results for MediaSource. fromTexts() sorts two texts into address,
 * playlist and key by what they contain, whichever comes first, isNetwork() tells whether playing
 * needs the web, and check() returns a complaint or an empty string. Each method ending in _data()
 * fills the rows and Qt Test runs the method without that ending once per row, so a new case
 * usually needs only a new row.
 */
#include "mediasource.h"

#include <QtTest>

// Lets a MediaSource be stored in a QVariant, which the test table needs for its column of that
// type.
Q_DECLARE_METATYPE(MediaSource)

class MediaSourceTest : public QObject
{
    Q_OBJECT

private slots:
    void textsInEitherOrder_data();
    void textsInEitherOrder();
    void network_data();
    void network();
    void check_data();
    void check();
};

void MediaSourceTest::textsInEitherOrder_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QByteArray>("playlist");
    QTest::addColumn<QByteArray>("key");

    const QByteArray text = "#EXTM3U\n#EXTINF:1,\ns.ts\n";
    const QByteArray hex = "00112233445566778899aabbccddeeff";
    // The same sixteen bytes as the hex text, in 24 characters instead of 32. The rows expect a
    // key back in the form it was given, not decoded.
    const QByteArray base64 = QByteArray::fromHex(hex).toBase64();
    const QByteArray none;
    QTest::newRow("address, playlist")
        << "/a/index.m3u8" << text << "/a/index.m3u8" << text << none;
    QTest::newRow("playlist, address") << QString::fromUtf8(text) << QByteArray("/a/index.m3u8")
                                       << "/a/index.m3u8" << text << none;
    QTest::newRow("address twice") << "https://h/a.m3u8" << QByteArray("https://h/a.m3u8")
                                   << "https://h/a.m3u8" << QByteArray() << none;
    QTest::newRow("address only in the second")
        << "" << QByteArray("/media/a.mp4") << "/media/a.mp4" << QByteArray() << none;
    // The mark must not hide the playlist, and it is not stripped either: the expected bytes still
    // begin with it.
    QTest::newRow("playlist with a byte-order mark")
        << "" << QByteArray("\xEF\xBB\xBF" + text) << "" << QByteArray("\xEF\xBB\xBF" + text)
        << none;
    QTest::newRow("playlist, key") << QString::fromUtf8(text) << hex << "" << text << hex;
    QTest::newRow("key, playlist") << QString::fromLatin1(hex) << text << "" << text << hex;
    QTest::newRow("Base64 key, playlist")
        << QString::fromLatin1(base64) << text << "" << text << base64;
    QTest::newRow("address, key") << "https://h/a.m3u8" << hex << "https://h/a.m3u8" << none << hex;
    QTest::newRow("key, address") << QString::fromLatin1(hex) << QByteArray("https://h/a.m3u8")
                                  << "https://h/a.m3u8" << none << hex;
    // Sixteen bytes, as a raw key is: the dot makes it an address.
    QTest::newRow("path of a key's length, playlist")
        << "/data/a/tone.wav" << text << "/data/a/tone.wav" << text << none;
    // Next to an address, a text that is no playlist is taken for the key even when its length is
    // wrong. It has to survive here so that check() can refuse it, as the row "bad key" there
    // expects.
    QTest::newRow("bad key after an address, kept to be refused")
        << "https://h/a.m3u8" << QByteArray("short") << "https://h/a.m3u8" << none
        << QByteArray("short");
}

void MediaSourceTest::textsInEitherOrder()
{
    QFETCH(QString, first);
    QFETCH(QByteArray, second);
    QFETCH(QString, url);
    QFETCH(QByteArray, playlist);
    QFETCH(QByteArray, key);
    const MediaSource source = MediaSource::fromTexts(first, second);
    QCOMPARE(source.url, url);
    QCOMPARE(source.playlist, playlist);
    QCOMPARE(source.key, key);
}

void MediaSourceTest::network_data()
{
    QTest::addColumn<MediaSource>("source");
    QTest::addColumn<bool>("network");

    // The medium's address, the playlist in memory, its base and the supplied key.
    const auto source = [](const QString &url, const QByteArray &playlist, const QString &base,
                           const QByteArray &key) {
        // The braces fill the members in the order of their declaration, so a member added in the
        // middle of MediaSource would shift these values.
        return MediaSource { url, playlist, base, QString(), key };
    };
    const QByteArray relative = "#EXTM3U\n#EXT-X-KEY:METHOD=AES-128,URI=\"key.bin\"\ns0.ts\n";
    const QByteArray absolute = "#EXTM3U\n#EXTINF:1,\nhttps://cdn.test/c/s0.ts\n";
    const QByteArray webKey
        = "#EXTM3U\n#EXT-X-KEY:METHOD=AES-128,URI=\"http://cdn.test/k\"\ns0.ts\n";
    const QByteArray key = "00112233445566778899aabbccddeeff";
    const QString folder = QStringLiteral("/offline/c1");
    QTest::newRow("file") << source("/m/a.mp4", {}, {}, {}) << false;
    // The scheme counts in capitals too.
    QTest::newRow("web address") << source("HTTPS://h/a.mp4", {}, {}, {}) << true;
    QTest::newRow("memory, offline folder") << source({}, relative, folder, key) << false;
    QTest::newRow("memory, service URL") << source({}, relative, "http://h/media/", key) << true;
    QTest::newRow("memory, absolute entries, no base") << source({}, absolute, {}, key) << true;
    QTest::newRow("memory, absolute entries, offline folder")
        << source({}, absolute, folder, {}) << true;
    // The segment is in the offline folder but the key entry points to the web, so without a
    // supplied key something must be fetched. The next row supplies the key, and nothing is left
    // to fetch.
    QTest::newRow("memory, web key entry fetched") << source({}, webKey, folder, {}) << true;
    QTest::newRow("memory, web key entry answered in memory")
        << source({}, webKey, folder, key) << false;
}

void MediaSourceTest::network()
{
    QFETCH(MediaSource, source);
    QFETCH(bool, network);
    QCOMPARE(source.isNetwork(), network);
}

void MediaSourceTest::check_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QString>("complaint"); // empty: accepted

    // The beginning, up to and including "q=", has 18 characters, so the whole is exactly
    // kMaxUrlBytes long. One more "x" in a row below takes it over the limit.
    const QString longUrl = "https://h/a.mp4?q=" + QString(MediaSource::kMaxUrlBytes - 18, 'x');
    QTest::newRow("file") << "/m/a.mp4" << QByteArray() << "";
    QTest::newRow("longest URL") << longUrl << QByteArray() << "";
    QTest::newRow("one byte longer") << longUrl + "x" << QByteArray() << "longer than 4095";
    QTest::newRow("nothing") << "" << QByteArray() << "No medium";
    QTest::newRow("key for an mp4")
        << "https://h/a.mp4" << QByteArray("00112233445566778899aabbccddeeff") << "no HLS";
    // The query after .m3u8 must not hide that this is a playlist, for which a key is accepted.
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
    // An accepted source must give no text at all. For a refused one the error need only contain
    // the given piece, so the wording around it can change.
    if (complaint.isEmpty())
        QVERIFY2(error.isEmpty(), qPrintable(error));
    else
        QVERIFY2(error.contains(complaint), qPrintable(error));
}

QTEST_GUILESS_MAIN(MediaSourceTest)
#include "tst_mediasource.moc"
