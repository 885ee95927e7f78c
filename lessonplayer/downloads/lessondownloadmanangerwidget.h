#pragma once

#include "downloadviewtype.h"
#include "lessondownload.h"

#include <QFrame>
#include <QPointer>

class QLabel;
class QPushButton;

namespace qcorvane {

class CheckDownloadLessonsTask;
class LessonDownloadList;
class LessonDownloadListView;
class LessonDownloadManager;
class LessonDownloadedListView;

// The download page: the "Download" and "Downloaded" tabs over the model, the queue it owns,
// the badge of unfinished downloads and the toast once all have ended. It turns the queue's
// reports into record states and the model's signals into rows. The model must outlive it.
class LessonDownloadManangerWidget : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(LessonDownloadManangerWidget)

public:
    LessonDownloadManangerWidget(LessonDownloadList *list, QWidget *parent = nullptr);
    ~LessonDownloadManangerWidget() override;

    void setToken(int userId, const QString &token);
    void setServiceLine(int line);
    void checkLessons();
    void setCurrentView(DownloadViewType view);

    LessonDownloadManager *manager() const { return m_manager; }
    LessonDownloadListView *downloadingList() const { return m_downloading; }
    LessonDownloadedListView *downloadedList() const { return m_downloaded; }

public slots:
    void onPlayRequested(int classId, int lessonId);
    void onDownloadFinished(const qcorvane::LessonInfo &lesson, int code, const QString &message);

signals:
    void playRequested(const qcorvane::LessonInfo &lesson);
    void settingRequested();
    void downloadingCountChanged(int count);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupUi();
    void connectModel();
    void connectQueue();
    void setStatus(int classId, int lessonId, LessonDownload::Status status);
    void downloadAgain(int classId, int lessonId);
    void notifyDownloadingCount();
    void placeBadge();
    void showFinishToast();

    LessonDownloadManager *m_manager;
    LessonDownloadList *m_list;
    LessonDownloadListView *m_downloading = nullptr;
    LessonDownloadedListView *m_downloaded = nullptr;
    QPushButton *m_downloadTab = nullptr;
    QPushButton *m_downloadedTab = nullptr;
    QFrame *m_toolFrame = nullptr;
    QFrame *m_bottomLine = nullptr;
    QLabel *m_badge = nullptr;
    int m_userId = 0;
    QPointer<CheckDownloadLessonsTask> m_check;
};

} // namespace qcorvane
