// One download slot against the local school service and the courseware player's real
// downloader: every way a job ends, the renewal of a refused user sign, and what a cancel or
// an earlier job must not leave behind.
#include "downloadsschool.h"
#include "lessondownloader.h"
#include "serviceanswer.h"

#include "coursewaredownloadmanager.h"

#include <QSignalSpy>
#include <QtTest>

using localschool::RecordedRequest;
using localschool::ScriptedReply;
using qcorvane::LessonDownloader;

namespace {

constexpr int kTimeoutMs = 1000;

// The lesson service answers other requests as well, so the tampers use this to replace only the
// lesson information and let the rest through.
bool isLessonInfo(const RecordedRequest &request)
{
    return request.path == kLessonInfoPath;
}

} // namespace

// The school, the signed-in transport and the courseware cache serve all tests, while the slot is
// made anew for each. A test bends the answers of the services through tampers, starts a job and
// waits for its finished signal.
class LessonDownloaderTest : public QObject
{
    Q_OBJECT

private:
    // The slot is given plain pointers to the cache and the transport, so it must go before them.
    // The members are declared in that order, and cleanup() and cleanupTestCase() keep to it.
    std::unique_ptr<DownloadsSchool> m_school;
    std::unique_ptr<qcorvane::RequestTransport> m_transport;
    std::unique_ptr<kivqplayer::CoursewareDownloadManager> m_cache;
    std::unique_ptr<LessonDownloader> m_slot;
    const QDateTime m_changed = DownloadsSchool::changedAt();

    // Lesson information with these members in place of the service's own.
    QByteArray playInfo(const QJsonObject &lessonInfo, const QJsonObject &user) const
    {
        // The shape of a successful answer: status 0 and both objects under data. A test can leave
        // out a member to see how the slot takes its absence.
        return QJsonDocument(QJsonObject { { "status", 0 },
                                           { "data",
                                             QJsonObject { { "lessonInfo", lessonInfo },
                                                           { "playUserInfo", user } } } })
            .toJson(QJsonDocument::Compact);
    }
    // Reads what the lesson service holds at the moment of the call, so a caller that needs the
    // earlier sign must take it before changing it.
    QJsonObject credentials() const
    {
        return { { "tenantId", m_school->lessons.schoolClass().tenantId },
                 { "userSign", m_school->lessons.schoolClass().userSign } };
    }

private slots:
    void initTestCase()
    {
        m_school = std::make_unique<DownloadsSchool>(kTimeoutMs);
        // The 42 is the play position that a successful job must bring back. Lesson 6002 is added
        // without one.
        m_school->addLesson(6001, "cw-a", m_changed, 42);
        m_school->addLesson(6002, "cw-b", m_changed);
        m_transport = std::make_unique<qcorvane::RequestTransport>();
        // The addresses have to be in place before signIn() uses this transport. The headers come
        // last because they need the token it returns; if there is none, the check fails and Qt
        // Test runs none of the tests.
        m_transport->urls = qcorvane::GlobalSettings::instance()->serviceEnvironment.urls;
        const QString token = m_school->signIn(m_transport.get());
        QVERIFY(!token.isEmpty());
        m_transport->headers = { { "access_token", token },
                                 { "Varnuk-Access-Token", token },
                                 { "Varnuk-App-Key", qcorvane::DeploymentSettings::appKey() } };
        m_cache = std::make_unique<kivqplayer::CoursewareDownloadManager>(
            qcorvane::GlobalSettings::rootDir().absolutePath());
    }
    void init()
    {
        m_slot = std::make_unique<LessonDownloader>(m_cache.get(), m_transport.get());
        m_slot->setUserId(m_school->userId());
        // Requests of the sign-in and of earlier tests are forgotten, so the counts in a test are
        // its own.
        m_school->server.clearRequests();
    }
    void cleanup()
    {
        // The slot goes first, so no job is still running when the tampers and the courseware are
        // taken away.
        m_slot.reset();
        // Tampers hold references to local variables of the test that has just ended, so they must
        // be gone before the server answers another request.
        m_school->lessons.setTamper(nullptr);
        m_school->content.setTamper(nullptr);
        // A copy left in the cache could spare the next test its download. Only cw-a needs this,
        // as no test here completes a job for cw-b.
        m_cache->remove("cw-a");
    }
    void cleanupTestCase()
    {
        m_cache.reset();
        m_transport.reset();
        m_school.reset();
    }

