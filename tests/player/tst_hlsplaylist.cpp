/*
 * Checks how HLS playlist text is rewritten so that its entries point at absolute web addresses or
 * at paths inside a local folder, and how entries that cannot be placed are refused. Two
 * table-driven tests cover the resolving of single URIs and the building of a whole set from a
 * master playlist; two direct tests cover key lines and the error text. The set test passes a stub
 * in place of real loading, so no network or disk content is involved. That stub picks its answer
 * from the file name in the requested address, which ties the rows of the table to the names it
 * recognises.
 */
#include "hlsplaylist.h"
#include "hlsplaylistset.h"

#include <QtTest>

// Qt Test runs the private slots in declaration order and treats a slot ending in _data as the
// table for the slot of the same name. Renaming one of a pair alone leaves the QFETCH calls
// without data.
class HlsPlaylistTest : public QObject
{
    Q_OBJECT

private slots:
    void uris_data();
    void uris();
    void keysPointAtTheSuppliedKey();
    void unplaceableUriFails();
    void playlistSets_data();
    void playlistSets();
};

void HlsPlaylistTest::uris_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("playlistUrl");
    QTest::addColumn<QString>("baseUrl");
    QTest::addColumn<QString>("resolved"); // empty: refused

    QTest::newRow("web: absolute stays") << "https://cdn.test/a/s1.ts"
                                         << ""
                                         << "https://cdn.test"
                                         << "https://cdn.test/a/s1.ts";
    QTest::newRow("no base: web URL stays") << "https://cdn.test/a/s1.ts"
                                            << ""
                                            << ""
                                            << "https://cdn.test/a/s1.ts";
    QTest::newRow("web: rooted against the host") << "/a/b/s1.ts"
                                                  << ""
                                                  << "https://cdn.test"
                                                  << "https://cdn.test/a/b/s1.ts";
    // The base ends in a slash and the playlist address starts with one, yet the result has a
    // single slash between host and path. The last part of the playlist address is dropped, so
    // index.m3u8 gives way to s1.ts.
    QTest::newRow("web: relative beside the playlist") << "s1.ts"
                                                       << "/a/b/index.m3u8"
                                                       << "https://cdn.test/"
                                                       << "https://cdn.test/a/b/s1.ts";
    QTest::newRow("web: relative, absolute playlist") << "s1.ts"
                                                      << "https://cdn.test/x/index.m3u8"
                                                      << ""
                                                      << "https://cdn.test/x/s1.ts";
    // With a folder as base, a leading slash means the folder and not the root of the file system:
    // /s1.ts becomes /data/c1/s1.ts.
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
    // The base may be a file URL, but the result is still a plain path without a scheme.
    QTest::newRow("offline: file URL base") << "/s1.ts"
                                            << ""
                                            << "file:///data/c1"
                                            << "/data/c1/s1.ts";
    // Joined to the folder this reads /data/c1/../../etc/passwd, which collapses to /etc/passwd,
    // so the outcome has to be judged after the dots are resolved.
    QTest::newRow("offline: climbing out is refused") << "/../../etc/passwd"
                                                      << ""
                                                      << "/data/c1"
                                                      << "";
    // A local copy reads its own folder only, whatever scheme an entry names.
    QTest::newRow("offline: web URL is refused") << "https://cdn.test/a/s1.ts"
                                                 << ""
                                                 << "/data/c1"
                                                 << "";
    // The URL is already absolute, so the playlist's own folder must not be added again; that
    // would give /data/c1/hls/hls/s1.ts.
    QTest::newRow("offline: file URL inside is its path") << "file:///data/c1/hls/s1.ts"
                                                          << "/hls/index.m3u8"
                                                          << "/data/c1"
                                                          << "/data/c1/hls/s1.ts";
    QTest::newRow("offline: file URL outside is refused") << "file:///etc/passwd"
                                                          << ""
                                                          << "/data/c1"
                                                          << "";
    QTest::newRow("offline: short file URL outside is refused") << "file:/etc/passwd"
                                                                << ""
                                                                << "/data/c1"
                                                                << "";
    // %2e%2e decodes to two dots, which makes the path /data/c2/s1.ts, a sibling of the folder.
    // Compared before decoding, it would still seem to begin with /data/c1/ and pass.
    QTest::newRow("offline: encoded climb in a file URL") << "file:///data/c1/%2e%2e/c2/s1.ts"
                                                          << ""
                                                          << "/data/c1"
                                                          << "";
    QTest::newRow("offline: another scheme is refused") << "crypto+file:///etc/passwd"
                                                        << ""
                                                        << "/data/c1"
                                                        << "";
    // Without a base a web URL passes through unchanged, but a local file does not: there is no
    // folder it could be shown to lie in.
    QTest::newRow("no base: file URL is refused") << "file:///etc/passwd"
                                                  << ""
                                                  << ""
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
    // The first key line has a URI to replace and an IV after it that must survive; the second,
    // METHOD=NONE, has no URI and must come through as it is.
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
    // Comparing the full text also pins the order of the lines, the untouched tags and the final
    // newline, which a search for the new addresses would miss.
    QCOMPARE(out, expected);

    // Without a supplied key the listed key is fetched like a segment.
    QVERIFY(HlsPlaylist::rewrite(text, QString(), QStringLiteral("https://cdn.test"), false, &out,
                                 &error));
    QVERIFY(out.contains("URI=\"https://cdn.test/k/key.bin\""));
}

