#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>

namespace qcorvane {

// A lesson's study state as the lesson service and the lesson player use it.
enum StudyState { Unlearned = 0, Learning = 1, Completed = 2, Locked = 3 };

// The courseware a lesson plays: the service's courseware version 6, which the lesson view
// offers its note and question tools for, and the older version 4, which no download takes.
enum CoursewareKind { LegacyCourseware = 3, InteractiveCourseware = 5 };

// One lesson: which class and lesson it is, how it is named, which courseware plays it with
// which credentials, where the student stopped and how its video is watermarked. A record
// with class id or lesson id -1 is no lesson.
struct LessonInfo
{
    int classId = -1;
    QString className;
    int unitId = 0;
    QString unitName;
    int lessonId = -1;
    QString lessonName;
    int lessonType = 0;
    QString coursewareLang;
    QString coursewareId;
    QString tenantId;
    QString userSign;
    // A CoursewareKind.
    int coursewareKind = InteractiveCourseware;
    bool isReview = false;
    int playPosition = 0;
    // A StudyState.
    int studyStatus = Unlearned;
    bool breathingWatermark = false;
    bool twillWatermark = false;
    bool marqueeWatermark = false;
    QDateTime lastModified;
};

} // namespace qcorvane

Q_DECLARE_METATYPE(qcorvane::LessonInfo)
