#pragma once

#include "dialog.h"
#include "lessondisplayinfo.h"

#include <QList>

class QScrollArea;

namespace qcorvane {

class ClassDownloadListView;
class LessonDownloadList;
class LessonList;

// Picks lessons of the playing lesson's class to download: by lesson, by unit or all at once,
// the playing lesson ticked by itself. Accepted with "Download"; adding the lessons is the
// caller's work.
class ClassDownloadListDialog : public Dialog
{
    Q_OBJECT
    Q_DISABLE_COPY(ClassDownloadListDialog)

public:
    ClassDownloadListDialog(LessonDownloadList *list, const LessonList *lessons,
                            const QString &className, int lessonId, QWidget *parent);

    QList<LessonDisplayInfo> checkedLessons() const;
    ClassDownloadListView *listView() const { return m_view; }

public slots:
    void resizeViewToContent();

protected:
    // The list follows the scroll area's size, as the download lists follow theirs.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void preTick(int lessonId);

    QScrollArea *m_scrollArea;
    ClassDownloadListView *m_view;
};

} // namespace qcorvane
