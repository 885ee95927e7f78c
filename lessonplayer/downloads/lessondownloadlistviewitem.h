#pragma once

#include "lessondownload.h"

#include <QFrame>

class QLabel;

namespace qcorvane {

class DownloadStatusButton;

// One unfinished download: lesson and class, bytes received of the total, the status text, the
// status button and the remove button.
class LessonDownloadListViewItem : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(LessonDownloadListViewItem)

public:
    LessonDownloadListViewItem(const LessonDownload &download, QWidget *parent);

    int classId() const { return m_classId; }
    int lessonId() const { return m_lessonId; }
    void updateDownload(const LessonDownload &download);
    void updateStatus(const LessonDownload &download);

signals:
    void statusClicked(int class_id, int lesson_id);
    void removeRequested(int class_id, int lesson_id);

private:
    int m_classId;
    int m_lessonId;
    QLabel *m_lesson;
    QLabel *m_class;
    QLabel *m_bytes;
    QLabel *m_status;
    DownloadStatusButton *m_statusButton;
};

} // namespace qcorvane
