// The content fetches' key pairs, made ahead on another thread: ready before the first fetch
// asks, never handed out twice, a failed making reported and the next one made anew.
#include "keypairsupply.h"

#include <QMutex>
#include <QThread>
#include <QtTest>

#include <atomic>

using kivqplayer::KeyPairSupply;

namespace {

// Numbers its pairs; fails those whose number is listed.
struct CountingMaker
{
    QList<int> failing;
    std::atomic<int> made { 0 };
    QMutex mutex;
    QList<Qt::HANDLE> threads;

    KeyPairSupply::Maker maker()
    {
        return [this](QString &publicKey, QString &privateKey) {
            const int number = ++made;
            {
                QMutexLocker lock(&mutex);
                threads << QThread::currentThreadId();
            }
            publicKey = QStringLiteral("public %1").arg(number);
            privateKey = QStringLiteral("private %1").arg(number);
            return !failing.contains(number);
        };
    }
};

} // namespace

class KeyPairSupplyTest : public QObject
{
    Q_OBJECT

private slots:
    void eachTakeGetsThePairMadeForIt_data();
    void eachTakeGetsThePairMadeForIt();
    void madeBeforeItIsAskedFor();
};

void KeyPairSupplyTest::eachTakeGetsThePairMadeForIt_data()
{
    QTest::addColumn<QList<int>>("failing");
    // What each of three takes gives: the pair's number, or 0 for a failure.
    QTest::addColumn<QList<int>>("taken");

    QTest::newRow("all made") << QList<int> {} << QList<int> { 1, 2, 3 };
    QTest::newRow("the first fails") << QList<int> { 1 } << QList<int> { 0, 2, 3 };
    QTest::newRow("one in the middle fails") << QList<int> { 2 } << QList<int> { 1, 0, 3 };
}

void KeyPairSupplyTest::eachTakeGetsThePairMadeForIt()
{
    QFETCH(QList<int>, failing);
    QFETCH(QList<int>, taken);
    CountingMaker counting;
    counting.failing = failing;
    KeyPairSupply supply(counting.maker());
    for (const int expected : taken) {
        QString publicKey;
        QString privateKey;
        const bool made = supply.take(publicKey, privateKey);
        QCOMPARE(made, expected != 0);
        if (made) {
            QCOMPARE(publicKey, QStringLiteral("public %1").arg(expected));
            QCOMPARE(privateKey, QStringLiteral("private %1").arg(expected));
        } else {
            QVERIFY(publicKey.isEmpty() && privateKey.isEmpty());
        }
    }
}

void KeyPairSupplyTest::madeBeforeItIsAskedFor()
{
    CountingMaker counting;
    {
        KeyPairSupply supply(counting.maker());
        // The first pair is made without anyone asking, and the next once it is taken.
        QTRY_COMPARE(counting.made.load(), 1);
        QString publicKey;
        QString privateKey;
        QVERIFY(supply.take(publicKey, privateKey));
        QTRY_COMPARE(counting.made.load(), 2);
    }
    QMutexLocker lock(&counting.mutex);
    QCOMPARE(counting.threads.size(), 2);
    for (Qt::HANDLE thread : qAsConst(counting.threads))
        QVERIFY(thread != QThread::currentThreadId());
}

QTEST_GUILESS_MAIN(KeyPairSupplyTest)
#include "tst_keypairsupply.moc"
