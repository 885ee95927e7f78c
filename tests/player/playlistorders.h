#pragma once

// The ways the callers of a player hand it an HLS playlist they hold in memory: the playlist
// text first and its key third, or the key (without one, the playlist's address) first and the
// text third. The entries are read against the player's service URL, from an offline folder,
// or from absolute web addresses with no base at all.
#include "mediafiles.h"
#include "playersignals.h"
#include "schoolserver.h"

#include <QFile>
#include <QtTest>

namespace playlistorders {

inline const QByteArray kKey = "00112233445566778899aabbccddeeff";
inline const QString kCourse = QStringLiteral("course-7");
constexpr qint64 kLengthMs = 300;

// Makes the medium and its HLS copies the rows read: folder/sealed (AES-128 with kKey and
// kCourse) and folder/plain, each in two segments.
inline bool makeCopies(const QString &folder, QString *error)
{
    using localschool::MediaFiles;
    const QString tone = folder + QStringLiteral("/playlist-tone.m4a");
    return MediaFiles::tone(tone, 440, kLengthMs / 1000.0, error)
        && MediaFiles::hls(tone, folder + QStringLiteral("/sealed"), 0.15, kKey, kCourse, error)
        && MediaFiles::hls(tone, folder + QStringLiteral("/plain"), 0.15, {}, {}, error);
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The playlist as a service writes it when its entries live on another host.
inline QByteArray withAbsoluteEntries(const QByteArray &text, const QByteArray &base)
{
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray &line : lines) {
        if (line.startsWith("#EXT-X-KEY:"))
            line.replace("URI=\"", "URI=\"" + base);
        else if (!line.isEmpty() && !line.startsWith('#'))
            line.prepend(base);
    }
    return lines.join('\n');
}

// Columns: first, courseId, third (the texts of open), serviceUrl, and online (the segments
// are read from the service). served: the URL under which the service shows folder, ending
// in "/".
inline void addRows(const QString &folder, const QString &served)
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("courseId");
    QTest::addColumn<QByteArray>("third");
    QTest::addColumn<QString>("serviceUrl");
    QTest::addColumn<bool>("online");

    const QByteArray sealed = readFile(folder + QStringLiteral("/sealed/index.m3u8"));
    const QByteArray plain = readFile(folder + QStringLiteral("/plain/index.m3u8"));
    const QByteArray absolute = withAbsoluteEntries(sealed, (served + "sealed/").toUtf8());
    const QString hexKey = QString::fromLatin1(kKey);
    const QString base64Key = QString::fromLatin1(QByteArray::fromHex(kKey).toBase64());
    const QString sealedFolder = folder + QStringLiteral("/sealed");

    QTest::newRow("playlist, key; service URL")
        << QString::fromUtf8(sealed) << kCourse << kKey << served + "sealed/" << true;
    QTest::newRow("key, playlist; service URL")
        << hexKey << kCourse << sealed << served + "sealed/" << true;
    QTest::newRow("playlist, key; offline folder")
        << QString::fromUtf8(sealed) << kCourse << kKey << sealedFolder << false;
    QTest::newRow("Base64 key, playlist; offline folder")
        << base64Key << kCourse << sealed << sealedFolder << false;
    QTest::newRow("playlist, key; absolute entries")
        << QString::fromUtf8(absolute) << kCourse << kKey << QString() << true;
    QTest::newRow("key, playlist; absolute entries")
        << hexKey << kCourse << absolute << QString() << true;
    QTest::newRow("address, playlist without a key; service")
        << served + "plain/index.m3u8" << QString() << plain << QString() << true;
    QTest::newRow("path, playlist without a key; offline")
        << folder + "/plain/index.m3u8" << QString() << plain << QString() << false;
}

// Opens the row's texts on player, plays and checks that the whole medium was heard from
// where the row says. server: the service behind served.
inline void playToTheEnd(kiv::AbstractLineMediaPlayer &player, localschool::SchoolServer &server,
                         int waitMs)
{
    QFETCH(QString, first);
    QFETCH(QString, courseId);
    QFETCH(QByteArray, third);
    QFETCH(QString, serviceUrl);
    QFETCH(bool, online);
    server.clearRequests();
    PlayerSignals heard(&player);
    player.setServiceUrl(serviceUrl);
    QVERIFY(player.open(first, courseId, third, 0, -1, 20));
    player.play();
    QVERIFY2(QTest::qWaitFor([&] { return heard.saw("finished") || heard.saidError(); }, waitMs),
             qPrintable(heard.log.join(", ")));
    QVERIFY2(!heard.saidError(), qPrintable(heard.log.join(", ")));
    QVERIFY2(heard.positions.last() >= kLengthMs - 100,
             qPrintable(QString::number(heard.positions.last())));
    const auto requests = server.requests();
    const bool readSegments
        = std::any_of(requests.begin(), requests.end(),
                      [](const auto &request) { return request.path.endsWith(".ts"); });
    QCOMPARE(readSegments, online);
}

} // namespace playlistorders
