// Picture fetches sharing one network access manager, against the local school service.
#include "corvanesettings.h"
#include "filledpng.h"
#include "hostilereplies.h"
#include "picturefetch.h"
#include "schoolserver.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace qcorvane;
using localschool::ScriptedReply;

namespace {

constexpr int kWaitMs = 5000;

} // namespace

class PictureFetchTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests. The picture limit becomes 65536 bytes, which the endless body
    // must run into.
    void initTestCase()
    {
        QSettings settings(m_dir.filePath("corvane.ini"), QSettings::IniFormat);
        settings.setValue("limits/pictureBytes", 64 * 1024);
        // reload() reads the file by its path while settings is still alive, so the values have to
        // be on disk by then.
        settings.sync();
        DeploymentSettings::reload(m_dir.filePath("corvane.ini"));
        QVERIFY(m_server.listen());
        m_server.route("/blue", [](const localschool::RecordedRequest &) {
            return ScriptedReply::text(filledPng({ 8, 4 }, Qt::blue));
        });
        m_server.route("/endless", [](const localschool::RecordedRequest &) {
            return localschool::endlessBody(false);
        });
    }
    void cleanupTestCase() { DeploymentSettings::reload("/nonexistent"); }

    // Both fetches run at once: the one that cannot complete must end with a null image and leave
    // the other's picture whole.
    void fetchesShareTheManager()
    {
        QNetworkAccessManager manager;
        PictureFetch good(&manager);
        PictureFetch endless(&manager);
        QSignalSpy goodDone(&good, &PictureFetch::finished);
        QSignalSpy endlessDone(&endless, &PictureFetch::finished);
        QVERIFY(good.fetch(m_server.url("/blue").toString()));
        QVERIFY(endless.fetch(m_server.url("/endless").toString()));
        QVERIFY(goodDone.wait(kWaitMs));
        QCOMPARE(goodDone.first().first().value<QImage>().pixel(1, 1), QColor(Qt::blue).rgb());
        // The endless fetch may have ended during the wait for the good one. wait() looks for a
        // further signal, so the count is asked first; otherwise it would time out.
        QVERIFY(endlessDone.size() == 1 || endlessDone.wait(kWaitMs));
        QVERIFY(endlessDone.first().first().value<QImage>().isNull());
        QVERIFY(!good.isRunning() && !endless.isRunning());
        QVERIFY(good.findChildren<QNetworkAccessManager *>().isEmpty());
    }

    void onlyTheWebIsFetched_data()
    {
        QTest::addColumn<QString>("url");
        // The file exists, so the refusal comes from its scheme and not from a missing file.
        QTest::newRow("file")
            << QUrl::fromLocalFile(QFINDTESTDATA("tst_picturefetch.cpp")).toString();
        QTest::newRow("no host") << "http:///blue";
        QTest::newRow("empty") << "";
    }
    void onlyTheWebIsFetched()
    {
        QFETCH(QString, url);
        QNetworkAccessManager manager;
        PictureFetch fetch(&manager);
        QSignalSpy done(&fetch, &PictureFetch::finished);
        // A refusal is told by the return value alone: nothing is left running and finished is not
        // emitted.
        QVERIFY(!fetch.fetch(url));
        QVERIFY(!fetch.isRunning());
        QVERIFY(done.isEmpty());
    }

private:
    QTemporaryDir m_dir;
    localschool::SchoolServer m_server;
};

QTEST_MAIN(PictureFetchTest)
#include "tst_picturefetch.moc"
