/*
 * Waits for one medium to be prepared, then builds the courseware from it. startImpl queues begin,
 * which connects to the line media player and opens the link; the player's signals or the time-out
 * then end the task. Success leaves the medium open, while an error, a time-out or a termination
 * stops it through release.
 */
#include "openurltask.h"

#include "abstractlinemediaplayer.h"
#include "loadinglimits.h"
#include "loadingresultcode.h"
#include "runtime/courseware.h"
#include "runtime/story.h"

namespace kivqplayer {

OpenUrlTask::OpenUrlTask(const QString &url, qint64 startMs, Courseware *courseware,
                         kiv::AbstractLineMediaPlayer *linePlayer, QObject *parent)
    : Task(0, true, loadinglimits::linkTimeoutMs(), parent)
    , m_url(url)
    , m_startMs(startMs)
    , m_courseware(courseware)
    , m_linePlayer(linePlayer)
{
}

void OpenUrlTask::startImpl()
{
    // Queued, so the link is opened only after the start call has returned; the task may have
    // ended by then, hence the check in begin.
    QMetaObject::invokeMethod(this, &OpenUrlTask::begin, Qt::QueuedConnection);
}

void OpenUrlTask::begin()
{
    if (!isRunning())
        return;
    if (!m_linePlayer || !m_courseware)
        return fail(LoadingResultCode::MediaLinkFailed, QString());
    connect(m_linePlayer, &kiv::AbstractLineMediaPlayer::mediaStatusChanged, this,
            &OpenUrlTask::onMediaStatusChanged);
    connect(m_linePlayer, &kiv::AbstractLineMediaPlayer::error, this, &OpenUrlTask::onError);
    m_linePlayer->setServiceUrl(QString());
    if (!m_linePlayer->open(m_url, QString(), QByteArray(), m_startMs, -1, 5))
        return onError(-1);
    // The same link already open is only sought to the start: no status change follows.
    if (isRunning() && m_linePlayer->mediaStatus() == kiv::AbstractLineMediaPlayer::Loaded)
        onMediaStatusChanged(kiv::AbstractLineMediaPlayer::Loaded);
}

void OpenUrlTask::onMediaStatusChanged(int status)
{
    if (status != kiv::AbstractLineMediaPlayer::Loaded || !isRunning())
        return;
    // Disconnected first, so later status changes of the open medium cannot rebuild the
    // courseware.
    disconnect(m_linePlayer, nullptr, this, nullptr);
    if (!m_courseware)
        return fail(LoadingResultCode::MediaLinkFailed, QString());
    // Reset only once the medium is prepared, so an earlier failure leaves the courseware
    // untouched.
    m_courseware->reset();
    const qint64 duration = m_linePlayer->duration();
    if (Story *story = m_courseware->newStory(duration, true)) {
        story->addPrimaryMedia(QStringLiteral("1"), QStringLiteral("1"), m_url, m_url,
                               QStringLiteral("mp4"), 0, duration);
        story->addControllerNode(0, duration, true, true);
    }
    m_courseware->setType(1000);
    m_courseware->setId(QStringLiteral("1"));
    m_courseware->setName(m_url);
    finish();
}

void OpenUrlTask::onError(int)
{
    release();
    fail(LoadingResultCode::MediaLinkFailed, QString());
}

void OpenUrlTask::onTimeout()
{
    release();
    fail(LoadingResultCode::MediaLinkFailed, QString());
}

void OpenUrlTask::terminateImpl()
{
    release();
}

void OpenUrlTask::release()
{
    if (!m_linePlayer)
        return;
    // Signals are dropped before the stop, or a status or error it emits would come back into this
    // task.
    disconnect(m_linePlayer, nullptr, this, nullptr);
    m_linePlayer->stop();
}

} // namespace kivqplayer
