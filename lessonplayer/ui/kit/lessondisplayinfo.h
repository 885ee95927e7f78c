#pragma once

#include <QString>

class QJsonObject;

namespace qcorvane {

// One lesson of the navigation reply.
struct LessonDisplayInfo
{
    int classId = -1;
    QString className;
    int lessonId = -1;
    QString lessonName;
    // Sorts the lessons, ascending.
    int lessonSequence = -1;
    // Lessons of kind 21 are never listed.
    int lessonType = 0;
    // 0 not studied, 1 being studied, 2 completed.
    int studyStat = 0;
    // 1: locked for the student.
    int lockStat = 0;
    // 0: not published yet.
    int publishStat = 0;
    int unitId = 0;
    QString unitName;

    // Each field from the key of its name; a key that is missing, or not an integral number or
    // text as the field needs, leaves the field's default.
    static LessonDisplayInfo fromJson(const QJsonObject &object);
};

} // namespace qcorvane
