/*
 * Shows one unit as a title row, with a tick box and a fold button, over a panel of lesson rows.
 * Ticks travel both ways: a click on the unit box goes through setChecked to the lesson items, and
 * a change in a lesson item runs updateCheckStatus, which recounts, sets the box and emits
 * stateChanged. The counts are taken from the items at each call, so no stored total can go stale.
 */
#include "classdownloadlistunititem.h"

#include "classdownloadlistlessonitem.h"
#include "elidedtext.h"
#include "lessondownloadlist.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace qcorvane {

ClassDownloadListUnitItem::ClassDownloadListUnitItem(LessonDownloadList *list, int unitId,
                                                     const QString &unitName,
                                                     const QList<LessonDisplayInfo> &lessons,
                                                     QWidget *parent)
    : QFrame(parent)
{
    Q_UNUSED(unitId)
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *title = new QFrame(this);
    title->setObjectName(QStringLiteral("title_frame"));
    auto *titleLayout = new QHBoxLayout(title);
    titleLayout->setContentsMargins(40, 0, 29, 0);
    titleLayout->setSpacing(0);
    m_unit = new QCheckBox(unitName, title);
    m_unit->setObjectName(QStringLiteral("unit"));
    auto *expand = new QPushButton(title);
    expand->setObjectName(QStringLiteral("download_expand"));
    expand->setFlat(true);
    expand->setCheckable(true);
    // Set before toggled is connected below, so the unfolded start emits no resized.
    expand->setChecked(true);
    titleLayout->addWidget(m_unit);
    // The stretch gives the fold button the rest of the row beside the box.
    titleLayout->addWidget(expand, 2);
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("lesson_panel"));
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    for (const LessonDisplayInfo &lesson : lessons) {
        auto *item = new ClassDownloadListLessonItem(
            lesson, list->downloadStatus(lesson.classId, lesson.lessonId), panel);
        m_items.append(item);
        panelLayout->addWidget(item);
        connect(item, &ClassDownloadListLessonItem::stateChanged, this,
                &ClassDownloadListUnitItem::updateCheckStatus);
    }
    layout->addWidget(title);
    layout->addWidget(panel);
    // A name of 32 characters is shown as it is; one of 33 goes through elidedText and is kept
    // whole in the tooltip.
    if (unitName.size() > 32) {
        m_unit->setText(elidedText(unitName, 14, 400, Qt::TextShowMnemonic, QFont::Bold));
        m_unit->setToolTip(unitName);
    }
    // The panel changes first, so whoever answers resized measures the new height.
    connect(expand, &QPushButton::toggled, this, [this, panel](bool checked) {
        panel->setVisible(checked);
        emit resized();
    });
    // Only the user's click passes to the lessons; the recount sets the box quietly.
    connect(m_unit, &QCheckBox::clicked, this, &ClassDownloadListUnitItem::setChecked);
}

// Null when no lesson of this unit has the id; the class id is not compared.
ClassDownloadListLessonItem *ClassDownloadListUnitItem::item(int lessonId) const
{
    for (ClassDownloadListLessonItem *item : m_items) {
        if (item->lesson().lessonId == lessonId)
            return item;
    }
    return nullptr;
}

int ClassDownloadListUnitItem::checkableCount() const
{
    return int(
        std::count_if(m_items.begin(), m_items.end(),
                      [](const ClassDownloadListLessonItem *item) { return item->isCheckable(); }));
}

int ClassDownloadListUnitItem::checkedCount() const
{
    return int(
        std::count_if(m_items.begin(), m_items.end(),
                      [](const ClassDownloadListLessonItem *item) { return item->isChecked(); }));
}

// The unit box is not set here: it follows through updateCheckStatus when an item reports a
// change.
void ClassDownloadListUnitItem::setChecked(bool checked)
{
    for (ClassDownloadListLessonItem *item : qAsConst(m_items))
        item->setChecked(checked);
}

// Appends without clearing, which lets ClassDownloadListView gather its units into one list.
void ClassDownloadListUnitItem::enumCheckedLessons(QList<LessonDisplayInfo> &lessons) const
{
    for (const ClassDownloadListLessonItem *item : m_items) {
        if (item->isChecked())
            lessons.append(item->lesson());
    }
}

void ClassDownloadListUnitItem::updateCheckStatus()
{
    const int ticked = checkedCount();
    // With 3 tickable lessons, a count of 2 leaves the box clear and the third ticks it.
    const bool all = ticked == checkableCount();
    const bool blocked = m_unit->blockSignals(true);
    m_unit->setChecked(all);
    m_unit->blockSignals(blocked);
    // Sent on every recount, even when the box keeps its state: going from 0 to 1 ticked of 3
    // sends false again, and the view needs that signal to refresh its count.
    emit stateChanged(all);
}

} // namespace qcorvane
