#include "hlsplaylist.h"

#include <QtTest>

class HlsPlaylistTest : public QObject
{
    Q_OBJECT

private slots:
    void uris_data();
    void uris();
    void keysPointAtTheSuppliedKey();
    void unplaceableUriFails();
};

void HlsPlaylistTest::uris_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("playlistUrl");
    QTest::addColumn<QString>("baseUrl");
    QTest::addColumn<QString>("resolved"); // empty: refused

    QTest::newRow("absolute stays") << "https://cdn.test/a/s1.ts"
                                    << ""
                                    << "/offline/c1"
                                    << "https://cdn.test/a/s1.ts";
    QTest::newRow("web: rooted against the host") << "/a/b/s1.ts"
                                                  << ""
                                                  << "https://cdn.test"
                                                  << "https://cdn.test/a/b/s1.ts";
    QTest::newRow("web: relative beside the playlist") << "s1.ts"
                                                       << "/a/b/index.m3u8"
                                                       << "https://cdn.test/"
                                                       << "https://cdn.test/a/b/s1.ts";
    QTest::newRow("web: relative, absolute playlist") << "s1.ts"
                                                      << "https://cdn.test/x/index.m3u8"
                                                      << ""
                                                      << "https://cdn.test/x/s1.ts";
    QTest::newRow("offline: rooted hangs below the folder") << "/s1.ts"
                                                            << ""
                                                            << "/data/c1"
                                                            << "/data/c1/s1.ts";
    QTest::newRow("offline: relative, no playlist address") << "s1.ts"
                                                            << ""
                                                            << "/data/c1/"
                                                            << "/data/c1/s1.ts";
    QTest::newRow("offline: relative beside a playlist in a subfolder") << "s1.ts"
                                                                        << "/hls/index.m3u8"
                                                                        << "/data/c1"
                                                                        << "/data/c1/hls/s1.ts";
    QTest::newRow("offline: file URL base") << "/s1.ts"
                                            << ""
                                            << "file:///data/c1"
                                            << "/data/c1/s1.ts";
    QTest::newRow("offline: climbing out is refused") << "/../../etc/passwd"
                                                      << ""
                                                      << "/data/c1"
                                                      << "";
    QTest::newRow("no base at all") << "s1.ts"
                                    << ""
                                    << ""
                                    << "";
}

void HlsPlaylistTest::uris()
{
    QFETCH(QString, uri);
    QFETCH(QString, playlistUrl);
    QFETCH(QString, baseUrl);
    QFETCH(QString, resolved);
    QCOMPARE(HlsPlaylist::resolveUri(uri, playlistUrl, baseUrl), resolved);
}

void HlsPlaylistTest::keysPointAtTheSuppliedKey()
{
    const QByteArray text = "#EXTM3U\n#EXT-X-KEY:METHOD=AES-128,URI=\"/k/key.bin\",IV=0x01\n"
                            "#EXTINF:1.0,\n/a/s0.ts\n#EXT-X-KEY:METHOD=NONE\n#EXTINF:1.0,\n"
                            "/a/s1.ts\n#EXT-X-ENDLIST\n";
    QByteArray out;
    QString error;
    QVERIFY(HlsPlaylist::rewrite(text, QString(), QStringLiteral("https://cdn.test"), true, &out,
                                 &error));
    const QByteArray expected = "#EXTM3U\n#EXT-X-KEY:METHOD=AES-128,URI=\""
        + HlsPlaylist::keyMarker()
        + "\",IV=0x01\n#EXTINF:1.0,\nhttps://cdn.test/a/s0.ts\n"
          "#EXT-X-KEY:METHOD=NONE\n#EXTINF:1.0,\n"
          "https://cdn.test/a/s1.ts\n#EXT-X-ENDLIST\n";
    QCOMPARE(out, expected);

    // Without a supplied key the listed key is fetched like a segment.
    QVERIFY(HlsPlaylist::rewrite(text, QString(), QStringLiteral("https://cdn.test"), false, &out,
                                 &error));
    QVERIFY(out.contains("URI=\"https://cdn.test/k/key.bin\""));
}

void HlsPlaylistTest::unplaceableUriFails()
{
    QByteArray out = "untouched";
    QString error;
    QVERIFY(!HlsPlaylist::rewrite("#EXTM3U\n#EXTINF:1,\n/../up.ts\n", QString(),
                                  QStringLiteral("/data/c1"), false, &out, &error));
    QVERIFY(error.contains("/../up.ts"));
    QCOMPARE(out, QByteArray("untouched"));

    // The error names the entry with its query's names only: it may end in a log line.
    QVERIFY(!HlsPlaylist::rewrite("#EXTM3U\n#EXTINF:1,\ns1.ts?token=s3cret&n=2#x\n", QString(),
                                  QString(), false, &out, &error));
    QVERIFY2(error.contains("\"s1.ts?token&n\""), qPrintable(error));
    QVERIFY2(!error.contains("s3cret"), qPrintable(error));
}

QTEST_GUILESS_MAIN(HlsPlaylistTest)
#include "tst_hlsplaylist.moc"
