#pragma once

#include "lessondisplayinfo.h"

#include <QList>
#include <QSet>

namespace qcorvane {

// The lessons of the open class, in sequence order once a navigation reply was read. The
// lesson view owns it; the navigation list fills it and the class download dialog reads it.
class LessonList : public QList<LessonDisplayInfo>
{
public:
    QSet<int> units() const;
    // The unit's lessons in list order.
    QList<LessonDisplayInfo> lessons(int unitId) const;
};

} // namespace qcorvane
