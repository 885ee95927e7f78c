// The download queue over four slots: the order lessons start and wait in, cancels, failures,
// and the whole way from added lessons to lessons that open offline, against the local school
// service with the courseware player's real downloader.
#include "downloadsschool.h"
#include "downloadstorage.h"
#include "lessondownloadlist.h"
#include "lessondownloadmanager.h"
#include "queuedriver.h"
#include "serviceanswer.h"

#include "initialize.h"
#include "player.h"
#include "playersettings.h"

#include <QSignalSpy>
#include <QtTest>

using localschool::RecordedRequest;
using localschool::ScriptedReply;
using qcorvane::LessonDownload;
using qcorvane::LessonDownloadManager;

namespace {

const int kClass = DownloadsSchool::kClassId;
} // namespace

class LessonDownloadManagerTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DownloadsSchool> m_school;
    std::unique_ptr<UserDownloads> m_user;
    QString m_token;
    const QDateTime m_changed = DownloadsSchool::changedAt();

    void silenceLessonInfo()
    {
        m_school->lessons.setTamper([](const RecordedRequest &request, ScriptedReply honest) {
            return request.path == kLessonInfoPath ? ScriptedReply::silence() : honest;
        });
    }
    QString coursewareFolder(const QString &id) const
    {
        return qcorvane::GlobalSettings::rootDir().filePath(id);
    }

