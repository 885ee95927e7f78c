/*
 * Checks how the courseware player turns story time into pages, and how limits, pauses, page
 * loading and study records shape playback. A fresh lesson, a scripted line player and a scripted
 * page loader are built for each test, so loading finishes just when the test says so. Time is
 * frozen: tests move it by stepping FrozenTime, by pushing the story's timeline directly or by
 * seeking through the player, then read the state back or compare recorded signals as text. Where
 * the limits would block the way to a starting point, a test lifts them, goes there and puts them
 * back.
 */
#include "coursewarefixture.h"
#include "frozentime.h"
#include "scriptedlineplayer.h"
#include "scriptedpageloader.h"

#include "runtime/coursewareplayer.h"
#include "runtime/element.h"
#include "runtime/inputtextelement.h"
#include "runtime/page.h"
#include "runtime/story.h"
#include "runtime/storyplayer.h"
#include "runtime/timeline.h"

#include <QSignalSpy>
#include <QTest>

using namespace kivqplayer;

namespace {

// Five pages of 10 s: a plain one, a restricted one, a plain one, a restricted one without
// play and pause, and a summary page that hides the controls; then a second story with a gap.
QString lessonXml()
{
    // Page times follow from the id: page n runs from (n - 1) * 10 s to n * 10 s, so id 3 gives
    // 00:20.000 to 00:30.000. Attributes and body go in with one arg() call, which replaces both
    // in a single pass, so a percent sign in the attributes cannot be taken for a place marker.
    const auto page = [](int id, const QString &attributes, const QString &body = QString()) {
        return QStringLiteral("<normalPage id=\"%1\" number=\"%1\" startTime=\"00:%2.000\" "
                              "endTime=\"00:%3.000\" %4>%5</normalPage>")
            .arg(id)
            .arg((id - 1) * 10, 2, 10, QChar('0'))
            .arg(id * 10, 2, 10, QChar('0'))
            .arg(attributes, body);
    };
    // A story names its pages by id and states their times again. The same arithmetic as above
    // keeps both sets of times equal; change one and the other must follow.
    const auto reference = [](int id) {
        return QStringLiteral("<page ref=\"%1\" startTime=\"00:%2.000\" endTime=\"00:%3.000\"/>")
            .arg(id)
            .arg((id - 1) * 10, 2, 10, QChar('0'))
            .arg(id * 10, 2, 10, QChar('0'));
    };
    // Pages 6 and 7 are written out by hand because they belong to the second story, whose time
    // starts again at zero and leaves 10000 to 12000 ms without a page.
    QString pages
        = page(1, QString(), layerWith("<inputText id=\"11\" text=\"a\"><style/></inputText>"))
        + page(2, "prohibitSkipPage=\"true\"") + page(3, QString())
        + page(4, "prohibitSkipPage=\"true\" playPauseEnabled=\"false\"")
        + page(5, "hidePlayControls=\"true\"",
               layerWith("<summaryControl id=\"51\"><style/></summaryControl>"))
        + "<normalPage id=\"6\" number=\"6\" startTime=\"00:00.000\" endTime=\"00:10.000\"/>"
          "<normalPage id=\"7\" number=\"7\" startTime=\"00:12.000\" endTime=\"00:20.000\"/>";
    QString stories = "<story id=\"1\">";
    for (int id = 1; id <= 5; ++id)
        stories += reference(id);
    stories += "</story><story id=\"2\"><page ref=\"6\" startTime=\"00:00.000\" "
               "endTime=\"00:10.000\"/><page ref=\"7\" startTime=\"00:12.000\" "
               "endTime=\"00:20.000\"/></story>";
    return coursewareXml("<chapters><chapter><pages>" + pages
                         + "</pages></chapter></chapters><stories>" + stories + "</stories>");
}

// Puts the arguments of a signal behind each other with spaces and separates signals with commas,
// so two time changes read "39950 0, 39999 1". A spy that caught nothing gives an empty string,
// which is how a test expects silence.
QString joined(const QSignalSpy &spy)
{
    QStringList lines;
    for (const QList<QVariant> &signal : spy) {
        QStringList values;
        for (const QVariant &value : signal)
            values << value.toString();
        lines << values.join(' ');
    }
    return lines.join(", ");
}

} // namespace

