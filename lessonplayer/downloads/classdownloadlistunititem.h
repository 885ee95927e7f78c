#pragma once

#include "lessondisplayinfo.h"

#include <QFrame>
#include <QList>

class QCheckBox;
class QFrame;

namespace qcorvane {

class ClassDownloadListLessonItem;
class LessonDownloadList;

// One unit of the class download dialog: its box ticks and unticks its tickable lessons and
// reads ticked once all of them are; its lessons fold away and back.
class ClassDownloadListUnitItem : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(ClassDownloadListUnitItem)

public:
    ClassDownloadListUnitItem(LessonDownloadList *list, int unitId, const QString &unitName,
                              const QList<LessonDisplayInfo> &lessons, QWidget *parent);

    ClassDownloadListLessonItem *item(int lessonId) const;
    int checkableCount() const;
    int checkedCount() const;
    void setChecked(bool checked);
    void enumCheckedLessons(QList<LessonDisplayInfo> &lessons) const;

public slots:
    void updateCheckStatus();

signals:
    void stateChanged(bool checked);
    void resized();

private:
    QCheckBox *m_unit;
    QList<ClassDownloadListLessonItem *> m_items;
};

} // namespace qcorvane