    // The tamper in endsWith() turns the cause into an answer: an empty one keeps the honest
    // answer, and one that is not a known word is read as the number of a service refusal.
    void endsWith_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("success") << "" << 0 << "";
        QTest::newRow("refused") << "40001" << 40001 << "no such lesson";
        // A service status 1 is an answer like any other, not the slot's own cancel.
        QTest::newRow("service status 1") << "1" << 1 << "busy";
        // The answer has a usable courseware id and a sign; it is the kivVersion of 4 that makes
        // the slot give up, with a code of its own.
        QTest::newRow("third-party courseware") << "kind 3" << 258 << "can't download 3rd lesson.";
        QTest::newRow("no courseware") << "no courseware" << 259 << "no kiv courseware info.";
        QTest::newRow("no user sign") << "no sign" << 259 << "no kiv courseware info.";
        // The downloader refuses an id that could leave its folder; the job still ends.
        QTest::newRow("unsafe courseware id") << "unsafe id" << 259 << "no kiv courseware info.";
        // The transport passes on the network layer's code for a dropped connection.
        QTest::newRow("network error") << "drop" << 2 << "";
        QTest::newRow("silence") << "silence" << 4 << "";
    }
    void endsWith()
    {
        QFETCH(QString, cause);
        QFETCH(int, code);
        QFETCH(QString, message);
        const QJsonObject user = credentials();
        // The credentials are copied into the tamper; the cause and the message are used by
        // reference and live as long as this test function.
        m_school->lessons.setTamper([&, user](const RecordedRequest &request,
                                              ScriptedReply honest) {
            if (!isLessonInfo(request) || cause.isEmpty())
                return honest;
            if (cause == "drop")
                return ScriptedReply::drop();
            if (cause == "silence")
                return ScriptedReply::silence();
            if (cause == "kind 3")
                return ScriptedReply::json(
                    playInfo({ { "kivCoursewareId", "cw-a" }, { "kivVersion", 4 } }, user));
            if (cause == "no courseware")
                return ScriptedReply::json(playInfo({ { "lessonName", "x" } }, user));
            // The tenant is there but the sign is not, so the job ends before any download, just
            // as it does without courseware.
            if (cause == "no sign")
                return ScriptedReply::json(
                    playInfo({ { "kivCoursewareId", "cw-a" } }, { { "tenantId", "t" } }));
            if (cause == "unsafe id")
                return ScriptedReply::json(playInfo({ { "kivCoursewareId", "../cw-a" } }, user));
            // Only "40001" and "1" get this far; they become the status of the refusal, sent with
            // the message of the row.
            return localschool::serviceRefusal(cause.toInt(), message);
        });
        QSignalSpy finished(m_slot.get(), &LessonDownloader::finished);
        QSignalSpy progress(m_slot.get(), &LessonDownloader::progress);
        QVERIFY(m_slot->download(DownloadsSchool::kClassId, 6001));
        // The wait counts only signals sent while it runs, so a job that ended inside download()
        // would fail here. Callers may rely on finished coming later.
        QVERIFY(finished.wait(kWaitMs));
        QCOMPARE(finished.first().at(0).toInt(), code);
        // The rows without a message check the code alone.
        if (!message.isEmpty())
            QCOMPARE(finished.first().at(1).toString(), message);
        QVERIFY(!m_slot->isBusy());
        if (code == 0) {
            QCOMPARE(m_slot->lesson().coursewareId, QString("cw-a"));
            QCOMPARE(m_slot->lesson().playPosition, 42);
            QCOMPARE(m_slot->lesson().lastModified, m_changed);
            // The last progress names the class and the lesson and stands at 100; further
            // arguments of the signal are left out of the comparison.
            QCOMPARE(progress.last().mid(0, 3),
                     (QVariantList { DownloadsSchool::kClassId, 6001, 100 }));
        }
        // A job ends once: a second finished within 300 ms would mean that two ways out were
        // taken.
        QVERIFY(!finished.wait(300));
    }

    // A job starts from nothing but its ids: a failure carries nothing of the job before.
    void aJobCarriesNothingOfTheLastOne()
    {
        QSignalSpy finished(m_slot.get(), &LessonDownloader::finished);
        QVERIFY(m_slot->download(DownloadsSchool::kClassId, 6001));
        QVERIFY(finished.wait(kWaitMs));
        QCOMPARE(finished.first().at(0).toInt(), 0);
        // Set only after the first job has filled the lesson with its courseware, time and
        // position of 42, so that there is something the second job could wrongly keep.
        m_school->lessons.setTamper([](const RecordedRequest &request, ScriptedReply honest) {
            return isLessonInfo(request) ? localschool::serviceRefusal(40302, "gone") : honest;
        });
        QVERIFY(m_slot->download(DownloadsSchool::kClassId, 6002));
        QVERIFY(finished.wait(kWaitMs));
        const qcorvane::LessonInfo &lesson = m_slot->lesson();
        // The refusal supplies none of these fields. The new id is there, and the rest must be
        // empty or 0 instead of the values of lesson 6001.
        QCOMPARE(lesson.lessonId, 6002);
        QVERIFY(lesson.coursewareId.isEmpty() && lesson.tenantId.isEmpty());
        QVERIFY(!lesson.lastModified.isValid());
        QCOMPARE(lesson.playPosition, 0);
        QVERIFY(!lesson.breathingWatermark);
    }

    void aBusySlotAndItsCancel()
    {
        // The delay of 200 ms keeps the first job waiting for its answer while the test makes a
        // second call and then cancels.
        m_school->lessons.setTamper([](const RecordedRequest &request, ScriptedReply honest) {
            if (isLessonInfo(request))
                honest.delayMs = 200;
            return honest;
        });
        QSignalSpy finished(m_slot.get(), &LessonDownloader::finished);
        QSignalSpy asked(&m_school->server, &localschool::SchoolServer::requestReceived);
        QVERIFY(m_slot->download(DownloadsSchool::kClassId, 6001));
        // A busy slot refuses the new job and leaves the running one as it is, so lesson() still
        // names 6001.
        QVERIFY(!m_slot->download(DownloadsSchool::kClassId, 6002));
        QCOMPARE(m_slot->lesson().lessonId, 6001);
        // Cancelling only after the server has the request makes sure that an answer is already on
        // its way.
        QVERIFY(asked.wait(kWaitMs));
        m_slot->cancel();
        QVERIFY(!m_slot->isBusy());
        // 600 ms is well past the delayed answer. If the slot still listened to it, a finished
        // signal or a request under /v5.1/ would follow.
        QVERIFY(!finished.wait(600));
        QCOMPARE(m_school->requestsTo("/v5.1/"), 0);
    }

    // The content service refuses the user sign after the download began: the slot asks the
    // lesson service again and the download goes on with the new sign, or ends when the
    // answer lacks it.
    void renewsARefusedUserSign_data()
    {
        QTest::addColumn<bool>("renewed");
        QTest::addColumn<int>("code");
        QTest::newRow("renewed") << true << 0;
        QTest::newRow("answer without a sign") << false << 258;
    }
    void renewsARefusedUserSign()
    {
        QFETCH(bool, renewed);
        QFETCH(int, code);
        // A reference, so the tamper below sees the sign change; the tenant and the old sign are
        // copies and stay as they were.
        const auto &lessonClass = m_school->lessons.schoolClass();
        const QString tenant = lessonClass.tenantId;
        const QString oldSign = lessonClass.userSign;
        // Only the content service knows the new sign at first. The lesson service still hands out
        // the old one, so the first attempt at the content is bound to be refused.
        m_school->content.setCredentials(tenant, "renewed-sign");
        // The first content request with the old sign makes the lesson service switch to the new
        // one, so the next lesson information carries it.
        m_school->content.setTamper([&](const RecordedRequest &request, int, ScriptedReply honest) {
            if (request.header("X-User-Sign") == oldSign.toUtf8())
                m_school->lessons.setCredentials(tenant, "renewed-sign");
            return honest;
        });
        // The sign is left out only after the switch, that is, from the second lesson information.
        // Left out of the first, it would end the job with 259 before the download began, as in
        // endsWith().
        m_school->lessons.setTamper([&](const RecordedRequest &request, ScriptedReply honest) {
            if (renewed || !isLessonInfo(request)
                || lessonClass.userSign != QStringLiteral("renewed-sign"))
                return honest;
            return ScriptedReply::json(
                playInfo({ { "kivCoursewareId", "cw-a" } }, { { "tenantId", tenant } }));
        });
        QSignalSpy finished(m_slot.get(), &LessonDownloader::finished);
        QVERIFY(m_slot->download(DownloadsSchool::kClassId, 6001));
        QVERIFY(finished.wait(kWaitMs));
        // The school is shared, so both services get the old sign back before the comparisons, any
        // of which would leave the function when it fails.
        m_school->content.setCredentials(tenant, oldSign);
        m_school->lessons.setCredentials(tenant, oldSign);
        QCOMPARE(finished.first().at(0).toInt(), code);
        // One request starts the job and one renews the sign; more would mean that the slot keeps
        // asking.
        QCOMPARE(m_school->requestsTo(kLessonInfoPath), 2);
        if (renewed)
            QCOMPARE(m_slot->lesson().userSign, QString("renewed-sign"));
    }
};

QTEST_GUILESS_MAIN(LessonDownloaderTest)
#include "tst_lessondownloader.moc"
