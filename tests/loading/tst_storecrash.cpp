// Store writes survive kill -9: a writer process replaces rows in a loop and is killed by its
// pid at random moments; after every kill the file checks whole and every row reads back
// whole, old or new. Meanwhile this process's own store writes the same file.
#include "coursewarestorage.h"
#include "loadingtestsettings.h"
#include "storeintegrity.h"
#include "storerows.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

#include <signal.h>

using kivqplayer::CoursewareStorage;

class StoreCrashTest : public QObject
{
    Q_OBJECT

private slots:
    void survivesKills();
};

void StoreCrashTest::survivesKills()
{
    LoadingTestSettings settings;
    QTemporaryDir dir;
    const QString file = dir.filePath("kivplayer.dat");
    const int kills = qEnvironmentVariableIntValue("KIV_CRASH_KILLS") > 0
        ? qEnvironmentVariableIntValue("KIV_CRASH_KILLS")
        : 200;
    QRandomGenerator random(QRandomGenerator::system()->generate());
    CoursewareStorage own;
    QVERIFY(own.open(file));
    int ownWrites = 0;
    int corrupt = 0;
    int rowsChecked = 0;

    for (int round = 0; round < kills; ++round) {
        QProcess writer;
        writer.setProgram(QCoreApplication::applicationDirPath() + "/loading_storewriter");
        writer.setArguments({ file, settings.path() });
        writer.start();
        QVERIFY2(writer.waitForStarted(5000), qPrintable(writer.errorString()));
        // Kill after a random number of the writer's writes, mostly in the middle of the next.
        const int writes = random.bounded(1, 6);
        int seen = 0;
        while (seen < writes) {
            if (!writer.canReadLine() && !writer.waitForReadyRead(10000))
                QFAIL("the writer stopped writing");
            while (writer.canReadLine()) {
                QCOMPARE(writer.readLine().trimmed(), QByteArray("ok"));
                ++seen;
                // Two stores on one file: this one writes while the writer does.
                QVERIFY(own.insertLearningRecords(QStringLiteral("own_%1").arg(seen % 3),
                                                  storerows::make(round, 100)));
                ++ownWrites;
            }
        }
        // A random moment within the next write or two, long rows included.
        QThread::usleep(random.bounded(30000));
        ::kill(pid_t(writer.processId()), SIGKILL);
        QVERIFY(writer.waitForFinished(5000));

        if (storeIntegrity(file) != "ok")
            ++corrupt;
        CoursewareStorage store;
        QVERIFY(store.open(file));
        for (int slot = 0; slot < 4; ++slot) {
            const QString content = store.getContent(QStringLiteral("c%1").arg(slot), "u1");
            const QString records = store.getLearningRecords(QStringLiteral("c%1_u1").arg(slot));
            for (const QString &row : { content, records }) {
                if (row.isEmpty())
                    continue; // not written yet
                ++rowsChecked;
                if (!storerows::isWhole(row))
                    ++corrupt;
            }
        }
    }
    qInfo("kills: %d, rows checked: %d, corrupt: %d, own writes: %d", kills, rowsChecked, corrupt,
          ownWrites);
    QCOMPARE(corrupt, 0);
    QVERIFY(rowsChecked > kills);
}

QTEST_GUILESS_MAIN(StoreCrashTest)
#include "tst_storecrash.moc"
