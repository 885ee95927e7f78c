#pragma once

#include "lessondisplayinfo.h"

#include <QFrame>

class QCheckBox;

namespace qcorvane {

// One lesson of the class download dialog: ticked and fixed when it has a download record,
// unticked and fixed with "Not published" when it is locked or unpublished.
class ClassDownloadListLessonItem : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(ClassDownloadListLessonItem)

public:
    ClassDownloadListLessonItem(const LessonDisplayInfo &lesson, int downloadStatus,
                                QWidget *parent);

    const LessonDisplayInfo &lesson() const { return m_lesson; }
    bool isCheckable() const;
    bool isChecked() const;
    // Changes only a tickable lesson.
    void setChecked(bool checked);

signals:
    void stateChanged(int state);

private:
    LessonDisplayInfo m_lesson;
    QCheckBox *m_check;
};

} // namespace qcorvane