void HlsPlaylistTest::unplaceableUriFails()
{
    // The marker text shows that a failed rewrite leaves the caller's output alone instead of
    // handing back a half-written playlist.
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
    // The check before this proves that the shortened entry is present; this one proves that the
    // value does not also appear elsewhere in the message.
    QVERIFY2(!error.contains("s3cret"), qPrintable(error));
}

void HlsPlaylistTest::playlistSets_data()
{
    QTest::addColumn<QByteArray>("top");
    QTest::addColumn<QString>("base");
    QTest::addColumn<int>("files"); // 0: refused
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("fetched");

    const QByteArray segments = "#EXTM3U\n#EXTINF:1,\ns1.ts\n#EXT-X-ENDLIST\n";
    // A master names its playlists in two ways, as a URI attribute inside a tag and as a line of
    // its own after the stream tag. Both kinds have to be found, in the order of the text.
    const QByteArray master = "#EXTM3U\n#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"a\",URI=\"a/au.m3u8\"\n"
                              "#EXT-X-STREAM-INF:BANDWIDTH=1\nv/lo.m3u8\n";
    QTest::newRow("media playlist") << segments << "/data/c1" << 1 << QString() << QStringList();
    // Three files: the master itself, the audio rendition and the variant. The top playlist is
    // passed in by the caller, so it counts as a file but is not among the fetched addresses.
    QTest::newRow("master with a rendition and a variant")
        << master << "/data/c1" << 3 << QString()
        << QStringList { "/data/c1/a/au.m3u8", "/data/c1/v/lo.m3u8" };
    QTest::newRow("master on the web")
        << master << "https://cdn.test/h/" << 3 << QString()
        << QStringList { "https://cdn.test/h/a/au.m3u8", "https://cdn.test/h/v/lo.m3u8" };
    // The fetch below answers every "self" playlist with the master that lists it.
    QTest::newRow("master listing itself")
        << QByteArray("#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\nself.m3u8\n") << "/data/c1" << 0
        << "is a master playlist itself" << QStringList { "/data/c1/self.m3u8" };
    QByteArray many = "#EXTM3U\n";
    // The inclusive bound lists one playlist more than allowed: with a maximum of 32, v0 to v32
    // are 33. The expected message spells the 32 out, so changing the constant means changing that
    // row too. Its empty fetch list requires the refusal to come before anything is loaded.
    for (int i = 0; i <= HlsPlaylistSet::kMaxPlaylists; ++i)
        many += "#EXT-X-STREAM-INF:BANDWIDTH=1\nv" + QByteArray::number(i) + ".m3u8\n";
    QTest::newRow("too many variants")
        << many << "/data/c1" << 0 << "more than 32 playlists" << QStringList();
    // The stub answers both names with 3 MiB. Both requests are expected, so the refusal comes
    // only once the second has been asked for, at 6 MiB together.
    QTest::newRow("variants too large together")
        << QByteArray("#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\nbig1.m3u8\n"
                      "#EXT-X-STREAM-INF:BANDWIDTH=1\nbig2.m3u8\n")
        << "/data/c1" << 0 << "larger than"
        << QStringList { "/data/c1/big1.m3u8", "/data/c1/big2.m3u8" };
    QTest::newRow("variant outside the folder")
        << QByteArray("#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\n../c2/v.m3u8\n") << "/data/c1" << 0
        << "../c2/v.m3u8" << QStringList();
    // Here the variant itself lies inside the folder, so it is fetched once; the bad entry shows
    // only in the text that comes back. In the row above, the variant's own address is refused and
    // nothing is fetched.
    QTest::newRow("variant's segment outside the folder")
        << QByteArray("#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\nout.m3u8\n") << "/data/c1" << 0
        << "file:///etc/passwd" << QStringList { "/data/c1/out.m3u8" };
}

