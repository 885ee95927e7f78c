// The replies of a server that goes for its client's memory, as a client of Qt's own sees
// them, and the second loopback host that stands for another server.
#include "hostilereplies.h"
#include "schoolserver.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

using localschool::RecordedRequest;
using localschool::SchoolServer;
using localschool::ScriptedReply;

class HostileRepliesTest : public QObject
{
    Q_OBJECT

private slots:
    void gzipBombInflatesToItsSize();
    void endlessBodyNeverEnds_data();
    void endlessBodyNeverEnds();
    void secondHostListensOnItsOwnAddress();
};

// Qt inflates what it asked gzip for: the bomb's few wire bytes become the whole size.
void HostileRepliesTest::gzipBombInflatesToItsSize()
{
    constexpr qint64 kMiB = 1024 * 1024;
    const ScriptedReply bomb = localschool::gzipBomb(64);
    QVERIFY(bomb.body.size() < 64 * kMiB / 500);
    SchoolServer server;
    QVERIFY(server.listen());
    server.setFallback([bomb](const RecordedRequest &) { return bomb; });
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(QNetworkRequest(server.url("/bomb")));
    qint64 inflated = 0;
    bool zerosOnly = true;
    connect(reply, &QNetworkReply::readyRead, reply, [&] {
        const QByteArray chunk = reply->readAll();
        inflated += chunk.size();
        zerosOnly = zerosOnly && chunk.count('\0') == chunk.size();
    });
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(10000));
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(inflated, 64 * kMiB);
    QVERIFY(zerosOnly);
    delete reply;
}

void HostileRepliesTest::endlessBodyNeverEnds_data()
{
    QTest::addColumn<bool>("chunked");
    QTest::newRow("until close") << false;
    QTest::newRow("chunked") << true;
}

void HostileRepliesTest::endlessBodyNeverEnds()
{
    QFETCH(bool, chunked);
    constexpr qint64 kEnough = 8 * 1024 * 1024;
    SchoolServer server;
    QVERIFY(server.listen());
    server.setFallback(
        [chunked](const RecordedRequest &) { return localschool::endlessBody(chunked); });
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(QNetworkRequest(server.url("/endless")));
    qint64 received = 0;
    connect(reply, &QNetworkReply::readyRead, reply, [&] { received += reply->readAll().size(); });
    QSignalSpy read(reply, &QNetworkReply::readyRead);
    while (received < kEnough && !reply->isFinished())
        QVERIFY(read.wait(5000));
    QVERIFY(!reply->isFinished());
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    reply->abort();
    delete reply;
}

// Another server for the client: its own address in the URLs it gives, and only what was
// sent to it in its record.
void HostileRepliesTest::secondHostListensOnItsOwnAddress()
{
    SchoolServer first;
    SchoolServer second;
    QVERIFY(first.listen());
    QVERIFY(second.listenOn(QHostAddress(QStringLiteral("127.0.0.2"))));
    QCOMPARE(second.url("/x").host(), QStringLiteral("127.0.0.2"));
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(QNetworkRequest(second.url("/there")));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(5000));
    QCOMPARE(second.requests().size(), 1);
    QCOMPARE(second.requests().first().path, QByteArray("/there"));
    QVERIFY(first.requests().isEmpty());
    delete reply;
}

QTEST_GUILESS_MAIN(HostileRepliesTest)
#include "tst_hostilereplies.moc"