// Pages from time, limits, pause reasons and the story choice, on frozen time.
class StoryPlayerTest : public QObject
{
    Q_OBJECT

private slots:
    // QSignalSpy keeps signal arguments as QVariant, so a Page pointer has to be a registered
    // metatype before a spy can record it.
    void initTestCase() { qRegisterMetaType<kivqplayer::Page *>(); }

    // The order matters: the player is handed raw pointers to the line player and the loader, and
    // the frozen clock takes the timeline of the player's own story player, so each has to exist
    // before the next.
    void init()
    {
        m_lesson.reset(new LoadedCourseware(lessonXml()));
        m_line.reset(new ScriptedLinePlayer);
        m_loader.reset(new ScriptedPageLoader);
        // Pages with these ids count as loaded at once. A test that needs a page still loading
        // removes its id before going to the story.
        m_loader->ready = { 1, 2, 3, 4, 5, 6, 7 };
        m_player.reset(new CoursewarePlayer(nullptr, m_line.get(), m_loader.get()));
        m_player->setCourseware(&m_lesson->courseware);
        m_story = m_player->storyPlayer();
        m_time.reset(new FrozenTime(*m_story->timeline()));
    }

    // Takes things down in the reverse order of init(), so that nothing outlives an object it
    // points to. The frozen clock goes first because it refers to a timeline inside the player.
    void cleanup()
    {
        m_time.reset();
        m_player.reset();
        m_loader.reset();
        m_line.reset();
        m_lesson.reset();
    }

    // Story and page are zero-based indexes here, not ids, and -1 means that no page is current. A
    // page owns its start but not its end: 9999 is still index 0, 10000 is already index 1. A time
    // beyond the last page's end at 50000 stays with that page.
    void pageAtTime_data()
    {
        QTest::addColumn<int>("story");
        QTest::addColumn<qint64>("time");
        QTest::addColumn<int>("page");
        QTest::newRow("end of the first") << 0 << qint64(9999) << 0;
        QTest::newRow("start of the second") << 0 << qint64(10000) << 1;
        QTest::newRow("past the end") << 0 << qint64(65000) << 4;
        QTest::newRow("in a gap") << 1 << qint64(11000) << -1;
    }

    void pageAtTime()
    {
        QFETCH(int, story);
        QFETCH(qint64, time);
        QFETCH(int, page);
        m_player->setIgnoreLimit(true);
        m_player->gotoStory(story, 0, true);
        // The spies are created after gotoStory(), so they see just what the seek causes.
        QSignalSpy changed(m_player.get(), &CoursewarePlayer::currentPageChanged);
        QSignalSpy times(m_player.get(), &CoursewarePlayer::currentTimeChanged);
        m_story->timeline()->seek(time, false);
        QCOMPARE(m_player->currentPageIndex(), page);
        // Entering the first page came with the story; a gap is entered without a signal.
        QCOMPARE(changed.count(), page > 0 ? 1 : 0);
        if (page > 0)
            QCOMPARE(joined(changed), QStringLiteral("%1 0").arg(page));
        // A time that no page covers leaves the stage without a page and without a tick.
        QCOMPARE(times.count(), page < 0 ? 0 : 1);
        QCOMPARE(m_player->currentPage() == nullptr, page < 0);
    }

