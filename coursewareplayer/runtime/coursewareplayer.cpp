/*
 * Presents a courseware as numbered stories and plays them one at a time through a StoryPlayer.
 * Choosing a story detaches the old one and hands over the new one; seeking, paging, playing and
 * pausing are then forwarded, and the story player's signals are passed on as this object's own.
 * The current index and the story in the player have to change together, and both are dropped
 * before the courseware deletes its stories. Totals add the story player's figures to base values
 * kept here.
 */
#include "coursewareplayer.h"

#include "abstractpageloader.h"
#include "courseware.h"
#include "page.h"
#include "story.h"
#include "storyplayer.h"

namespace kivqplayer {

// The story player gets this object as its parent, so Qt deletes it and the destructor has nothing
// to do. The loader is also kept here, for cancelling loads on a reset.
CoursewarePlayer::CoursewarePlayer(const PlayerSettings *settings,
                                   kiv::AbstractLineMediaPlayer *player, AbstractPageLoader *loader,
                                   QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_loader(loader)
    , m_storyPlayer(new StoryPlayer(settings, player, loader, this))
{
    connect(m_storyPlayer, &StoryPlayer::aboutToLoad, this, &CoursewarePlayer::aboutToLoad);
    connect(m_storyPlayer, &StoryPlayer::loadFinished, this, &CoursewarePlayer::loadFinished);
    connect(m_storyPlayer, &StoryPlayer::statusChanged, this, &CoursewarePlayer::statusChanged);
    connect(m_storyPlayer, &StoryPlayer::stateChanged, this, &CoursewarePlayer::stateChanged);
    connect(m_storyPlayer, &StoryPlayer::currentTimeChanged, this,
            &CoursewarePlayer::currentTimeChanged);
    connect(m_storyPlayer, &StoryPlayer::countdownStarted, this,
            &CoursewarePlayer::countdownStarted);
    connect(m_storyPlayer, &StoryPlayer::currentPageChanged, this,
            &CoursewarePlayer::currentPageChanged);
    connect(m_storyPlayer, &StoryPlayer::bufferChanged, this, &CoursewarePlayer::bufferChanged);
    connect(m_storyPlayer, &StoryPlayer::seekProhibited, this, &CoursewarePlayer::seekProhibited);
}

CoursewarePlayer::~CoursewarePlayer() = default;

void CoursewarePlayer::setCourseware(Courseware *courseware)
{
    if (courseware == m_courseware)
        return;
    // Without this, a later reset of the old courseware would detach a story of the new one. The
    // old courseware must still be alive at this point.
    if (m_courseware)
        disconnect(m_courseware, nullptr, this, nullptr);
    // Detaches the old story while m_courseware still names its owner. Clearing the index with it
    // lets story 0 of the new courseware count as a change; no currentStoryChanged is sent.
    m_storyPlayer->setStory(nullptr);
    m_currentStoryIndex = -1;
    m_courseware = courseware;
    // The base values belong to the courseware being left, so the totals start again without them.
    m_basePlayDuration = 0;
    m_baseStudyDuration = 0;
    m_baseLearnedPageCount = 0;
    if (courseware)
        connect(courseware, &Courseware::modelAboutToBeReset, this,
                &CoursewarePlayer::onCoursewareAboutToBeReset);
}

void CoursewarePlayer::onCoursewareAboutToBeReset()
{
    // Runs while the old stories still exist. If the index stayed at 0, gotoStory(0) after a
    // reload would see no change and leave the player without a story.
    m_currentStoryIndex = -1;
    m_storyPlayer->setStory(nullptr);
    // Pending loads refer to pages that are about to be deleted. The loader is optional.
    if (m_loader)
        m_loader->cancelAll();
}

void CoursewarePlayer::gotoStory(int index, qint64 position, bool force)
{
    if (!m_courseware)
        return;
    // The story is switched first so that the position applies to the new one. Repeating the
    // current index skips the switch and only seeks.
    onCurrentStoryChanged(index);
    m_storyPlayer->setPosition(position, force);
}

void CoursewarePlayer::onCurrentStoryChanged(int index)
{
    if (index == m_currentStoryIndex)
        return;
    m_storyPlayer->setStory(nullptr);
    if (index >= 0 && index < storyCount()) {
        // Stored before the handover, so a slot that runs during setStory() already sees the new
        // index; currentStoryChanged follows once the story is in place.
        m_currentStoryIndex = index;
        m_storyPlayer->setStory(storyAt(index));
        emit currentStoryChanged(index);
    } else {
        // With three stories, index 3 or -2 ends here and is reported as -1, even when no story
        // was current before.
        m_currentStoryIndex = -1;
        emit currentStoryChanged(-1);
    }
}

int CoursewarePlayer::storyCount() const
{
    // A count of 0 without a courseware puts every index out of range, so onCurrentStoryChanged()
    // settles on -1.
    return m_courseware ? m_courseware->storyCount() : 0;
}

Story *CoursewarePlayer::storyAt(int index) const
{
    return m_courseware ? m_courseware->storyAt(index) : nullptr;
}

Story *CoursewarePlayer::currentStory() const
{
    return m_storyPlayer->story();
}
int CoursewarePlayer::currentPageIndex() const
{
    return m_storyPlayer->currentPageIndex();
}

Page *CoursewarePlayer::currentPage() const
{
    const Story *story = currentStory();
    return story ? story->pageAt(currentPageIndex()) : nullptr;
}

void CoursewarePlayer::setIgnoreLimit(bool ignore)
{
    m_storyPlayer->setIgnoreLimit(ignore);
    // Only switching the limit back on is announced, and only with a courseware to announce it.
    if (!ignore && m_courseware)
        m_courseware->notifyPropertyChanged();
}

PauseReason CoursewarePlayer::pauseReason() const
{
    return m_storyPlayer->pauseReason();
}
void CoursewarePlayer::setPauseReason(PauseReason reason)
{
    m_storyPlayer->setPauseReason(reason);
}
int CoursewarePlayer::currentLearnedPageCount() const
{
    return m_storyPlayer->learnedPageCount();
}
qint64 CoursewarePlayer::currentPlayDuration() const
{
    return m_storyPlayer->playDuration();
}
qint64 CoursewarePlayer::currentStudyDuration() const
{
    return m_storyPlayer->studyDuration();
}

qint64 CoursewarePlayer::totalPlayDuration() const
{
    // A base of 60000 and a current figure of 5000 give 65000.
    return m_basePlayDuration + currentPlayDuration();
}

qint64 CoursewarePlayer::totalStudyDuration() const
{
    return m_baseStudyDuration + currentStudyDuration();
}

int CoursewarePlayer::totalLearnedPageCount() const
{
    return m_baseLearnedPageCount + currentLearnedPageCount();
}

void CoursewarePlayer::setVideoOutput(kiv::MediaVideoSurface *surface)
{
    m_storyPlayer->setVideoOutput(surface);
}

void CoursewarePlayer::setSpeed(double speed)
{
    m_storyPlayer->setSpeed(speed);
}
int CoursewarePlayer::status() const
{
    return m_storyPlayer->status();
}
int CoursewarePlayer::pageCount() const
{
    return m_storyPlayer->pageCount();
}
qint64 CoursewarePlayer::duration() const
{
    return m_storyPlayer->duration();
}
qint64 CoursewarePlayer::position() const
{
    return m_storyPlayer->position();
}

void CoursewarePlayer::setPosition(qint64 position, bool force)
{
    // Seeks within the current story; gotoStory() is the way into another one.
    m_storyPlayer->setPosition(position, force);
}

void CoursewarePlayer::gotoPage(int index, bool force)
{
    m_storyPlayer->gotoPage(index, force);
}
bool CoursewarePlayer::canSkip() const
{
    return m_storyPlayer->canSkip();
}
bool CoursewarePlayer::canSeek(qint64 position) const
{
    return m_storyPlayer->canSeek(position);
}
bool CoursewarePlayer::canNextPage() const
{
    return m_storyPlayer->canNextPage();
}
void CoursewarePlayer::nextPage()
{
    m_storyPlayer->nextPage();
}
bool CoursewarePlayer::canPrevPage() const
{
    return m_storyPlayer->canPrevPage();
}
void CoursewarePlayer::prevPage()
{
    m_storyPlayer->prevPage();
}
bool CoursewarePlayer::isPlaying() const
{
    return m_storyPlayer->isPlaying();
}
bool CoursewarePlayer::isPaused() const
{
    return m_storyPlayer->isPaused();
}
bool CoursewarePlayer::canPlay() const
{
    return m_storyPlayer->canPlay();
}
void CoursewarePlayer::play()
{
    m_storyPlayer->play();
}
void CoursewarePlayer::pause(PauseReason reason)
{
    m_storyPlayer->pause(reason);
}
void CoursewarePlayer::resume()
{
    m_storyPlayer->resume();
}
void CoursewarePlayer::stop()
{
    m_storyPlayer->stop();
}
void CoursewarePlayer::discard()
{
    m_storyPlayer->discard();
}

bool CoursewarePlayer::needInterrupt(qint64 position) const
{
    return m_storyPlayer->needInterrupt(position);
}

bool CoursewarePlayer::isPlayEnabled() const
{
    return m_storyPlayer->isPlayEnabled();
}
bool CoursewarePlayer::isSeekEnabled() const
{
    return m_storyPlayer->isSeekEnabled();
}
bool CoursewarePlayer::hidePlayControls() const
{
    return m_storyPlayer->isHidePlayControls();
}

void CoursewarePlayer::setTimelineAllowInterrupted(bool allow)
{
    m_storyPlayer->setTimelineAllowInterrupted(allow);
}

qint64 CoursewarePlayer::currentProhibitPosition() const
{
    return m_storyPlayer->currentProhibitPosition();
}

} // namespace kivqplayer
