/*
 * Runs a local school service and a player against it, so that a test can open a lesson online,
 * download it and open it again offline. A successful start() comes before the other calls, since
 * it builds the server, the settings file, the library and the player they use. The player and the
 * downloader both work in m_root, which is how a lesson fetched by one can be opened by the other
 * once the service is gone. Failures come back as false, from start() and the download with a
 * reason in error.
 */
#include "samplelessonplayer.h"

#include "coursewaredownloader.h"
#include "coursewaredownloadmanager.h"
#include "deploymentsettings.h"
#include "initialize.h"
#include "player.h"
#include "playerresources.h"
#include "playersettings.h"
#include "playerwidget.h"
#include "sampleschoolservice.h"
#include "schoolserver.h"

#include "stage/pageview.h"

#include <QSettings>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace kivqplayer;

const QString SampleLessonPlayer::kLesson = QStringLiteral("sample-lesson");

SampleLessonPlayer::SampleLessonPlayer() = default;

SampleLessonPlayer::~SampleLessonPlayer()
{
    // After a start() that failed early this is null, and deleting null does nothing.
    delete m_player;
    m_window.reset();
    // Set only once Initialize() has succeeded, so a start() that failed before that skips the
    // matching call.
    if (m_initialized)
        UnInitialize();
    // The settings file lies in m_folder, which is removed with the members after this body.
    kivqbase::DeploymentSettings::reload(QStringLiteral("/nonexistent"));
}

bool SampleLessonPlayer::start(int taskTimeoutMs, const QVariantMap &settings, QString *error)
{
    if (!localschool::SampleSchool::read(KIV_SAMPLE_SCHOOL, KIV_SAMPLE_SCHOOL_MADE, &m_school,
                                         error))
        return false;
    m_server = std::make_unique<localschool::SchoolServer>();
    if (!m_server->listen()) {
        *error = QStringLiteral("the school service does not listen");
        return false;
    }
    m_service = std::make_unique<localschool::SampleSchoolService>(m_server.get(), m_school);
    const QString file = m_folder.filePath("kivplayer.ini");
    if (!m_service->publish(error) || !m_service->writeDeploymentSettings(file, error))
        return false;
    {
        // The inner scope ends the QSettings object, which writes its changes to the file before
        // reload() reads it.
        QSettings edited(file, QSettings::IniFormat);
        edited.setValue("content/taskTimeoutMs", taskTimeoutMs);
        edited.setValue("content/requestTimeoutMs", taskTimeoutMs);
        edited.setValue("downloads/fileTimeoutMs", taskTimeoutMs);
        // Written last, so a caller's value replaces a time-out set above under the same key.
        for (auto it = settings.begin(); it != settings.end(); ++it)
            edited.setValue(it.key(), it.value());
    }
    kivqbase::DeploymentSettings::reload(file);

    if (!resourcetrees::registerPlayer() || !Initialize(QString())) {
        *error = QStringLiteral("the library does not start");
        return false;
    }
    m_initialized = true;
    m_window = std::make_unique<QWidget>();
    m_window->resize(1280, 800);
    m_player = new Player(m_root.path(), QString(), m_window.get());
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_player->view());
    m_player->settings()->setUserId(m_school.keys.userId);
    m_player->setAuthentication(m_school.keys.tenantId, m_school.keys.userSign,
                                m_school.keys.accessToken);
    m_window->show();
    return true;
}

bool SampleLessonPlayer::load(bool offline, int waitMs)
{
    QSignalSpy loaded(m_player, &Player::loadFinished);
    const bool accepted
        = offline ? m_player->openOffline(kLesson, 0, 0) : m_player->open(kLesson, 0, 0);
    // wait() sees only signals that arrive after it is called, so a load that already finished
    // inside open() is recognised by the spy not being empty. A second loadFinished counts as a
    // failure too.
    if (!accepted || (loaded.isEmpty() && !loaded.wait(waitMs)) || loaded.count() != 1) {
        qWarning() << "no load of" << kLesson << loaded;
        return false;
    }
    if (loaded.first().at(0).toInt() != 0)
        qWarning() << "the load failed:" << loaded.first();
    return loaded.first().at(0).toInt() == 0;
}

bool SampleLessonPlayer::downloadThenGoOffline(int waitMs, QString *error)
{
    CoursewareDownloadManager manager(m_root.path());
    CoursewareDownloader downloader(&manager);
    QSignalSpy downloaded(&downloader, &CoursewareDownloader::finished);
    if (!downloader.download(m_school.keys.tenantId, m_school.keys.userSign, m_school.keys.userId,
                             kLesson)
        || !downloaded.wait(waitMs) || downloaded.count() != 1) {
        *error = QStringLiteral("the download did not end");
        return false;
    }
    if (downloaded.first().at(0).toInt() != 0) {
        *error = QStringLiteral("the download ended with %1").arg(downloaded.first().at(0).toInt());
        return false;
    }
    // The service was built on a pointer to the server, so it goes first.
    m_service.reset();
    m_server.reset();
    return true;
}

PageView *SampleLessonPlayer::pageView() const
{
    return m_player->view()->findChild<PageView *>();
}
