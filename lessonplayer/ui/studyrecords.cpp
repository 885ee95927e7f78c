/*
 * Fills two study records from the getters of a player, with its millisecond times cut to whole
 * seconds. The progress record takes the time since the last report, the result record the full
 * totals. Neither function marks time as reported, so a repeated call covers the same span until
 * the player's reported figures move.
 */
#include "studyrecords.h"

#include "player.h"

namespace qcorvane {

namespace {

int seconds(qint64 ms)
{
    return int(ms / 1000);
}

} // namespace

StudyProgress studyProgressOf(const kivqplayer::Player &player)
{
    StudyProgress progress;
    progress.playPageNum = player.currentStudyPageNum();
    progress.playPosition = seconds(player.position());
    progress.status = player.isLearned() ? 2 : 1;
    // Subtracted in milliseconds and cut afterwards: 61500 less 60600 leaves 900 and gives 0,
    // where cutting both first would give 61 - 60 = 1.
    progress.realStudyTime = seconds(player.totalPlayDuration() - player.reportPlayDuration());
    progress.studyDuration = seconds(player.totalStudyDuration() - player.reportStudyDuration());
    progress.studyPageNum = progress.playPageNum;
    progress.totalPageNum = player.pageCount();
    progress.totalTime = seconds(player.duration());
    return progress;
}

StudyResult studyResultOf(const kivqplayer::Player &player)
{
    StudyResult result;
    result.totalStudyPageNum = player.totalStudyPageNum();
    result.playTime = seconds(player.position());
    // Until then the three question fields keep the defaults of StudyResult.
    if (player.haveAllExerciseWidgetsDone()) {
        const kivqplayer::QuestionInfo questions = player.questionInfo();
        result.questionCount = questions.count;
        result.rightQuestionCount = questions.correct;
        result.studyRate = questions.rate;
    }
    result.totalPlayTime = seconds(player.totalPlayDuration());
    result.studyTime = seconds(player.totalStudyDuration());
    result.studyPageNum = player.currentStudyPageNum();
    result.arriveResultsPage = player.hasArrivedSummaryPage();
    result.pageCount = player.pageCount();
    result.duration = seconds(player.duration());
    result.isStudy = player.isLearned();
    return result;
}

} // namespace qcorvane
