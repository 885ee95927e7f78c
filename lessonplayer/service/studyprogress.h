#pragma once

namespace qcorvane {

// What the lesson player reports of a lesson being studied; sent under the members' names.
struct StudyProgress
{
    int playPageNum = 0;
    int playPosition = 0;
    int status = 0;
    int realStudyTime = 0;
    int studyDuration = 0;
    int studyPageNum = 0;
    int totalPageNum = 0;
    int totalTime = 0;
};

// What the lesson player reports when a lesson is done; the members marked are not sent.
struct StudyResult
{
    int totalStudyPageNum = 0; // not sent
    int playTime = 0;
    int questionCount = 0;
    int rightQuestionCount = 0;
    int totalPlayTime = 0; // not sent
    int studyTime = 0;
    int studyPageNum = 0; // not sent
    bool arriveResultsPage = false;
    double studyRate = 0;
    int pageCount = 0; // not sent
    int duration = 0; // not sent
    bool isStudy = false; // sent as "IsStudy"
};

} // namespace qcorvane
