/*
 * Drives one courseware player through successive lessons and reports what was studied. Opening a
 * lesson hands the player its identity, credentials and start position; the player's signals then
 * trigger evaluation checks, sign renewals and submissions through the transport. A generation
 * counter, raised on open and close, ties replies to the lesson they were asked for, while
 * progress submissions are found again by id in a list that outlives the lesson. Timers started
 * around a network change repeat submissions that could not be made offline.
 */
#include "lessonplayer.h"

#include "corvanesettings.h"
#include "globalsettings.h"
#include "lessondownloadlist.h"
#include "logstream.h"
#include "requesttransport.h"
#include "studyrecords.h"
#include "usersettings.h"

#include "player.h"
#include "playersettings.h"
#include "playerwidget.h"
#include "redaction.h"

#include <QJsonObject>
#include <QTimer>

namespace qcorvane {

namespace {

// How long after the network returns the pending study is submitted.
int networkReturnDelayMs()
{
    return int(
        DeploymentSettings::number(QStringLiteral("lessonPlayer/networkReturnDelayMs"), 5000));
}

const char *flag(bool value)
{
    return value ? "true" : "false";
}

// Player lines are written on the thread that wrote them, as the library's own are: a trip
// through the GUI thread's event queue would cost each line an event and delay it.
void relayPlayerLine(int level, const QString &text)
{
    // Levels 0 to 3 pass unchanged and 4 is written as 3; a line with another level is dropped.
    if (level < 0 || level > 4)
        return;
    logStream(qMin(level, 3)) << text;
}

} // namespace

// The player is a child of parent, not of this object, so it can be gone first; m_player then
// turns null, which is what the null checks in the methods are for.
LessonPlayer::LessonPlayer(UserSettings *settings, RequestTransport *transport,
                           LessonDownloadList *downloads, QWidget *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_transport(transport)
    , m_downloads(downloads)
    , m_player(new kivqplayer::Player(GlobalSettings::rootDir().absolutePath(),
                                      UserSettings::loadKIVPlayerSettings(), parent))
    , m_progressAfterReturn(new QTimer(this))
    , m_resultAfterReturn(new QTimer(this))
{
    using kivqplayer::Player;
    m_player->setServiceEnv(GlobalSettings::instance()->serviceEnvironment.environment);
    // Gives the player its first network state, which onNetworkStateChanged later asks for.
    m_player->notifyNetworkState(m_settings->online);
    connect(m_player, &Player::authenticationRequested, this, &LessonPlayer::refreshUserSign);
    connect(m_player, &Player::loadFinished, this, &LessonPlayer::onOpenCoursewareFinished);
    // Queued, so that the pause reason stored after the signal is seen.
    connect(m_player, &Player::stateChanged, this, &LessonPlayer::onStateChanged,
            Qt::QueuedConnection);
    connect(m_player, &Player::checkEvaluatedRequested, this, &LessonPlayer::checkEvaluated);
    connect(m_player, &Player::reportRequested, m_transport, &RequestTransport::sendBIReport);
    // The result goes first, the progress second.
    connect(m_player, &Player::studyFinished, this, &LessonPlayer::internalSubmitStudyResult);
    connect(m_player, &Player::studyFinished, this, &LessonPlayer::submitStudyProgress);
    // No receiver: the relay holds nothing of this object and runs on the writing thread.
    connect(m_player, &Player::logRequested, &relayPlayerLine);

    if (kivqplayer::PlayerWidget *widget = m_player->view()) {
        using kivqplayer::PlayerWidget;
        widget->setWatermark(QStringLiteral(":/style/images/logo.png"));
        connect(widget, &PlayerWidget::addNoteRequested, this, &LessonPlayer::addNoteRequested);
        connect(widget, &PlayerWidget::fullScreenChanged, this, &LessonPlayer::fullScreenChanged);
        connect(widget, &PlayerWidget::evaluateRequested, this, &LessonPlayer::evaluateRequested);
        connect(widget, &PlayerWidget::downloadRequested, this, &LessonPlayer::downloadRequested);
    }

    for (QTimer *timer : { m_progressAfterReturn, m_resultAfterReturn }) {
        timer->setSingleShot(true);
        timer->setTimerType(Qt::CoarseTimer);
        timer->setInterval(networkReturnDelayMs());
    }
    connect(m_progressAfterReturn, &QTimer::timeout, this, &LessonPlayer::submitStudyProgress);
    connect(m_resultAfterReturn, &QTimer::timeout, this, &LessonPlayer::submitStudyResult);
    connect(m_settings, &UserSettings::networkStateChanged, this,
            &LessonPlayer::onNetworkStateChanged);
}

LessonPlayer::~LessonPlayer() = default;

QWidget *LessonPlayer::view() const
{
    return m_player ? m_player->view() : nullptr;
}

int LessonPlayer::userId() const
{
    return m_settings->tokenCookie.userId;
}

void LessonPlayer::openLesson(const LessonInfo &info, bool offline)
{
    if (!m_player || info.classId == m_lesson.classId || info.lessonId == m_lesson.lessonId)
        return;
    // Replies still due for an earlier lesson now carry an old number, and a result reply then no
    // longer clears its flag, so the flags are reset here.
    ++m_generation;
    m_progressInFlight = false;
    m_resultInFlight = false;
    m_pendingPlayMs = 0;
    m_pendingStudyMs = 0;
    m_lesson = info;

    // A negative stored position starts at 0. A position of 90 becomes 90000 ms online and stays
    // 90 ms offline; the qint64 keeps large positions from overflowing in the multiplication.
    const qint64 position = qMax(0, info.playPosition);
    m_startStepMs = offline ? 1 : 1000;
    const qint64 startMs = position * m_startStepMs;
    // The tenant id is a credential: it stays out of the log.
    logStream(0) << "corvane: openCourseware"
                 << "id:" << info.coursewareId << "tenant_id:"
                 << (info.tenantId.isEmpty() ? QString() : kivcommon::redaction::elision())
                 << "start_position:" << startMs << "offline:" << flag(offline);

    // The player loads the learning records of this user: set before opening.
    kivqplayer::PlayerSettings *settings = m_player->settings();
    settings->setUserId(QString::number(userId()));
    settings->setUserName(m_settings->tokenCookie.userName);
    settings->setClassId(QString::number(info.classId));
    settings->setLessonId(QString::number(info.lessonId));
    m_player->setAuthentication(info.tenantId, info.userSign, m_settings->tokenCookie.token);
    m_player->setCoursewareLang(info.coursewareLang);
    m_player->setSafeWatermarkInfo(
        { info.breathingWatermark, info.twillWatermark, info.marqueeWatermark });
    if (offline)
        m_player->openOffline(info.coursewareId, 0, startMs);
    else
        m_player->open(info.coursewareId, 0, startMs);
    m_player->setLearned(info.studyStatus == Completed);
}

// The order matters: the last progress is submitted while the record and the player still hold
// their data, then submissions on their way are marked as kept, and the learned flag and the
// position are read before the player closes.
void LessonPlayer::closeLesson()
{
    if (!m_player || m_lesson.classId == -1 || m_lesson.lessonId == -1)
        return;
    m_closing = true;
    submitStudyProgress();
    keepInFlight();
    const bool learned = m_player->isLearned();
    if (m_settings->online && learned)
        internalSubmitStudyResult();
    if (m_downloads)
        m_downloads->updateStudyState(m_lesson.classId, m_lesson.lessonId,
                                      learned ? Completed : Learning, m_player->position());
    m_player->close();

    m_lesson = LessonInfo();
    // Replies about the sign, the evaluation or the result now count as a closed lesson's; kept
    // progress is matched by id and is unaffected.
    ++m_generation;
    m_pendingPlayMs = 0;
    m_pendingStudyMs = 0;
    m_progressInFlight = false;
    m_resultInFlight = false;
    m_closing = false;
    // The constructor loads these settings again, so changes made during the lesson outlast this
    // object.
    UserSettings::saveKIVPlayerSettings(m_player->settings()->serialize());
}

void LessonPlayer::play()
{
    if (m_player)
        m_player->play();
}

void LessonPlayer::pause()
{
    if (m_player)
        m_player->pause();
}

void LessonPlayer::stop()
{
    if (m_player)
        m_player->stop();
}

bool LessonPlayer::isPlaying() const
{
    return m_player && m_player->isPlaying();
}

qint64 LessonPlayer::currentPosition() const
{
    return m_player ? m_player->position() : 0;
}

void LessonPlayer::setCurrentPosition(qint64 ms)
{
    if (m_player)
        m_player->setPosition(ms);
}

QPixmap LessonPlayer::grabVideo() const
{
    kivqplayer::PlayerWidget *widget = m_player ? m_player->view() : nullptr;
    return widget ? widget->grabVideo() : QPixmap();
}

void LessonPlayer::setFullScreen(bool fullScreen)
{
    if (kivqplayer::PlayerWidget *widget = m_player ? m_player->view() : nullptr)
        widget->setFullScreen(fullScreen);
}

void LessonPlayer::onOpenCoursewareFinished(int code, const QString &message)
{
    // Left at its end, the lesson would stop again at once: it starts over. The stored
    // position's last step counts as the end.
    const qint64 durationMs = m_player->duration();
    // Online, a stored 599 s in a lesson of 599400 ms gives 600000 and starts over; offline,
    // 599000 ms gives 599001 and play resumes there. If the lesson lasts exactly 600000 ms, the
    // online position is kept too, as the sum must exceed the length.
    if (code == 0 && durationMs > 0 && m_player->position() + m_startStepMs > durationMs)
        m_player->setPosition(0);
    emit openFinished(code, message);
    if (code != 0)
        return;
    checkEvaluated();
    const int generation = m_generation;
    // The generation check keeps a lesson closed or replaced within the 10 ms from being started.
    QTimer::singleShot(10, Qt::PreciseTimer, this, [this, generation] {
        if (m_player && generation == m_generation)
            m_player->play();
    });
}

// The reason is asked of the player when the queued call runs, as the signal does not carry it. A
// state of 1 with a different reason submits nothing.
void LessonPlayer::onStateChanged(int newState, int)
{
    if (newState == 1 && m_player && m_player->pauseReason() == 1)
        submitStudyProgress();
}

void LessonPlayer::refreshUserSign()
{
    logStream(0) << "corvane: get courseware user sign";
    const int generation = m_generation;
    m_transport->getLessonInfo(userId(), m_lesson.classId, m_lesson.lessonId,
                               { this, [this, generation](const Request &, const Response &r) {
                                    onRefreshUserSignFinished(generation, r);
                                } });
}

void LessonPlayer::onRefreshUserSignFinished(int generation, const Response &response)
{
    if (generation != m_generation || !m_player)
        return;
    if (response.status != 0) {
        logStream(0) << "corvane: get courseware user sign failed" << response.status
                     << response.message;
        return;
    }
    const QJsonValue sign
        = response.data.toObject().value("playUserInfo").toObject().value("userSign");
    // A missing level in the data reads as an empty object, so the sign is then no string and the
    // old one stays in use.
    if (!sign.isString())
        return;
    // Stored in the record as well, so that the copies of the lesson passed with later submissions
    // hold the new sign.
    m_lesson.userSign = sign.toString();
    logStream(0) << "corvane: reset authentication";
    // The user's token again, so that the player's own requests keep it.
    m_player->setAuthentication(m_lesson.tenantId, m_lesson.userSign,
                                m_settings->tokenCookie.token);
}

void LessonPlayer::checkEvaluated()
{
    if (!m_settings->online || m_lesson.classId == -1)
        return;
    const int generation = m_generation;
    m_transport->checkEvaluation(userId(), m_lesson.classId, m_lesson.lessonId,
                                 { this, [this, generation](const Request &, const Response &r) {
                                      onCheckEvaluatedFinished(generation, r);
                                  } });
}

void LessonPlayer::onCheckEvaluatedFinished(int generation, const Response &response)
{
    if (generation != m_generation || !m_player)
        return;
    // Counts as evaluated unless a successful reply says otherwise: an error or an object without
    // "result" gives true, a "result" of false gives false. A value that is not a boolean also
    // reads as false.
    bool evaluated = true;
    const QJsonObject data = response.data.toObject();
    if (response.status == 0 && response.data.isObject() && data.contains("result"))
        evaluated = data.value("result").toBool();
    m_player->setEvaluated(evaluated);
}

// Submits the play and study time not yet reported: with 65000 ms played in total and 60000
// reported, 5000 are new. True means that the transport took the body; the service's answer
// arrives later with studyProgressSubmitted.
bool LessonPlayer::submitStudyProgress()
{
    if (!m_settings->online)
        return false;
    // Comes before the checks below, so that submissions kept from closed lessons go out even when
    // no lesson is open.
    resendKept();
    if (m_progressInFlight || !m_player || !m_player->hasOpened())
        return false;
    const qint64 playMs = m_player->totalPlayDuration() - m_player->reportPlayDuration();
    if (playMs < 1000)
        return false;
    const qint64 studyMs = m_player->totalStudyDuration() - m_player->reportStudyDuration();

    // Holds copies of the lesson, the figures and the user, so that a repeat after the lesson has
    // closed sends the same body for the same user.
    SentProgress sent;
    sent.id = m_nextSentId++;
    sent.generation = m_generation;
    sent.lesson = m_lesson;
    sent.progress = studyProgressOf(*m_player);
    sent.userId = userId();
    // The totals, not the difference: once confirmed, they become the player's reported times. If
    // the total has grown from 65000 to 67000 meanwhile, the next submission finds the remaining
    // 2000.
    sent.playMs = m_player->totalPlayDuration();
    sent.studyMs = m_player->totalStudyDuration();
    m_sent.append(sent);
    // Nothing went out, so the entry is dropped and the reported times stay as they are; a later
    // call counts this time again.
    if (!sendProgress(m_sent.last())) {
        m_sent.removeLast();
        return false;
    }
    m_progressInFlight = true;
    m_pendingPlayMs = sent.playMs;
    m_pendingStudyMs = sent.studyMs;
    logStream(0) << "corvane: submit study progress" << playMs << studyMs;
    return true;
}

// The reply looks its entry up by id, as the list may have changed by then. A negative return from
// the transport means not sent; a kept entry then stays listed for the next resendKept.
bool LessonPlayer::sendProgress(SentProgress &sent)
{
    const int id = sent.id;
    sent.inFlight
        = m_transport->submitLearnProgress(sent.lesson, sent.progress, sent.userId,
                                           { this,
                                             [this, id](const Request &, const Response &r) {
                                                 onSubmitStudyProgressFinished(id, r);
                                             } })
        >= 0;
    return sent.inFlight;
}

// Has to run before closeLesson raises the generation, which is what picks out the entries of the
// open lesson here.
void LessonPlayer::keepInFlight()
{
    if (!m_progressInFlight)
        return;
    for (SentProgress &sent : m_sent) {
        if (sent.generation == m_generation && sent.inFlight)
            sent.kept = true;
    }
    // No reply is waited for: the player counts the time as reported now.
    m_player->setReportDurations(m_pendingPlayMs, m_pendingStudyMs);
}

void LessonPlayer::resendKept()
{
    for (SentProgress &sent : m_sent) {
        if (sent.kept && !sent.inFlight) {
            logStream(0) << "corvane: submit kept study progress again"
                         << sent.progress.realStudyTime << sent.progress.studyDuration;
            sendProgress(sent);
        }
    }
}

void LessonPlayer::onSubmitStudyProgressFinished(int id, const Response &response)
{
    logStream(0) << "corvane: submit study process finished" << response.status << response.raw;
    const auto found = std::find_if(m_sent.begin(), m_sent.end(),
                                    [id](const SentProgress &sent) { return sent.id == id; });
    if (found == m_sent.end())
        return;
    // A kept entry leaves the list only on success; after an error it waits for resendKept. The
    // object's own in-flight flag is not touched, as it belongs to the lesson open now.
    if (found->kept) {
        found->inFlight = false;
        if (response.status == 0)
            m_sent.erase(found);
    } else {
        // Not kept, so still the open lesson's.
        if (response.status == 0 && m_player)
            m_player->setReportDurations(found->playMs, found->studyMs);
        // Done after an error too: the player's reported times have not moved then, so the next
        // submission covers this time as well.
        m_progressInFlight = false;
        m_sent.erase(found);
    }
    emit studyProgressSubmitted(response.status);
}

bool LessonPlayer::submitStudyResult()
{
    if (!m_settings->online || !m_player || !m_player->isLearned() || m_resultInFlight)
        return false;
    internalSubmitStudyResult();
    return true;
}

// Makes none of submitStudyResult's checks on network, learned state or a result in flight;
// studyFinished and closeLesson come here directly. The result is read from the player at the
// moment of sending.
void LessonPlayer::internalSubmitStudyResult()
{
    if (!m_player)
        return;
    const StudyResult result = studyResultOf(*m_player);
    const int generation = m_generation;
    m_resultInFlight
        = m_transport->submitLearnResult(m_lesson, result, userId(),
                                         { this,
                                           [this, generation](const Request &, const Response &r) {
                                               onSubmitStudyResultFinished(generation, r);
                                           } })
        >= 0;
    logStream(0) << "corvane: submit study result" << result.studyTime
                 << flag(result.arriveResultsPage);
}

void LessonPlayer::onSubmitStudyResultFinished(int generation, const Response &response)
{
    logStream(0) << "corvane: submit study result finished" << response.status << response.raw;
    // A late reply about a closed lesson must not clear the flag while the next lesson's result is
    // on its way.
    if (generation == m_generation)
        m_resultInFlight = false;
    emit studyResultSubmitted(response.status);
}

void LessonPlayer::onNetworkStateChanged(bool online)
{
    if (!m_player)
        return;
    // Asks for the player's state before the new one replaces it below. With a delay of 5000 ms, a
    // return at 0 s, a loss at 2 s and a return at 3 s make the timers fire once, at 8 s; both
    // slots then check the network again.
    if (!m_player->isNetworkOnline()) {
        // Restarted, not added: a flapping network leaves one pair pending.
        m_progressAfterReturn->start();
        m_resultAfterReturn->start();
    }
    m_player->notifyNetworkState(online);
}

} // namespace qcorvane
