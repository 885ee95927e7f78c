/*
 * Runs a story off one clock, the timeline. Requests to play, pause or seek are checked against
 * the current page's flags and then go to the timeline alone; its signals come back into the slots
 * here, which drive the media and the page player. These signals arrive during the call that
 * causes them, so the slots can nest and the order of their assignments matters. The pause reason
 * tells a pause the player may end by itself from one it must leave alone.
 */
#include "storyplayer.h"

#include "abstractpageloader.h"
#include "courseware.h"
#include "page.h"
#include "pageplayer.h"
#include "runtimerecords.h"
#include "story.h"
#include "storymediaplayer.h"
#include "timeline.h"

#include "abstractlinemediaplayer.h"
#include "model/page.h"

namespace kivqplayer {

namespace {

// A restricted page stops playing this long before its end.
constexpr qint64 kRestrictedEnd = 100;

// The page must not be null; callers test that first.
const kiv::Page &flags(const Page *page)
{
    return *page->value();
}

} // namespace

StoryPlayer::StoryPlayer(const PlayerSettings *settings, kiv::AbstractLineMediaPlayer *player,
                         AbstractPageLoader *loader, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_media(nullptr)
    , m_timeline(new Timeline(player, this))
    , m_loader(loader)
    , m_pagePlayer(new PagePlayer(m_timeline, this))
{
    // Created here and not in the initialiser list: m_media is declared before m_timeline, so the
    // timeline would not exist yet at that point.
    m_media = new StoryMediaPlayer(player, m_timeline, this);
    connect(m_pagePlayer, &PagePlayer::countdownStarted, this, &StoryPlayer::countdownStarted);
    // Without a loader, pages count as loaded as soon as they are shown.
    if (m_loader)
        connect(m_loader, &AbstractPageLoader::loaded, this, &StoryPlayer::onPageLoaded);
    connect(player, &kiv::AbstractLineMediaPlayer::mediaStatusChanged, this,
            &StoryPlayer::statusChanged);
}

StoryPlayer::~StoryPlayer()
{
    // Cut first, so that signals sent while the parts are torn down do not reach this
    // half-destroyed object. The page player and the media were built on the timeline, so it is
    // deleted last.
    disconnect(m_timeline, nullptr, this, nullptr);
    disconnect(m_media, nullptr, this, nullptr);
    disconnect(m_pagePlayer, nullptr, this, nullptr);
    delete m_pagePlayer;
    delete m_media;
    delete m_timeline;
}

void StoryPlayer::setStory(Story *story)
{
    if (story == m_story)
        return;
    m_pagePlayer->setPage(nullptr);
    // With no page current, the first time reported in the new story counts as a page change, even
    // on page 0.
    m_currentPageIndex = -1;
    m_story = story;
    m_media->setStory(story);
    if (!story) {
        disconnect(m_timeline, nullptr, this, nullptr);
        m_timeline->setDuration(0);
        return;
    }
    m_timeline->setDuration(story->duration());
    // This runs for each new story; without the unique connection the slots would be called
    // several times for one signal.
    connect(m_timeline, &Timeline::stateChanged, this, &StoryPlayer::onTimelineStateChanged,
            Qt::UniqueConnection);
    connect(m_timeline, &Timeline::currentTimeChanged, this, &StoryPlayer::onCurrentTimeChanged,
            Qt::UniqueConnection);
    connect(m_timeline, &Timeline::bufferChanged, this, &StoryPlayer::bufferChanged,
            Qt::UniqueConnection);
}

Page *StoryPlayer::currentPage() const
{
    return m_pagePlayer->page();
}

void StoryPlayer::setVideoOutput(kiv::MediaVideoSurface *surface)
{
    m_media->setVideoOutput(surface);
}

void StoryPlayer::setSpeed(double speed)
{
    m_timeline->setSpeed(speed);
    // The media take the speed the timeline actually holds, so the two agree even if it did not
    // keep the requested value.
    m_media->setSpeed(m_timeline->speed());
}

int StoryPlayer::status() const
{
    return m_media->mediaStatus();
}
int StoryPlayer::pageCount() const
{
    return m_story ? m_story->pageCount() : 0;
}
qint64 StoryPlayer::duration() const
{
    return m_timeline->duration();
}
qint64 StoryPlayer::position() const
{
    return m_timeline->position();
}
bool StoryPlayer::isPlaying() const
{
    return m_timeline->state() == Timeline::Running;
}
bool StoryPlayer::isPaused() const
{
    return m_timeline->state() == Timeline::Paused;
}
qint64 StoryPlayer::playDuration() const
{
    return m_timeline->playDuration();
}
qint64 StoryPlayer::studyDuration() const
{
    return m_timeline->studyDuration();
}

void StoryPlayer::setTimelineAllowInterrupted(bool allow)
{
    m_timeline->setAllowInterrupted(allow);
}

void StoryPlayer::discard()
{
    m_learnedPages.clear();
    m_timeline->discard();
}

bool StoryPlayer::isRestricted(const Page *page) const
{
    // Wider than the test in endsRestricted: unfinished exercises alone block seeking forward out
    // of the page, but do not hold the clock at its end.
    return page && (page->currentProhibitSkip() || page->hasUncompletedExercies());
}

// Whether the current page lets the learner play and pause; true when limits do not apply.
bool StoryPlayer::playPauseEnabled() const
{
    const Page *page = currentPage();
    return m_ignoreLimit || !page || flags(page).playPauseEnabled;
}

bool StoryPlayer::isPlayEnabled() const
{
    return playPauseEnabled();
}
bool StoryPlayer::isPauseEnabled() const
{
    return playPauseEnabled();
}

bool StoryPlayer::isSeekEnabled() const
{
    const Page *page = currentPage();
    return m_ignoreLimit || !page || flags(page).seekEnabled;
}

bool StoryPlayer::isHidePlayControls() const
{
    const Page *page = currentPage();
    return !m_ignoreLimit && page && flags(page).hidePlayControls;
}

bool StoryPlayer::canForwardPage() const
{
    const Page *page = currentPage();
    return m_ignoreLimit || !page
        || (flags(page).pageForwardEnabled && !page->currentProhibitSkip());
}

bool StoryPlayer::canBackwardPage() const
{
    const Page *page = currentPage();
    return m_ignoreLimit || !page || flags(page).pageBackwardEnabled;
}

bool StoryPlayer::canSkip() const
{
    return m_ignoreLimit || !isRestricted(currentPage());
}

bool StoryPlayer::needAutoResume() const
{
    // InternalPause is also the value kept while the story plays, so it means that no other pause
    // is outstanding.
    return m_pauseReason == InternalPause && currentPage() && !currentPage()->pauseOnDisplay();
}

bool StoryPlayer::needInterrupt(qint64 time) const
{
    if (m_ignoreLimit || !m_story)
        return false;
    return endsRestricted(m_story->pageAt(m_story->pageIndexAt(time)), time);
}

bool StoryPlayer::endsRestricted(const Page *page, qint64 time) const
{
    // For a no-skip page ending at 10000 this holds from 9900 to 9999.
    return page && page->currentProhibitSkip() && page->endTime() - kRestrictedEnd <= time
        && time < page->endTime();
}

void StoryPlayer::onTimelineStateChanged(int state, int previous)
{
    if (state == Timeline::Stopped) {
        m_media->stop();
        m_pagePlayer->stop();
    } else if (state == Timeline::Paused) {
        m_media->pause();
    } else if (previous == Timeline::Paused) {
        // A paused medium is still open and just continues; from the stopped state play() first
        // seeks to the clock's position and opens it.
        m_media->resume();
    } else {
        m_media->play();
    }
    emit stateChanged(state, previous);
}

void StoryPlayer::onCurrentTimeChanged(qlonglong time, int reason)
{
    if (!m_story)
        return;
    Page *current = currentPage();
    // Catches a clock that jumped over the last 100 ms, where the check further down would have
    // paused it. With a page from 5000 to 10000, a time of 10040 is pulled back to 9999, which
    // still belongs to the page and so passes this test when it is reported. Where
    // playPauseEnabled is off the clock is not paused, just pulled back.
    if (!m_ignoreLimit && current && time >= current->endTime() && current->currentProhibitSkip()) {
        if (flags(current).playPauseEnabled) {
            m_timeline->pause();
            m_pauseReason = InternalPause;
        }
        // The nested seek reports the pulled-back time itself.
        m_internalSeek = true;
        m_timeline->seek(current->endTime() - 1, false);
        m_internalSeek = false;
        return;
    }
    const int index = m_story->pageIndexAt(time);
    // The page changes before the time is passed on, so the page player seeks or ticks on the new
    // page.
    if (index != m_currentPageIndex)
        onCurrentPageChanged(index);
    if (!currentPage())
        return;
    const qint64 offset = time - m_story->pageStartTime(index);
    if (reason == 1) {
        m_media->setPosition(time);
        // If the clock is pulled back to the offset the page already shows, the page is not sought
        // again.
        if (!(m_internalSeek && offset == m_lastPageOffset))
            m_pagePlayer->seek(offset);
    } else {
        // Reason 1, above, is a jump and makes the media look up their position afresh; other
        // times are ordinary progress, where a medium already playing is left alone.
        m_media->tick(time);
        m_pagePlayer->tick(offset);
        if (!m_ignoreLimit && endsRestricted(m_story->pageAt(index), time) && playPauseEnabled()) {
            m_timeline->pause();
            m_pauseReason = InternalPause;
        }
    }
    // Stored last, because the comparison above needs the offset from the previous report.
    m_lastPageOffset = offset;
    emit currentTimeChanged(time, reason);
}

void StoryPlayer::onCurrentPageChanged(int index)
{
    if (index == m_currentPageIndex)
        return;
    const int previous = m_currentPageIndex;
    // Set before any call that can bring a timeline signal back in here, so that a nested report
    // of the same page does not change it a second time.
    m_currentPageIndex = index;
    Page *old = m_pagePlayer->page();
    m_pagePlayer->setPage(nullptr);
    m_waitingForPage = false;
    // The page player has already let go of the page. Pages that record their leaving state or
    // hold exercises are kept as the learner left them.
    if (old && !old->isRecordLeavingStateEnabled() && !old->containExerciseWidget())
        old->discard();
    if (index < 0 || !m_story)
        return;
    if (index < m_story->pageCount()) {
        Page *page = m_story->pageAt(index);
        const bool summary = page->containsSummaryControl();
        if (summary)
            m_story->courseware()->learningRecords()->setArrivedSummaryPage(true);
        // Time spent on a summary page is not counted.
        m_timeline->setDurationCounting(!summary);
        m_pagePlayer->setPage(page);
        // True means the page's resources are there already. Otherwise the clock pauses and
        // onPageLoaded continues it; the pause reason is left as it is, so a learner's pause is
        // not overwritten.
        if (!m_loader || m_loader->load(page, true)) {
            m_learnedPages.insert(page->id());
            if (page->pauseOnDisplay())
                m_timeline->pause();
        } else {
            m_waitingForPage = true;
            emit aboutToLoad(page);
            m_timeline->pause();
        }
    }
    // The next page is requested ahead of time, and the result is ignored because nothing waits
    // for it yet.
    if (m_loader && index + 1 < m_story->pageCount())
        m_loader->load(m_story->pageAt(index + 1), false);
    emit currentPageChanged(index, previous);
}

void StoryPlayer::onPageLoaded(Page *page)
{
    // The loader also reports pages fetched ahead and pages left in the meantime; neither may
    // restart the clock.
    if (!page || page != currentPage())
        return;
    m_learnedPages.insert(page->id());
    m_waitingForPage = false;
    emit loadFinished(page);
    // The learner's pause holds: they may have paused while the page loaded.
    if (m_pauseReason == InternalPause && !page->pauseOnDisplay() && playPauseEnabled())
        m_timeline->resume();
}

void StoryPlayer::setPosition(qint64 time, bool force)
{
    Page *current = currentPage();
    // Going back, or staying, passes over no unfinished page, so the current page's flags alone
    // decide.
    if (time <= m_timeline->position()) {
        if (canSeek(time))
            seekAndResume(time, force);
        return;
    }
    if (!m_ignoreLimit && isRestricted(current)) {
        // A restricted page shortens the jump instead of refusing it: with an end of 10000, a
        // request for 15000 becomes 9999. If the clock already stands there, or the page forbids
        // seeking, the request is refused with reason 1.
        const qint64 last = current->endTime() - 1;
        if (time >= current->endTime())
            time = last;
        if (m_timeline->position() == last || !canSeek(time)) {
            m_timeline->pause();
            emit seekProhibited(time, 1);
        } else {
            seekAndResume(time, force);
        }
        return;
    }
    // Here a later page is in the way. The clock does not move; listeners get that page's start
    // with reason 0.
    const qint64 prohibited = prohibitionPosition(time);
    if (prohibited > 0 && prohibited != time) {
        m_timeline->pause();
        emit seekProhibited(prohibited, 0);
    } else if (canSeek(time)) {
        seekAndResume(time, force);
    }
}

void StoryPlayer::seekAndResume(qint64 time, bool force)
{
    m_timeline->seek(time, force);
    // Read after the seek, which may have changed the page.
    const Page *current = currentPage();
    // A page that still waits for its resources goes on when they are there.
    if (m_pauseReason != InternalPause || !current || current->pauseOnDisplay() || m_waitingForPage)
        return;
    // A clock the player paused itself goes on after a seek, while a pause with another reason has
    // already returned above.
    if (m_ignoreLimit || flags(current).playPauseEnabled) {
        m_timeline->resume();
        m_pauseReason = InternalPause;
    }
}

bool StoryPlayer::canSeek(qint64 time) const
{
    const Page *page = currentPage();
    if (m_ignoreLimit || !page)
        return true;
    // The target picks the flag. On a page from 5000 to 10000, 4999 needs pageBackwardEnabled,
    // 10000 needs pageForwardEnabled, and the times between need seekEnabled.
    if (time < page->startTime())
        return flags(page).pageBackwardEnabled;
    if (time >= page->endTime())
        return flags(page).pageForwardEnabled;
    return flags(page).seekEnabled;
}

qint64 StoryPlayer::prohibitionPosition(qint64 time) const
{
    if (m_ignoreLimit || !m_story)
        return -1;
    for (int i = qMax(m_currentPageIndex, 0); i < m_story->pageCount(); ++i) {
        const Page *page = m_story->pageAt(i);
        // The pages are in timeline order, so none after this one can lie before the target.
        if (page->startTime() > time)
            return -1;
        // A page that reaches the target is not jumped over, so landing in a no-skip page is
        // allowed. With pages of 5000 each and the second one no-skip, going from the first to
        // 12000 gives 5000, while going to 8000 gives -1.
        if (page->endTime() >= time)
            continue;
        if (page->currentProhibitSkip() || isRestricted(currentPage()))
            return page->startTime();
    }
    return -1;
}

qint64 StoryPlayer::currentProhibitPosition() const
{
    if (m_ignoreLimit || !m_story)
        return -1;
    const int first = qMax(m_currentPageIndex, 0);
    const Page *current = currentPage();
    // A current page that holds the learner sets the limit itself, before later pages are looked
    // at.
    if (first < m_story->pageCount() && current
        && (!flags(current).playPauseEnabled || isRestricted(current)))
        return m_story->pageAt(first)->endTime();
    for (int i = first; i < m_story->pageCount(); ++i) {
        // The end and not the start, unlike prohibitionPosition: the learner may move into the
        // page but not past it.
        if (m_story->pageAt(i)->currentProhibitSkip())
            return m_story->pageAt(i)->endTime();
    }
    return -1;
}

void StoryPlayer::gotoPage(int index, bool force)
{
    // Goes through setPosition, so the limits can still refuse the jump.
    if (m_story && index >= 0 && index < m_story->pageCount())
        setPosition(m_story->pageStartTime(index), force);
}

bool StoryPlayer::canNextPage() const
{
    if (!m_story)
        return false;
    const Page *page = currentPage();
    if (!m_ignoreLimit && page
        && (!flags(page).pageForwardEnabled || page->currentProhibitSkip()
            || flags(page).hidePlayControls))
        return false;
    const int index = m_story->pageIndexAt(m_timeline->position());
    return index >= 0 && index < m_story->pageCount() - 1;
}

void StoryPlayer::nextPage()
{
    if (!m_story)
        return;
    const Page *page = currentPage();
    if (!m_ignoreLimit && page && (!flags(page).pageForwardEnabled || page->currentProhibitSkip()))
        return;
    // Taken from the clock. In a gap the index is -1 and nothing happens; on the last page there
    // is nowhere to go.
    const int index = m_story->pageIndexAt(m_timeline->position());
    if (index >= 0 && index < m_story->pageCount() - 1)
        setPosition(m_story->pageStartTime(index + 1), false);
}

bool StoryPlayer::canPrevPage() const
{
    if (!m_story)
        return false;
    const Page *page = currentPage();
    if (!m_ignoreLimit && page
        && (!flags(page).pageBackwardEnabled || flags(page).hidePlayControls))
        return false;
    // False on the first page as well as in a gap, where the index is -1.
    return m_story->pageIndexAt(m_timeline->position()) > 0;
}

void StoryPlayer::prevPage()
{
    if (!m_story)
        return;
    const Page *page = currentPage();
    if (!m_ignoreLimit && page && !flags(page).pageBackwardEnabled)
        return;
    const int index = m_story->pageIndexAt(m_timeline->position());
    if (index > 0)
        setPosition(m_story->pageStartTime(index - 1), false);
}

bool StoryPlayer::canPlay() const
{
    if (!m_story)
        return false;
    // With limits ignored this is true even while the clock runs.
    if (m_ignoreLimit)
        return true;
    if (m_timeline->state() == Timeline::Running)
        return false;
    if (currentPage() && !flags(currentPage()).playPauseEnabled)
        return false;
    const qint64 position = m_timeline->position();
    const Page *page = m_story->pageAt(m_story->pageIndexAt(position));
    // In the last 100 ms of a no-skip page the next tick would pause again, so play is refused,
    // from 9900 on for an end of 10000. The end itself is included, since the last page stays
    // current after it.
    return !(page && page->currentProhibitSkip() && position >= page->endTime() - kRestrictedEnd);
}

void StoryPlayer::play()
{
    if (!canPlay())
        return;
    m_timeline->start();
    // Starting ends whatever pause was outstanding, so later pauses by the player can be resumed
    // by it.
    m_pauseReason = InternalPause;
}

void StoryPlayer::pause(PauseReason reason)
{
    if (!playPauseEnabled())
        return;
    m_timeline->pause();
    // A reason other than InternalPause keeps seeks and finished page loads from restarting the
    // clock.
    m_pauseReason = reason;
}

void StoryPlayer::resume()
{
    if (!playPauseEnabled())
        return;
    m_timeline->resume();
    m_pauseReason = InternalPause;
}

void StoryPlayer::stop()
{
    // Not subject to the page's flags, unlike pause and resume. The media and the page player are
    // stopped by the state change this causes.
    m_timeline->stop();
    m_pauseReason = InternalPause;
}

} // namespace kivqplayer