private slots:
    void initTestCase()
    {
        m_school = std::make_unique<DownloadsSchool>();
        for (int id = 6001; id <= 6006; ++id) {
            if (id != 6005)
                m_school->addLesson(id, sharedCoursewareOf(id), m_changed.addSecs(id));
        }
        m_school->addLesson(6005, sharedCoursewareOf(6005), m_changed.addSecs(6001));
        QVERIFY(kivqplayer::Initialize(QString()));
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
        m_user->queue.reset();
        m_user.reset();
    }
    void cleanupTestCase()
    {
        kivqplayer::UnInitialize();
        m_school.reset();
    }

    // Four start at once in slot order, the fifth waits; queuing again and cancelling move
    // lessons without a word, and a freed slot takes the head of the queue.
    void fourSlotsAndAQueue()
    {
        silenceLessonInfo();
        QSignalSpy started(m_user->queue.get(), &LessonDownloadManager::aboutToDownload);
        QSignalSpy waiting(m_user->queue.get(), &LessonDownloadManager::enqueued);
        for (int id = 6001; id <= 6006; ++id)
            m_user->queue->download(kClass, id);
        QCOMPARE(started.count(), 4);
        QCOMPARE(started.at(3), (QVariantList { kClass, 6004 }));
        QCOMPARE(waiting.count(), 2);
        QCOMPARE(waiting.first(), (QVariantList { kClass, 6005 }));
        m_user->queue->download(kClass, 6001);
        m_user->queue->download(kClass, 6005);
        QCOMPARE(started.count() + waiting.count(), 6);
        QVERIFY(m_user->queue->isDownloading(kClass, 6002));

        m_user->queue->cancel(kClass, 6005);
        QCOMPARE(started.count(), 4);
        m_user->queue->cancel(kClass, 6002);
        QVERIFY(!m_user->queue->isDownloading(kClass, 6002));
        QCOMPARE(started.count(), 5);
        QCOMPARE(started.last(), (QVariantList { kClass, 6006 }));
        QVERIFY(m_user->queue->isDownloading(kClass, 6006));

        m_user->queue->download(kClass, 6005);
        m_user->queue->cancelAll();
        for (int id = 6001; id <= 6006; ++id)
            QVERIFY(!m_user->queue->isDownloading(kClass, id));
        QCOMPARE(started.count(), 5);
        m_user->queue->cancel(kClass, 6005);
        QCOMPARE(started.count(), 5);
    }

    // A failed job is passed on with its code, and its slot takes the next lesson.
    void aFailureStartsTheNextLesson()
    {
        m_school->lessons.setTamper([](const RecordedRequest &request, ScriptedReply honest) {
            if (request.path != kLessonInfoPath)
                return honest;
            return request.query.queryItemValue("lessonId") == "6001"
                ? localschool::serviceRefusal(40001, "no such lesson")
                : ScriptedReply::silence();
        });
        QSignalSpy finished(m_user->queue.get(), &LessonDownloadManager::finished);
        QSignalSpy started(m_user->queue.get(), &LessonDownloadManager::aboutToDownload);
        for (int id = 6001; id <= 6005; ++id)
            m_user->queue->download(kClass, id);
        QVERIFY(finished.wait(kWaitMs));
        QCOMPARE(finished.first().at(0).value<qcorvane::LessonInfo>().lessonId, 6001);
        QCOMPARE(finished.first().at(1).toInt(), 40001);
        QCOMPARE(finished.first().at(2).toString(), QString("no such lesson"));
        QCOMPARE(started.last(), (QVariantList { kClass, 6005 }));
        m_user->queue->cancelAll();
    }

    // From added lessons to lessons that open offline: four download at once into the data
    // root, the others wait; a user sign refused half-way is renewed; every one ends finished
    // with its courseware's time, and a fresh player opens each without asking the service.
    void lessonsDownloadAndOpenOffline()
    {
        const auto &lessonClass = m_school->lessons.schoolClass();
        const QString tenant = lessonClass.tenantId;
        const QString oldSign = lessonClass.userSign;
        // The content service takes a new sign once the third lesson's content was asked for.
        int contentRequests = 0;
        m_school->content.setTamper([&](const RecordedRequest &, int, ScriptedReply honest) {
            if (++contentRequests == 3) {
                m_school->content.setCredentials(tenant, "renewed-sign");
                m_school->lessons.setCredentials(tenant, "renewed-sign");
            }
            return honest;
        });
        int downloading = 0;
        int mostAtOnce = 0;
        int waited = 0;
        QueueDriver driver(m_user->model.get(), m_user->queue.get());
        connect(m_user->model.get(), &qcorvane::LessonDownloadList::statusChanged, this,
                [&](const LessonDownload &download, int old) {
                    downloading += download.downloadStatus == LessonDownload::Downloading;
                    downloading -= old == LessonDownload::Downloading;
                    mostAtOnce = qMax(mostAtOnce, downloading);
                    waited += download.downloadStatus == LessonDownload::Waiting;
                });
        m_user->model->addDownloads(addedLessons({ 6001, 6002, 6003, 6004, 6005, 6006 }));
        QTRY_VERIFY_WITH_TIMEOUT(m_user->model->isFinished(), 4 * kWaitMs);
        m_school->content.setTamper(nullptr);
        m_school->content.setCredentials(tenant, oldSign);
        m_school->lessons.setCredentials(tenant, oldSign);
        QCOMPARE(mostAtOnce, 4);
        QCOMPARE(waited, 2);
        QVERIFY(m_school->requestsTo(kLessonInfoPath) > 6);

        // What a restart reads back, with the model of another facade made before this one
        // goes.
        m_user->queue.reset();
        m_user->model = std::make_unique<qcorvane::LessonDownloadList>();
        m_user->model->reload(m_school->userId());
        QCOMPARE(m_user->model->downloads().size(), 6);
        for (const LessonDownload &download : m_user->model->downloads()) {
            QCOMPARE(download.downloadStatus, LessonDownload::Finished);
            QCOMPARE(download.coursewareId, sharedCoursewareOf(download.lessonId));
            const int changedAt = download.lessonId == 6005 ? 6001 : download.lessonId;
            QCOMPARE(download.lastModified, m_changed.addSecs(changedAt));
        }
        m_school->server.clearRequests();
        for (const LessonDownload &download : m_user->model->downloads()) {
            kivqplayer::Player player(qcorvane::GlobalSettings::rootDir().absolutePath(),
                                      QString());
            player.settings()->setUserId(QString::number(m_school->userId()));
            QSignalSpy loaded(&player, &kivqplayer::Player::loadFinished);
            QVERIFY(player.openOffline(download.coursewareId, 0, download.playPosition));
            QVERIFY(loaded.count() == 1 || loaded.wait(kWaitMs));
            QCOMPARE(loaded.first().at(0).toInt(), 0);
        }
        QCOMPARE(m_school->server.requests().size(), 0);
    }

    // The cache holds one copy of a courseware for every lesson and user that names it: it
    // goes with the last row that does.
    void removeKeepsWhatAnotherRowNeeds()
    {
        QVERIFY(QFileInfo(coursewareFolder("cw-1")).isDir());
        QVERIFY(qcorvane::DownloadStorage::insertDownloads(addedLessons({ 6002 }), 99));
        LessonDownload otherUsers = addedLesson(kClass, 6002);
        otherUsers.coursewareId = sharedCoursewareOf(6002);
        QVERIFY(qcorvane::DownloadStorage::updateDownload(otherUsers, 99));

        const auto removeLesson = [this](int lessonId) {
            const QString id = m_user->model->downloads()
                                   .at(m_user->model->indexOf(kClass, lessonId))
                                   .coursewareId;
            m_user->model->removeDownload(kClass, lessonId);
            m_user->queue->remove(kClass, lessonId, id);
        };
        removeLesson(6001);
        QVERIFY(QFileInfo(coursewareFolder("cw-1")).isDir());
        removeLesson(6005);
        QVERIFY(!QFileInfo::exists(coursewareFolder("cw-1")));
        removeLesson(6002);
        QVERIFY(QFileInfo(coursewareFolder("cw-2")).isDir());
        removeLesson(6003);
        QVERIFY(!QFileInfo::exists(coursewareFolder("cw-3")));
        m_user->queue->remove(kClass, 6004, QString());
        QVERIFY(QFileInfo(coursewareFolder("cw-4")).isDir());
    }
};

QTEST_MAIN(LessonDownloadManagerTest)
#include "tst_lessondownloadmanager.moc"
