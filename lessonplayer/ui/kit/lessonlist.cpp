/*
 * Both queries scan the whole list on each call; units come back unordered and without duplicates,
 * and an unknown unit gives an empty list.
 */
#include "lessonlist.h"

namespace qcorvane {

QSet<int> LessonList::units() const
{
    QSet<int> units;
    for (const LessonDisplayInfo &lesson : *this)
        units.insert(lesson.unitId);
    return units;
}

QList<LessonDisplayInfo> LessonList::lessons(int unitId) const
{
    QList<LessonDisplayInfo> lessons;
    for (const LessonDisplayInfo &lesson : *this) {
        if (lesson.unitId == unitId)
            lessons.append(lesson);
    }
    return lessons;
}

} // namespace qcorvane