void HlsPlaylistTest::playlistSets()
{
    QFETCH(QByteArray, top);
    QFETCH(QString, base);
    QFETCH(int, files);
    QFETCH(QString, error);
    QFETCH(QStringList, fetched);

    QStringList asked;
    // Stands in for the loader: it notes each requested address before answering, so failed
    // requests are recorded as well. The unnamed string argument is never written, and entries are
    // still expected beside the address that was asked for.
    const auto fetch
        = [&](const QString &url, int limit, QByteArray *text, QString *, QString *why) {
              asked << url;
              if (url.endsWith("self.m3u8"))
                  *text = top;
              else if (url.contains("/big"))
                  *text = QByteArray(3 << 20, '#');
              else if (url.endsWith("out.m3u8"))
                  *text = "#EXTM3U\n#EXTINF:1,\nfile:///etc/passwd\n";
              else
                  *text = "#EXTM3U\n#EXTINF:1,\ns1.ts\n";
              // The size limit comes from the code under test, and the stub keeps to it like a
              // real loader: it gives a reason and returns false when the text is too long.
              if (text->size() > limit)
                  *why = "larger than the limit";
              return text->size() <= limit;
          };
    HlsPlaylistSet set;
    QString why;
    QCOMPARE(set.build(top, QString(), base, false, fetch, &why), files > 0);
    // Compared before the early return for refused rows, so those also prove which requests were
    // made, and in what order, before the refusal.
    QCOMPARE(asked, fetched);
    if (files == 0) {
        QVERIFY2(why.contains(error), qPrintable(why));
        return;
    }
    QCOMPARE(set.files().size(), files);
    // The library opens the listed playlists from memory, their entries where they lie.
    const QByteArray served = set.files().value(HlsPlaylist::memoryName());
    // The last two parts of the address, such as a/au.m3u8 from /data/c1/a/au.m3u8, are how the
    // master wrote the entry. Finding them in the served text would mean that the entry was not
    // replaced by a memory name.
    for (const QString &url : fetched)
        QVERIFY2(!served.contains(url.section('/', -2).toUtf8()), served.constData());
    // For a plain media playlist both lists are empty, so the loop below checks nothing.
    const QList<QByteArray> names = HlsPlaylist::playlistUris(served);
    QCOMPARE(names.size(), fetched.size());
    for (int i = 0; i < names.size(); ++i) {
        // Names and fetched addresses are paired by index, which relies on both following the
        // order of the master. For /data/c1/a/au.m3u8 the segment must be /data/c1/a/s1.ts: it is
        // resolved against the listed playlist's folder, not the master's.
        const QByteArray beside = fetched.at(i).section('/', 0, -2).toUtf8() + "/s1.ts";
        QVERIFY2(set.files().value(names.at(i)).contains(beside), names.at(i).constData());
    }
}

// The tests need no window system, so the variant without a GUI application is enough. The moc
// include after it is required because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(HlsPlaylistTest)
#include "tst_hlsplaylist.moc"
