/*
 * Groups a flat lesson list into unit items and presents them as one tickable list. The
 * constructor builds the groups once; afterwards counts, ticks and lookups are passed on to the
 * units and their answers added up or joined. Any unit's stateChanged makes the view recount all
 * of them and emit checkedCountChanged with the total.
 */
#include "classdownloadlistview.h"

#include "classdownloadlistlessonitem.h"
#include "classdownloadlistunititem.h"
#include "lessonlist.h"

#include <QVBoxLayout>

namespace qcorvane {

ClassDownloadListView::ClassDownloadListView(LessonDownloadList *list, const LessonList *lessons,
                                             QWidget *parent)
    : QFrame(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Collects each unit id once, in order of first sight: lessons of units 7, 3, 7 give 7, 3.
    QList<int> unitIds;
    for (const LessonDisplayInfo &lesson : *lessons) {
        if (!unitIds.contains(lesson.unitId))
            unitIds.append(lesson.unitId);
    }
    for (const int unitId : qAsConst(unitIds)) {
        const QList<LessonDisplayInfo> unitLessons = lessons->lessons(unitId);
        // Also guards the first() below, which must not be called on an empty list.
        if (unitLessons.isEmpty())
            continue;
        auto *unit = new ClassDownloadListUnitItem(list, unitId, unitLessons.first().unitName,
                                                   unitLessons, this);
        m_units.append(unit);
        layout->addWidget(unit);
        // The unit's own flag is dropped, since listeners get the total over all units.
        connect(unit, &ClassDownloadListUnitItem::stateChanged, this,
                [this] { emit checkedCountChanged(checkedCount()); });
        connect(unit, &ClassDownloadListUnitItem::resized, this, &ClassDownloadListView::resized);
    }
    layout->addStretch();
}

// The result runs unit by unit, so it can differ from the lesson list's order when units are
// interleaved there.
QList<LessonDisplayInfo> ClassDownloadListView::checkedLessons() const
{
    QList<LessonDisplayInfo> lessons;
    for (const ClassDownloadListUnitItem *unit : m_units)
        unit->enumCheckedLessons(lessons);
    return lessons;
}

int ClassDownloadListView::checkableCount() const
{
    int count = 0;
    for (const ClassDownloadListUnitItem *unit : m_units)
        count += unit->checkableCount();
    return count;
}

int ClassDownloadListView::checkedCount() const
{
    int count = 0;
    for (const ClassDownloadListUnitItem *unit : m_units)
        count += unit->checkedCount();
    return count;
}

// The first unit that knows the id answers; null when none does.
ClassDownloadListLessonItem *ClassDownloadListView::item(int lessonId) const
{
    for (const ClassDownloadListUnitItem *unit : m_units) {
        if (ClassDownloadListLessonItem *found = unit->item(lessonId))
            return found;
    }
    return nullptr;
}

// Units report while the walk is under way, so checkedCountChanged may carry partial totals before
// the last one.
void ClassDownloadListView::setChecked(bool checked)
{
    for (ClassDownloadListUnitItem *unit : qAsConst(m_units))
        unit->setChecked(checked);
}

} // namespace qcorvane
