// The player's transport commands, durations, learned and evaluated state, exercise summary,
// network state, reports and log lines.
#include "player.h"

#include "bidata.h"
#include "learningrecords.h"
#include "logstream.h"
#include "player_p.h"
#include "playersettings.h"

#include "model/controllernode.h"
#include "runtime/courseware.h"
#include "runtime/coursewareplayer.h"
#include "runtime/page.h"
#include "runtime/scriptinterpreter.h"
#include "runtime/story.h"

#include <QtDebug>

namespace kivqplayer {

namespace {

// Passes the host's commands and queries to the courseware player, most only while something is
// open, and turns its notifications into the facade's signals. The handlers for time and page
// changes also refresh the learned flag, and leaving a page saves the learning records. Those
// records are a snapshot, refilled from the courseware, the interpreter and the courseware player
// just before each save. Jumps between stories go through PlayerPrivate::gotoStory(), which fills
// the story history that prevPage() uses up.
constexpr int kStopped = 2;
constexpr int kRunning = 0;
// An exclusive bound a little above 2, so that 2.0 itself passes the strict comparison in
// setSpeed().
constexpr double kMaxSpeed = 2.0001;
constexpr qint64 kEvaluableStudyMs = 180000;
constexpr qint64 kEvaluationPaceMs = 60000;
constexpr double kLearnedShare = 0.5;
constexpr double kLearnedFirstCorrectRate = 0.8;

const char *stateName(int state)
{
    if (state == kRunning)
        return "running";
    return state == kStopped ? "stopped" : "paused";
}

} // namespace

void Player::play()
{
    if (d->opened)
        d->coursewarePlayer->play();
}

void Player::pause()
{
    if (d->opened)
        d->coursewarePlayer->pause(UserPause);
}

void Player::resume()
{
    if (d->opened)
        d->coursewarePlayer->resume();
}

void Player::stop()
{
    // Only a playing or paused courseware is stopped, so a second stop() sends no second close
    // report.
    if (!d->opened || !(d->coursewarePlayer->isPlaying() || d->coursewarePlayer->isPaused()))
        return;
    d->coursewarePlayer->stop();
    emit reportRequested(BIData::kPlayerEvent, BIData::kEventClose,
                         BIData::getValueDefual(d->coursewareId, position()));
}

void Player::setPosition(qint64 ms)
{
    if (d->opened)
        d->coursewarePlayer->setPosition(ms, true);
    else
        d->startPosition = ms;
}

void Player::setPosition(int storyIndex, qint64 ms)
{
    if (d->opened)
        d->gotoStory(storyIndex, ms, false, true);
}

void Player::gotoStory(int storyId, int pageId)
{
    if (!d->opened)
        return;
    Courseware *courseware = d->courseware;
    // With a single story the story id is not looked at; the page id must still be found below, or
    // there is no jump.
    Story *story
        = courseware->storyCount() == 1 ? courseware->storyAt(0) : courseware->storyById(storyId);
    if (!story)
        return;
    const int page = story->pageIndexById(pageId);
    if (page < 0)
        return;
    d->gotoStory(courseware->storyIndexOf(story), story->pageStartTime(page), true, true);
}

void Player::gotoPage(int index)
{
    if (d->opened)
        d->coursewarePlayer->gotoPage(index, false);
}

void Player::nextPage()
{
    if (d->opened)
        d->coursewarePlayer->nextPage();
}

void Player::prevPage()
{
    if (!d->opened)
        return;
    // Steps within the story come first; the history is used only when the courseware player
    // cannot go back a page.
    if (d->coursewarePlayer->canPrevPage()) {
        d->coursewarePlayer->prevPage();
        return;
    }
    if (d->storyHistory.isEmpty())
        return;
    // The entry is taken out before it is checked, so one that no longer fits is dropped and
    // cannot block the entries before it.
    const QPair<int, int> last = d->storyHistory.takeLast();
    if (last.first < 0 || last.second < 0 || last.first >= d->courseware->storyCount())
        return;
    // The + 1 below turns a start time of -1 into 0 and otherwise lands 1 ms inside the page:
    // 12000 gives 12001. The call skips PlayerPrivate::gotoStory(), so going back adds no history
    // entry.
    const Story *story = d->courseware->storyAt(last.first);
    // A page that is gone (-1) gives the story's start.
    d->coursewarePlayer->gotoStory(last.first, story->pageStartTime(last.second) + 1, true);
}

void Player::restudy()
{
    if (!d->opened)
        return;
    // Both totals become the new bases before the discards, so they are read while the old run is
    // still in place.
    if (!d->learned) {
        // Play and study time keep counting from where they are.
        d->coursewarePlayer->setBasePlayDuration(totalPlayDuration());
        d->coursewarePlayer->setBaseStudyDuration(totalStudyDuration());
        d->courseware->discard();
        d->interpreter->discard();
        d->coursewarePlayer->discard();
    }
    // The limits are lifted for this one seek, since they could refuse the way back to 0, and
    // apply again before playback starts.
    d->coursewarePlayer->setIgnoreLimit(true);
    d->coursewarePlayer->setPosition(0, true);
    d->coursewarePlayer->setIgnoreLimit(false);
    d->coursewarePlayer->play();
    kivqbase::logStream(0) << "kivplayer: restudy";
}

void Player::setSpeed(double speed)
{
    // Written as a negated range so that NaN, for which each comparison is false, is refused too.
    // An unchanged speed returns here and sends no report.
    if (!(speed > 0 && speed < kMaxSpeed) || qFuzzyCompare(speed, d->settings->speed()))
        return;
    // The setting is stored even with nothing open, so speed() gives the new value at once; the
    // report then carries position 0.
    d->settings->setSpeed(speed);
    d->coursewarePlayer->setSpeed(speed);
    emit reportRequested(BIData::kPlayerEvent, BIData::kOnclickSpeed,
                         BIData::getValueSpeed(d->coursewareId, speed, d->opened ? position() : 0));
}

double Player::speed() const
{
    return d->settings->speed();
}

void Player::setIgnoreLimit(bool ignore)
{
    d->coursewarePlayer->setIgnoreLimit(ignore);
}

void Player::setTimelineAllowInterrupted(bool allow)
{
    d->coursewarePlayer->setTimelineAllowInterrupted(allow);
}

bool Player::isPlaying() const
{
    return d->opened && d->coursewarePlayer->isPlaying();
}

bool Player::canSeek(qint64 ms) const
{
    return d->opened && d->coursewarePlayer->canSeek(ms);
}

bool Player::canPrevPage() const
{
    return d->opened && d->coursewarePlayer->canPrevPage();
}

bool Player::canNextPage() const
{
    return d->opened && d->coursewarePlayer->canNextPage();
}

int Player::storyCount() const
{
    return d->opened ? d->coursewarePlayer->storyCount() : 0;
}

int Player::currentStoryIndex() const
{
    return d->opened ? d->coursewarePlayer->currentStoryIndex() : -1;
}

qint64 Player::duration() const
{
    return d->opened ? d->coursewarePlayer->duration() : 0;
}

qint64 Player::position() const
{
    return d->opened ? d->coursewarePlayer->position() : 0;
}

int Player::pageCount() const
{
    return d->opened ? d->coursewarePlayer->pageCount() : 0;
}

int Player::currentPageIndex() const
{
    return d->opened ? d->coursewarePlayer->currentPageIndex() : -1;
}

int Player::pauseReason() const
{
    return d->coursewarePlayer->pauseReason();
}

qint64 Player::currentPlayDuration() const
{
    return d->coursewarePlayer->currentPlayDuration();
}

qint64 Player::totalPlayDuration() const
{
    return d->coursewarePlayer->totalPlayDuration();
}

qint64 Player::currentStudyDuration() const
{
    return d->coursewarePlayer->currentStudyDuration();
}

qint64 Player::totalStudyDuration() const
{
    return d->coursewarePlayer->totalStudyDuration();
}

int Player::currentStudyPageNum() const
{
    return d->coursewarePlayer->currentLearnedPageCount();
}

int Player::totalStudyPageNum() const
{
    return d->coursewarePlayer->totalLearnedPageCount();
}

bool Player::isCurrentPageReady() const
{
    const Page *page = d->coursewarePlayer->currentPage();
    // No current page counts as ready, so a caller does not wait for a page that is not there.
    return !page || page->isReady();
}

bool Player::isCurrentVideoVisible() const
{
    const Story *story = d->coursewarePlayer->currentStory();
    if (!story)
        return true;
    int index = 0;
    const kiv::ControllerNode node = story->controllerNode(d->coursewarePlayer->position(), index);
    // A full-screen video counts as visible even when its node is not marked visible.
    return node.visible || node.fullScreen;
}

qint64 Player::reportPlayDuration() const
{
    return d->records->reportPlayDuration;
}

qint64 Player::reportStudyDuration() const
{
    return d->records->reportStudyDuration;
}

void Player::setReportDurations(qint64 playMs, qint64 studyMs)
{
    // Both values are set before the save so that it includes them. With nothing open they stay in
    // memory only, as saveLearningRecords() returns early.
    d->records->reportPlayDuration = playMs;
    d->records->reportStudyDuration = studyMs;
    saveLearningRecords();
}

void Player::saveLearningRecords()
{
    // A media link has no id to keep a record under.
    if (!d->opened || d->coursewareId.isEmpty())
        return;
    // Everything to be kept has to be copied into the records before save() runs; a total added
    // later belongs above that call.
    d->records->record.reset(*d->courseware, *d->interpreter);
    d->records->learnedPageCount = d->coursewarePlayer->totalLearnedPageCount();
    d->records->totalPlayDuration = d->coursewarePlayer->totalPlayDuration();
    d->records->totalStudyDuration = d->coursewarePlayer->totalStudyDuration();
    d->records->save(*d->courseware);
}

bool Player::isLearned() const
{
    return d->learned;
}

void Player::setLearned(bool learned)
{
    // Clearing the flag holds only until the next updateLearned() that finds the learned rule met.
    d->learned = learned;
}

bool Player::checkLearnedCondition() const
{
    const qint64 length = duration();
    // The length check keeps an empty story from passing as 0 >= 0. A story of 600000 ms is
    // reached at 300000 ms of study. The d->learned flag is neither read nor changed here.
    return d->opened && length > 0 && totalStudyDuration() >= kLearnedShare * length;
}

bool Player::hasEvaluated() const
{
    return d->evaluated;
}

void Player::setEvaluated(bool evaluated)
{
    // The widget may already be gone with its parent, hence the check. The button shows only while
    // an evaluation is still due and the study time suffices.
    if (d->widget)
        d->widget->setEvaluateVisible(!evaluated && checkEvaluable());
    d->evaluated = evaluated;
}

bool Player::checkEvaluable() const
{
    return d->opened && duration() > 0 && totalStudyDuration() >= kEvaluableStudyMs;
}

bool Player::haveAllExerciseWidgetsDone() const
{
    return d->courseware->haveAllExerciseWidgetsDone();
}

bool Player::hasArrivedSummaryPage() const
{
    return d->records->hasArrivedSummaryPage();
}

QuestionInfo Player::questionInfo() const
{
    const WidgetScore total = d->courseware->widgetTotalScore();
    QuestionInfo info;
    info.count = total.total;
    info.correct = total.correct;
    // The rate keeps its initial value unless both counts are positive, which also avoids dividing
    // by zero; 7 correct of 10 gives 0.7.
    if (info.count > 0 && info.correct > 0)
        info.rate = double(info.correct) / info.count;
    return info;
}

void Player::notifyNetworkState(bool online)
{
    kivqbase::logStream(0) << "kivplayer: notify widget network state"
                           << (online ? "true" : "false");
    // Only a real change is signalled; a repeated state ends here, after its log line.
    if (online == d->networkOnline)
        return;
    d->networkOnline = online;
    emit networkStateChanged(online);
}

bool Player::isNetworkOnline() const
{
    return d->networkOnline;
}

void Player::onCurrentTimeChanged(qint64 time, int)
{
    // Directly connected slots run before updateLearned(), so they still see the learned flag of
    // the previous tick.
    emit positionChanged(time);
    d->updateLearned();
    if (d->evaluated || !checkEvaluable())
        return;
    const qint64 now = d->now();
    // Without an earlier request the first one goes out at once. After one at 10000 ms, a tick at
    // 70000 is still held back and one at 70001 passes.
    if (d->lastEvaluationRequest && now - *d->lastEvaluationRequest <= kEvaluationPaceMs)
        return;
    d->lastEvaluationRequest = now;
    emit checkEvaluatedRequested();
}

void Player::onCurrentPageChanged(int index, int previous)
{
    // A previous index of -1 means that no page was left, so there is no progress to save yet.
    if (previous != -1)
        saveLearningRecords();
    d->updateLearned();
    const Story *story = d->coursewarePlayer->currentStory();
    const Page *page = story ? story->pageAt(index) : nullptr;
    // Emitted each time a page with a summary control becomes current, whether or not the
    // courseware counts as learned.
    if (page && page->containsSummaryControl())
        emit studyFinished();
}

void Player::onStateChanged(int state, int previous)
{
    emit stateChanged(state, previous);
    if (state == kStopped) {
        const qint64 played = totalPlayDuration();
        // A stop before anything was played is not reported.
        if (played > 0) {
            emit reportRequested(
                BIData::kPlayerEvent, BIData::kEventPlayEnd,
                BIData::getValueStop(d->coursewareId, played, d->opened ? position() : 0));
        }
        // Only a stop that comes straight from running, exactly at the end, counts as played
        // through; stopping from a pause there does not.
        if (previous == kRunning && position() == duration())
            emit playFinished();
    }
    kivqbase::logStream(0).noquote()
        << "kivplayer: change state from" << stateName(previous) << "to" << stateName(state);
}

void Player::logHandler(int level, const QString &text)
{
    // Levels 3 and 4 share Qt's critical output. Any level outside 0 to 4 is not printed but still
    // reaches logRequested below.
    switch (level) {
    case 0:
        qDebug().noquote() << text;
        break;
    case 1:
        qInfo().noquote() << text;
        break;
    case 2:
        qWarning().noquote() << text;
        break;
    case 3:
    case 4:
        qCritical().noquote() << text;
        break;
    default:
        break;
    }
    emit logRequested(level, text);
}

void PlayerPrivate::gotoStory(int story, qint64 ms, bool seek, bool record)
{
    if (story < 0 || story >= courseware->storyCount())
        return;
    const Story *target = courseware->storyAt(story);
    // The origin is read before the jump, which changes the current story and page. Leaving page 3
    // of story 0 appends {0, 3}. A target time outside the story only skips the history; the jump
    // is still passed on.
    if (record && ms >= 0 && ms < target->duration() && coursewarePlayer->currentStoryIndex() >= 0
        && coursewarePlayer->currentPageIndex() >= 0) {
        storyHistory.append(
            { coursewarePlayer->currentStoryIndex(), coursewarePlayer->currentPageIndex() });
    }
    coursewarePlayer->gotoStory(story, ms, seek);
}

void PlayerPrivate::updateLearned()
{
    if (learned)
        return;
    // With nothing open the length is 0, which makes the study half of the rule false.
    const qint64 length = opened ? coursewarePlayer->duration() : 0;
    const bool studied
        = length > 0 && coursewarePlayer->totalStudyDuration() >= kLearnedShare * length;
    // The summary page is tested first, so the widgets are looked at only once it has been
    // reached. A rate of exactly 0.8 is enough.
    const bool answered = records->hasArrivedSummaryPage()
        && courseware->haveAllExerciseWidgetsDone()
        && courseware->widgetFirstCorrectRate() >= kLearnedFirstCorrectRate;
    learned = studied || answered;
}

} // namespace kivqplayer