    // Going to a page that is not ready makes the player pause itself, and the arrival of that
    // page ends the pause. The page counts as learned on arrival, not on the seek: the count stays
    // 1 until finish() and then becomes 2. Page 2 was jumped over and adds nothing.
    void loadingPausesUntilLoaded()
    {
        m_loader->ready.remove(3);
        m_player->gotoStory(0, 0, true);
        m_player->play();
        QCOMPARE(m_player->currentLearnedPageCount(), 1);
        QSignalSpy about(m_player.get(), &CoursewarePlayer::aboutToLoad);
        QSignalSpy finished(m_player.get(), &CoursewarePlayer::loadFinished);
        m_player->setIgnoreLimit(true);
        m_player->setPosition(20000, false);
        QCOMPARE(about.count(), 1);
        QVERIFY(m_player->isPaused());
        QCOMPARE(m_player->currentLearnedPageCount(), 1);
        m_loader->finish(m_lesson->courseware.pageById(3));
        QCOMPARE(finished.count(), 1);
        QVERIFY(m_player->isPlaying());
        QCOMPARE(m_player->currentLearnedPageCount(), 2);
        // The next page is asked for in advance, as the one after the current.
        QVERIFY(m_loader->requests.contains(qMakePair(4, false)));
        // A request is a page id with a flag: true for page 3, which is being shown, false for
        // page 4, which is fetched ahead.
        QVERIFY(m_loader->requests.contains(qMakePair(3, true)));
        // A page loaded while another is current changes nothing.
        m_loader->finish(m_lesson->courseware.pageById(1));
        QCOMPARE(m_player->currentLearnedPageCount(), 2);
    }

    // Pages that jump to each other count once each, however often they come round.
    void aPageCountsAsLearnedOnce()
    {
        // The story opens on page 1 and the seeks visit 2, 1, 2 and 1 again: five entries, two
        // different pages, so the count is 2.
        m_player->setIgnoreLimit(true);
        m_player->gotoStory(0, 0, true);
        for (const qint64 time : { 10000, 0, 10000, 0 })
            m_player->setPosition(time, false);
        QCOMPARE(m_player->currentLearnedPageCount(), 2);
    }

    void nothingPlaysWithoutAStory_data()
    {
        QTest::addColumn<bool>("ignoreLimit");
        QTest::newRow("limits kept") << false;
        QTest::newRow("limits lifted") << true;
    }

    // No gotoStory() has been called, so there is no story to play. Lifting the limits must not
    // change that, since they restrict a story and do not replace one.
    void nothingPlaysWithoutAStory()
    {
        QFETCH(bool, ignoreLimit);
        m_story->setIgnoreLimit(ignoreLimit);
        QVERIFY(!m_story->canPlay());
        m_story->play();
        QVERIFY(!m_story->isPlaying());
    }

    // A page that never loads stays paused, also through seeks inside it, until the learner
    // seeks to another page or plays.
    void pageThatNeverLoadsWaits()
    {
        m_loader->ready.remove(3);
        m_player->gotoStory(0, 0, true);
        m_player->play();
        m_player->setIgnoreLimit(true);
        m_player->setPosition(21000, false);
        QVERIFY(m_player->isPaused());
        m_time->step(25);
        QCOMPARE(m_player->position(), 21000);
        // 22000 lies on the same unloaded page, so the seek moves the position but leaves the
        // pause. The seek to 1000 reaches a loaded page and playback goes on by itself, from 1000
        // to 1025 after one step.
        m_player->setPosition(22000, false);
        QVERIFY(m_player->isPaused());
        m_player->setPosition(1000, false);
        QVERIFY(m_player->isPlaying());
        m_time->step(25);
        QCOMPARE(m_player->position(), 1025);
        m_player->setPosition(21000, false);
        QVERIFY(m_player->isPaused());
        // An explicit resume wins over the wait, although page 3 has still not arrived.
        m_player->resume();
        QVERIFY(m_player->isPlaying());
    }

    // Played while its page still loads, then paused and moved by the learner: the page's
    // arrival ends only a pause of the player's own.
    void learnersPauseHoldsWhenPageLoads()
    {
        m_loader->ready.remove(1);
        m_player->gotoStory(0, 0, true);
        m_player->play();
        // The user's pause takes the place of the one caused by loading. From here on the page's
        // arrival may not start playback, and the seek to 7000 may not either; only the resume()
        // below does, giving 7025 after 25 ms.
        m_player->pause(UserPause);
        m_player->setPosition(7000, false);
        m_loader->finish(m_lesson->courseware.pageById(1));
        QVERIFY(m_player->isPaused());
        QCOMPARE(m_player->pauseReason(), UserPause);
        m_time->step(25);
        QCOMPARE(m_player->position(), 7000);
        m_player->resume();
        m_time->step(25);
        QCOMPARE(m_player->position(), 7025);
    }

