#pragma once

#include "lessondownload.h"

#include <QFrame>

class QLabel;
class QPushButton;

namespace qcorvane {

// One downloaded lesson: its name, its size, what the last check found, and play, download
// again (for changed content) and remove.
class LessonDownloadedListViewItem : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(LessonDownloadedListViewItem)
    Q_PROPERTY(bool last READ isLast WRITE setLast)

public:
    LessonDownloadedListViewItem(const LessonDownload &download, bool last, QWidget *parent);

    int classId() const { return m_classId; }
    int lessonId() const { return m_lessonId; }
    bool isLast() const { return m_last; }
    void setLast(bool last);
    void udpateDownload(const LessonDownload &download);

signals:
    void playRequested(int class_id, int lesson_id);
    void downloadRequested(int class_id, int lesson_id);
    void removeRequested(int class_id, int lesson_id);

private:
    int m_classId;
    int m_lessonId;
    bool m_last;
    QLabel *m_title;
    QLabel *m_status;
    QPushButton *m_play;
    QPushButton *m_failure;
};

// Has the style sheet's rules on a changed property apply at once.
void repolish(QWidget *widget);

} // namespace qcorvane
