#pragma once

#include "lessondisplayinfo.h"

#include <QFrame>
#include <QList>

namespace qcorvane {

class ClassDownloadListLessonItem;
class ClassDownloadListUnitItem;
class LessonDownloadList;
class LessonList;

// The lessons of a class by unit, in the order the lesson list first names each unit, with the
// count of ticked lessons. Reads the download model and the lesson list; owns neither.
class ClassDownloadListView : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(ClassDownloadListView)

public:
    ClassDownloadListView(LessonDownloadList *list, const LessonList *lessons, QWidget *parent);

    QList<LessonDisplayInfo> checkedLessons() const;
    int checkableCount() const;
    int checkedCount() const;
    ClassDownloadListLessonItem *item(int lessonId) const;
    void setChecked(bool checked);

signals:
    void checkedCountChanged(int count);
    void resized();

private:
    QList<ClassDownloadListUnitItem *> m_units;
};

} // namespace qcorvane
