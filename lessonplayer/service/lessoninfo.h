#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>

namespace qcorvane {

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
    // 5 for the service's courseware version 6 (and by default), 3 for version 4.
    int coursewareKind = 5;
    bool isReview = false;
    int playPosition = 0;
    // 2 means learned.
    int studyStatus = 0;
    bool breathingWatermark = false;
    bool twillWatermark = false;
    bool marqueeWatermark = false;
    QDateTime lastModified;
};

} // namespace qcorvane

Q_DECLARE_METATYPE(qcorvane::LessonInfo)
