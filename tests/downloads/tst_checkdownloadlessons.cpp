// The check of downloaded lessons against the local school service: class expiry, lessons
// the service refuses, coursewares replaced or changed; replies for records that are gone, a
// model reset, and a service that never answers while downloads go on.
#include "checkdownloadlessonstask.h"
#include "downloadsschool.h"
#include "lessondownloadlist.h"
#include "lessondownloadmanager.h"
#include "queuedriver.h"
#include "serviceanswer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

using localschool::RecordedRequest;
using localschool::ScriptedReply;
using qcorvane::CheckDownloadLessonsTask;
using qcorvane::LessonDownload;

namespace {

// The time-out of the requests a silent service leaves unanswered; the others have kWaitMs,
// since under load an honest answer may take longer than this.
constexpr int kTimeoutMs = 400 * KIV_TEST_TIME_SCALE;
const QByteArray kExpiryPath = "/v1/class/userBatchClass/expiredInfo";
const int kClass = DownloadsSchool::kClassId;

QString coursewareOf(int lessonId)
{
    return QStringLiteral("ck-%1").arg(lessonId);
}

} // namespace

class CheckDownloadLessonsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DownloadsSchool> m_school;
    std::unique_ptr<UserDownloads> m_user;
    QString m_token;
    const QDateTime m_changed = DownloadsSchool::changedAt();

    // A record of the lesson as a finished (or, with status, another) download leaves it.
    void addRecord(int classId, int lessonId, LessonDownload::Status status)
    {
        LessonDownload download = addedLesson(classId, lessonId);
        download.downloadStatus = LessonDownload::Paused;
        m_user->model->addDownloads({ download });
        const int index = m_user->model->indexOf(classId, lessonId);
        qcorvane::LessonInfo info;
        info.coursewareId = coursewareOf(lessonId);
        info.lastModified = m_changed;
        m_user->model->setDownloadLessonInfo(index, info);
        m_user->model->setDownloadStatus(index, status);
    }
    LessonDownload record(int lessonId, int classId = kClass) const
    {
        return m_user->model->downloads().value(m_user->model->indexOf(classId, lessonId));
    }
    // Runs a check to its end; false when it did not end.
    bool check()
    {
        auto *task = new CheckDownloadLessonsTask(m_user->model.get(), m_user->queue->transport(),
                                                  m_school->userId());
        QSignalSpy finished(task, &CheckDownloadLessonsTask::finished);
        task->start();
        return finished.count() == 1 || finished.wait(kWaitMs);
    }
    int requestsTo(const QByteArray &path, int lessonId) const
    {
        int count = 0;
        for (const RecordedRequest &request : m_school->server.requests()) {
            count += request.path.startsWith(path)
                && (lessonId == 0 || request.query.queryItemValue("lessonId").toInt() == lessonId
                    || request.path.endsWith(coursewareOf(lessonId).toUtf8()));
        }
        return count;
    }