    // Page 2 ends at 20000 and the player stops 100 ms earlier. Starting at 10000, the first push
    // reaches 19899 and still plays; one more millisecond reaches 19900 and pauses with the
    // player's own reason. Playing on is refused until the page's skip prohibition is taken away.
    void restrictedPageStopsBeforeItsEnd()
    {
        m_player->gotoStory(0, 10000, true);
        m_player->play();
        QSignalSpy state(m_player.get(), &CoursewarePlayer::stateChanged);
        m_story->timeline()->increasePosition(9899);
        QVERIFY(m_player->isPlaying());
        m_story->timeline()->increasePosition(1);
        QVERIFY(m_player->isPaused());
        QCOMPARE(m_player->pauseReason(), InternalPause);
        QVERIFY(!m_player->canPlay());
        m_lesson->courseware.pageById(2)->setCurrentProhibitSkip(false);
        QVERIFY(m_player->canPlay());
    }

    // Page 4 allows no pause, so the player cannot stop it ahead of its end as it does on page 2.
    // Playback passes 39900 and is still running at 39950; the next push would give 40020, beyond
    // the end at 40000, and is set back to 39999, the last millisecond of the page. The second
    // value tells the two apart: 0 for running time, 1 for a seek.
    void restrictedPageWithoutPlayIsPulledBack()
    {
        m_player->setIgnoreLimit(true);
        m_player->gotoStory(0, 30000, true);
        m_player->setIgnoreLimit(false);
        m_player->play();
        QVERIFY(!m_player->canPlay());
        // canPlay() is false on this page, so the clock is started directly to get time running.
        m_story->timeline()->start();
        QSignalSpy times(m_player.get(), &CoursewarePlayer::currentTimeChanged);
        m_story->timeline()->increasePosition(9950);
        QVERIFY(m_player->isPlaying());
        m_story->timeline()->increasePosition(70);
        QCOMPARE(joined(times), QString("39950 0, 39999 1"));
        QCOMPARE(m_player->currentPageIndex(), 3);
    }

    // The last column is the text of the seekProhibited signals, empty when the seek is carried
    // out or merely shortened. Page 2, from 10000 to 20000, is the restricted page in all rows.
    void forwardSeeks_data()
    {
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("to");
        QTest::addColumn<qint64>("position");
        QTest::addColumn<QString>("prohibited");
        // The target is cut back to the last millisecond of the page, 19999, without a refusal.
        // The next row starts there, has nothing left to give and is refused.
        QTest::newRow("inside a restricted page")
            << qint64(15000) << qint64(25000) << qint64(19999) << QString();
        QTest::newRow("from the restricted end")
            << qint64(19999) << qint64(25000) << qint64(19999) << QString("19999 1");
        // The restricted page lies wholly between start and target, so the position stays at 5000
        // and the signal names 10000, where that page begins. Landing on the page, as in the next
        // row, is allowed, and so is going back over it.
        QTest::newRow("over a restricted page")
            << qint64(5000) << qint64(25000) << qint64(5000) << QString("10000 0");
        QTest::newRow("onto a restricted page")
            << qint64(5000) << qint64(12000) << qint64(12000) << QString();
        QTest::newRow("backwards") << qint64(25000) << qint64(1000) << qint64(1000) << QString();
    }

    void forwardSeeks()
    {
        QFETCH(qint64, from);
        QFETCH(qint64, to);
        QFETCH(qint64, position);
        QFETCH(QString, prohibited);
        // Some rows start at or behind the restricted page, so the limits are lifted for the way
        // there and are back in force before the seek under test.
        m_player->setIgnoreLimit(true);
        m_player->gotoStory(0, from, true);
        m_player->setIgnoreLimit(false);
        m_player->play();
        QSignalSpy refused(m_player.get(), &CoursewarePlayer::seekProhibited);
        m_player->setPosition(to, false);
        QCOMPARE(m_player->position(), position);
        QCOMPARE(joined(refused), prohibited);
        // play() was called before the seek, yet a refused seek leaves the player not playing.
        if (!prohibited.isEmpty())
            QVERIFY(!m_player->isPlaying());
    }

    // Follows the reason through pause, seek, resume and stop. Resuming sets it back to
    // InternalPause, so a user's reason does not linger into a later pause of the player's own.
    void pauseReasons()
    {
        m_player->gotoStory(0, 0, true);
        m_player->play();
        m_player->pause(UserPause);
        QCOMPARE(m_player->pauseReason(), UserPause);
        // A seek does not end a user's pause.
        m_player->setPosition(2000, false);
        QVERIFY(m_player->isPaused());
        m_player->resume();
        QCOMPARE(m_player->pauseReason(), InternalPause);
        QVERIFY(m_player->isPlaying());
        // On a page without play and pause a pause does nothing, not even the reason.
        m_player->setIgnoreLimit(true);
        m_player->setPosition(35000, false);
        m_player->setIgnoreLimit(false);
        // Sets a known reason first, so that the comparison after the ignored pause would show any
        // change.
        m_player->setPauseReason(InternalPause);
        m_player->pause(UserPause);
        QCOMPARE(m_player->pauseReason(), InternalPause);
        QVERIFY(!m_player->isPaused());
        m_player->stop();
        QCOMPARE(m_player->pauseReason(), InternalPause);
    }

    // Moving to the next page needs the current page to allow it. Page 1 does, even though page 2
    // is restricted; on page 2 itself the command leaves the position at 10000. Going back is
    // possible from there.
    void navigation()
    {
        m_player->gotoStory(0, 0, true);
        QVERIFY(m_player->canNextPage());
        QVERIFY(!m_player->canPrevPage());
        m_player->nextPage();
        QCOMPARE(m_player->position(), 10000);
        QVERIFY(!m_player->canNextPage());
        m_player->nextPage();
        QCOMPARE(m_player->position(), 10000);
        m_player->prevPage();
        QCOMPARE(m_player->position(), 0);
        // Controls hidden: the buttons are off, the command still works.
        m_player->setIgnoreLimit(true);
        m_player->setPosition(45000, false);
        m_player->setIgnoreLimit(false);
        QVERIFY(m_player->hidePlayControls());
        QVERIFY(!m_player->canPrevPage());
        // From 45000 on page 5 the command goes to the start of page 4. That page is restricted,
        // so the prohibited position becomes its end, 40000; with the limits lifted there is none
        // and the value is -1.
        m_player->prevPage();
        QCOMPARE(m_player->position(), 30000);
        QCOMPARE(m_player->currentProhibitPosition(), 40000);
        m_player->setIgnoreLimit(true);
        QCOMPARE(m_player->currentProhibitPosition(), -1);
        QVERIFY(m_player->canSkip());
    }

    // A seek from 0 to 2000 stays on page 1 and keeps the typed text. Going to page 2 leaves the
    // page and brings back the author's "a".
    void leavingAPageDiscardsIt()
    {
        m_player->gotoStory(0, 0, true);
        auto *input
            = static_cast<InputTextElement *>(m_lesson->courseware.elementById(1, 11, false));
        input->setCurrentText("typed", nullptr);
        m_player->setPosition(2000, false);
        QCOMPARE(input->currentText(), QString("typed"));
        m_player->nextPage();
        QCOMPARE(input->currentText(), QString("a"));
    }

    // Entering the page with the summaryControl is enough to set the record, no playing time is
    // needed. From then on study time stands still: 100 ms pass on each side of the arrival and
    // the total stays at 100.
    void summaryPage()
    {
        m_player->setIgnoreLimit(true);
        m_player->gotoStory(0, 0, true);
        m_player->play();
        m_story->timeline()->increasePosition(100);
        QCOMPARE(m_player->currentStudyDuration(), 100);
        QVERIFY(!m_lesson->records.hasArrivedSummaryPage());
        m_player->setPosition(41000, false);
        QVERIFY(m_lesson->records.hasArrivedSummaryPage());
        m_story->timeline()->increasePosition(100);
        QCOMPARE(m_player->currentStudyDuration(), 100);
    }