private slots:
    void initTestCase()
    {
        m_school = std::make_unique<DownloadsSchool>(kWaitMs);
        for (int id = 7001; id <= 7008; ++id)
            m_school->addLesson(id, coursewareOf(id), m_changed);
    }
    void init()
    {
        m_user = std::make_unique<UserDownloads>(m_school.get(), &m_token);
        QVERIFY(!m_token.isEmpty());
    }
    void cleanup()
    {
        m_school->lessons.setTamper(nullptr);
        m_school->content.setTamper(nullptr);
        m_school->files.setTamper(nullptr);
        m_school->setRequestTimeoutMs(kWaitMs);
        m_user->queue.reset();
        for (int i = m_user->model->downloads().size() - 1; i >= 0; --i)
            m_user->model->removeDownload(i);
        m_user.reset();
    }

    void nothingToAsk_data()
    {
        QTest::addColumn<int>("classId");
        QTest::addColumn<int>("status");
        QTest::newRow("no records") << 0 << 0;
        QTest::newRow("added") << kClass << int(LessonDownload::Added);
        QTest::newRow("waiting") << kClass << int(LessonDownload::Waiting);
        QTest::newRow("downloading") << kClass << int(LessonDownload::Downloading);
        QTest::newRow("class 0") << 0 << int(LessonDownload::Finished);
        QTest::newRow("class -1") << -1 << int(LessonDownload::Paused);
    }
    void nothingToAsk()
    {
        QFETCH(int, classId);
        QFETCH(int, status);
        if (status != 0)
            addRecord(classId, 7001, LessonDownload::Status(status));
        QVERIFY(check());
        QCOMPARE(m_school->server.requests().size(), 0);
    }

    // What the expiry reply says of the class, and which records the next passes still ask
    // about.
    void classExpiry_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("expired");
        QByteArray answer
            = R"({"status":0,"data":[{"classId":3101,"courseWareNeverExpire":%1,"expiredDate":"%2"}]})";
        QTest::newRow("never expires")
            << QByteArray(answer).replace("%1", "true").replace("%2", "2000-01-01T00:00:00Z")
            << false;
        QTest::newRow("expires later")
            << QByteArray(answer).replace("%1", "false").replace("%2", "2099-01-01T00:00:00Z")
            << false;
        QTest::newRow("expired")
            << QByteArray(answer).replace("%1", "false").replace("%2", "2020-01-01T00:00:00Z")
            << true;
        QTest::newRow("unreadable date")
            << QByteArray(answer).replace("%1", "false").replace("%2", "soon") << true;
        QTest::newRow("left out") << QByteArray(R"({"status":0,"data":[]})") << true;
        QTest::newRow("refused") << QByteArray(R"({"status":500,"message":"down"})") << false;
    }
    void classExpiry()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, expired);
        m_school->lessons.setTamper([reply](const RecordedRequest &request, ScriptedReply honest) {
            return request.path == kExpiryPath ? ScriptedReply::json(reply) : honest;
        });
        addRecord(kClass, 7001, LessonDownload::Finished);
        addRecord(kClass, 7002, LessonDownload::Paused);
        QVERIFY(check());
        QCOMPARE(record(7001).contentStatus == LessonDownload::ClassExpired, expired);
        QCOMPARE(record(7002).contentStatus == LessonDownload::ClassExpired, expired);
        QCOMPARE(requestsTo(kLessonInfoPath, 0), expired ? 0 : 2);
        // Only what was downloaded is compared with the courseware.
        QCOMPARE(requestsTo("/v5.1/", 7001), expired ? 0 : 1);
        QCOMPARE(requestsTo("/v5.1/", 7002), 0);
    }

    // A lesson the service refuses is marked only for the refusals that mean so, is not
    // compared with its courseware, and is playable again once the service serves it.
    void refusedLessons_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("invalid");
        QTest::newRow("40001") << 40001 << true;
        QTest::newRow("40302") << 40302 << true;
        QTest::newRow("50000") << 50000 << true;
        QTest::newRow("other refusal") << 40400 << false;
        QTest::newRow("network error") << -1 << false;
    }
    void refusedLessons()
    {
        QFETCH(int, status);
        QFETCH(bool, invalid);
        m_school->lessons.setTamper([status](const RecordedRequest &request, ScriptedReply honest) {
            if (request.path != kLessonInfoPath)
                return honest;
            return status < 0 ? ScriptedReply::drop()
                              : localschool::serviceRefusal(status, "refused");
        });
        addRecord(kClass, 7001, LessonDownload::Finished);
        QVERIFY(check());
        QCOMPARE(record(7001).contentStatus == LessonDownload::LessonInvalid, invalid);
        QCOMPARE(requestsTo("/v5.1/", 7001), invalid ? 0 : 1);

        m_school->lessons.setTamper(nullptr);
        QVERIFY(check());
        QCOMPARE(record(7001).contentStatus, LessonDownload::Valid);
        m_user->model = std::make_unique<qcorvane::LessonDownloadList>();
        m_user->model->reload(m_school->userId());
        QCOMPARE(record(7001).contentStatus, LessonDownload::Valid);
    }

    // The lesson now names another courseware, or its courseware changed since it was
    // downloaded: marked and stored; a record that is paused is not compared.
    void changedCoursewares()
    {
        addRecord(kClass, 7001, LessonDownload::Finished);
        addRecord(kClass, 7002, LessonDownload::Failure);
        addRecord(kClass, 7003, LessonDownload::Paused);
        addRecord(kClass, 7004, LessonDownload::Finished);
        const QDateTime later = m_changed.addDays(1);
        m_school->lessons.setTamper([](const RecordedRequest &request, ScriptedReply honest) {
            if (request.path == kLessonInfoPath
                && request.query.queryItemValue("lessonId") == "7001")
                honest.body.replace("\"ck-7001\"", "\"ck-7005\"");
            return honest;
        });
        m_school->content.addCourseware(coursewareOf(7002), { "{}", 1, false, later, false });
        QVERIFY(check());
        QCOMPARE(record(7001).contentStatus, LessonDownload::CoursewareReplaced);
        QCOMPARE(record(7001).coursewareId, coursewareOf(7005));
        QCOMPARE(record(7002).contentStatus, LessonDownload::CoursewareModified);
        QCOMPARE(record(7002).lastModified, later);
        QCOMPARE(record(7003).contentStatus, LessonDownload::Valid);
        QCOMPARE(requestsTo("/v5.1/", 7003), 0);
        QCOMPARE(record(7004).contentStatus, LessonDownload::Valid);
        m_user->model = std::make_unique<qcorvane::LessonDownloadList>();
        m_user->model->reload(m_school->userId());
        QCOMPARE(record(7001).contentStatus, LessonDownload::CoursewareReplaced);
        QCOMPARE(record(7002).contentStatus, LessonDownload::CoursewareModified);
        QCOMPARE(record(7002).lastModified, later);
        m_school->content.addCourseware(coursewareOf(7002), { "{}", 1, false, m_changed, false });
    }

    // The record a reply is for is held by its ids: once it is gone, its reply changes no
    // other record, and the check goes on with the next one.
    void aReplyForAGoneRecordIsDropped()
    {
        addRecord(kClass, 7001, LessonDownload::Finished);
        addRecord(kClass, 7002, LessonDownload::Finished);
        m_school->lessons.setTamper([](const RecordedRequest &request, ScriptedReply honest) {
            if (request.path != kLessonInfoPath)
                return honest;
            ScriptedReply refusal = localschool::serviceRefusal(40302, "gone");
            refusal.delayMs = 100;
            return request.query.queryItemValue("lessonId") == "7001" ? refusal : honest;
        });
        connect(&m_school->server, &localschool::SchoolServer::requestReceived, this,
                [this](const RecordedRequest &request) {
                    if (request.path == kLessonInfoPath
                        && request.query.queryItemValue("lessonId") == "7001")
                        m_user->model->removeDownload(kClass, 7001);
                });
        QVERIFY(check());
        disconnect(&m_school->server, nullptr, this, nullptr);
        QCOMPARE(m_user->model->downloads().size(), 1);
        QCOMPARE(record(7002).contentStatus, LessonDownload::Valid);
        QCOMPARE(requestsTo(kLessonInfoPath, 7002), 1);
    }

    void aResetEndsTheCheck()
    {
        m_school->lessons.setTamper(
            [](const RecordedRequest &, ScriptedReply) { return ScriptedReply::silence(); });
        addRecord(kClass, 7001, LessonDownload::Finished);
        auto *task = new CheckDownloadLessonsTask(m_user->model.get(), m_user->queue->transport(),
                                                  m_school->userId());
        QSignalSpy finished(task, &CheckDownloadLessonsTask::finished);
        QSignalSpy asked(&m_school->server, &localschool::SchoolServer::requestReceived);
        task->start();
        QVERIFY(asked.wait(kWaitMs));
        m_user->model->reload(m_school->userId() + 1);
        QCOMPARE(finished.count(), 1);
        m_user->model->reload(m_school->userId());
    }

    // A service that never answers the check: each request ends by its time-out, so the check
    // ends within the time-outs of the requests it made, while the slots' downloads go on.
    void aSilentServiceDoesNotHoldTheCheck()
    {
        const int records = 4;
        for (int id = 7001; id < 7001 + records; ++id)
            addRecord(kClass, id, LessonDownload::Finished);
        m_school->lessons.setTamper([](const RecordedRequest &request, ScriptedReply honest) {
            const int lessonId = request.query.queryItemValue("lessonId").toInt();
            return request.path == kLessonInfoPath && lessonId > 7004 ? honest
                                                                      : ScriptedReply::silence();
        });
        m_school->content.setTamper([](const RecordedRequest &request, int, ScriptedReply honest) {
            return request.method == "HEAD" ? ScriptedReply::silence() : honest;
        });
        // Files that take a while, so that the downloads go on while the check runs.
        m_school->files.setTamper([](const RecordedRequest &, ScriptedReply honest) {
            honest.pauseAfter = honest.compose().size() / 2;
            honest.pauseMs = 800;
            return honest;
        });
        QueueDriver driver(m_user->model.get(), m_user->queue.get());
        QSet<int> progressing;
        connect(m_user->queue.get(), &qcorvane::LessonDownloadManager::progress, this,
                [&](int, int lessonId) { progressing.insert(lessonId); });
        QList<LessonDownload> downloads;
        for (int id = 7005; id <= 7008; ++id)
            downloads << addedLesson(kClass, id);
        m_user->model->addDownloads(downloads);
        QTRY_COMPARE_WITH_TIMEOUT(progressing.size(), 4, kWaitMs);
        // The downloads' own lesson requests are answered by now: the short time-out is the
        // check's alone.
        m_school->setRequestTimeoutMs(kTimeoutMs);

        m_school->server.clearRequests();
        QElapsedTimer elapsed;
        elapsed.start();
        auto *task = new CheckDownloadLessonsTask(m_user->model.get(), m_user->queue->transport(),
                                                  m_school->userId());
        QSignalSpy finished(task, &CheckDownloadLessonsTask::finished);
        task->start();
        QVERIFY(finished.wait((3 * records + 1) * kTimeoutMs + kWaitMs));
        const qint64 took = elapsed.elapsed();
        // The class request and both passes over the N records go unanswered, and the last pass
        // also asks for the downloads that have finished by then.
        int unanswered = requestsTo(kExpiryPath, 0);
        for (const RecordedRequest &request : m_school->server.requests()) {
            unanswered += request.method == "HEAD"
                || (request.path == kLessonInfoPath
                    && request.query.queryItemValue("lessonId").toInt() <= 7004);
        }
        QVERIFY2(unanswered >= 2 * records + 1 && unanswered <= 3 * records + 1,
                 qPrintable(QString::number(unanswered)));
        qInfo("check with %d requests unanswered: %lld ms, limit %d ms", unanswered, took,
              unanswered * kTimeoutMs);
        // On top: the timers' slack, and the moments the downloads' file syncs hold the thread.
        QVERIFY(took <= unanswered * kTimeoutMs * 3 / 2);
        QTRY_VERIFY_WITH_TIMEOUT(m_user->model->isFinished(), kWaitMs);
        for (int id = 7005; id <= 7008; ++id)
            QCOMPARE(record(id).downloadStatus, LessonDownload::Finished);
    }
};

QTEST_GUILESS_MAIN(CheckDownloadLessonsTest)
#include "tst_checkdownloadlessons.moc"