    void storyChoice()
    {
        QSignalSpy stories(m_player.get(), &CoursewarePlayer::currentStoryChanged);
        m_player->gotoStory(0, 5000, false);
        QCOMPARE(m_player->currentStory(), m_lesson->courseware.storyAt(0));
        QCOMPARE(m_player->position(), 5000);
        // Choosing the current story again only moves the position; the signal text below holds no
        // second entry for it. Index 5 does not exist, which clears story and page and reports -1.
        m_player->gotoStory(0, 0, false);
        QCOMPARE(m_player->position(), 0);
        m_player->gotoStory(5, 0, false);
        QCOMPARE(m_player->currentStory(), nullptr);
        QCOMPARE(m_player->currentPage(), nullptr);
        QCOMPARE(joined(stories), QString("0, -1"));
        m_player->gotoStory(1, 0, false);
        // Loading new content into the same courseware replaces the stories the player was
        // pointing at, so it has to let go of the current one. The loader has been told to cancel
        // once in the whole test.
        m_lesson->courseware.loadFromXml(lessonXml());
        QCOMPARE(m_player->currentStory(), nullptr);
        QCOMPARE(m_loader->cancels, 1);
    }

    // A total is a base, carried in from outside, plus what this session has counted: 1000 + 25
    // played, 2000 + 25 studied, 3 + 1 pages.
    void totalsAddTheBases()
    {
        QSignalSpy property(&m_lesson->courseware, &Courseware::propertyChanged);
        m_player->setIgnoreLimit(true);
        QCOMPARE(property.count(), 0);
        m_player->setIgnoreLimit(false);
        QCOMPARE(property.count(), 1);
        m_player->setIgnoreLimit(true);
        m_player->gotoStory(0, 0, true);
        m_player->play();
        m_time->step(25);
        QCOMPARE(m_player->totalStudyDuration(), m_player->currentStudyDuration());
        m_player->setBasePlayDuration(1000);
        m_player->setBaseStudyDuration(2000);
        m_player->setBaseLearnedPageCount(3);
        QCOMPARE(m_player->totalPlayDuration(), 1025);
        QCOMPARE(m_player->totalStudyDuration(), 2025);
        QCOMPARE(m_player->totalLearnedPageCount(), 4);
        // Discarding clears the session's share and keeps the bases, so 2000 is left. A different
        // courseware clears the bases as well.
        m_player->discard();
        QCOMPARE(m_player->currentStudyDuration(), 0);
        QCOMPARE(m_player->currentLearnedPageCount(), 0);
        QCOMPARE(m_player->totalStudyDuration(), 2000);
        LoadedCourseware other(lessonXml());
        m_player->setCourseware(&other.courseware);
        QCOMPARE(m_player->totalStudyDuration(), 0);
        QCOMPARE(m_player->totalLearnedPageCount(), 0);
        // The local courseware ends with this function while the player lives on until cleanup(),
        // so the player must drop it first.
        m_player->setCourseware(nullptr);
    }

private:
    // Members are destroyed from the last to the first, so this declaration order gives the same
    // teardown order as cleanup(). Keep it when adding a member.
    std::unique_ptr<LoadedCourseware> m_lesson;
    std::unique_ptr<ScriptedLinePlayer> m_line;
    std::unique_ptr<ScriptedPageLoader> m_loader;
    std::unique_ptr<CoursewarePlayer> m_player;
    // Borrowed from m_player and valid only as long as that player; init() fetches it anew.
    StoryPlayer *m_story = nullptr;
    std::unique_ptr<FrozenTime> m_time;
};

QTEST_GUILESS_MAIN(StoryPlayerTest)
#include "tst_storyplayer.moc"
