#pragma once

#include "downloadlistview.h"
#include "lessondownload.h"

#include <QHash>
#include <QList>
#include <QPair>

namespace qcorvane {

class LessonDownloadListViewItem;

// The "Download" tab: a row for every unfinished download in the model's order, with start
// all, pause all, delete all and the settings above them. The rows follow what the download
// manager widget passes on from the model and the queue; the user's actions go to both.
class LessonDownloadListView : public DownloadListView
{
    Q_OBJECT
    Q_DISABLE_COPY(LessonDownloadListView)

public:
    LessonDownloadListView(LessonDownloadManager *manager, LessonDownloadList *list,
                           QWidget *parent);

    void reload();
    void addItems(const QList<LessonDownload> &downloads);
    void addItem(const LessonDownload &download);
    void updateItem(const LessonDownload &download);
    void updateStatus(const LessonDownload &download);
    void removeItem(const LessonDownload &download);
    void clear();
    int indexOf(const LessonDownload &download) const;
    const QList<LessonDownloadListViewItem *> &items() const { return m_items; }

public slots:
    void resizeViewToContent();
    void onStatusClicked(int classId, int lessonId);
    void onRemoveRequested(int classId, int lessonId);
    void onStartAll();
    void onPauseAll();
    void onRemoveAll();

signals:
    void resized();

protected:
    void resizeEvent(QResizeEvent *event) override;
    QList<QWidget *> rowWidgets() const override;

private:
    void setupUi();
    void appendItem(const LessonDownload &download);
    void updateUiStatus();
    QList<QPair<int, int>> lessons() const;
    LessonDownloadListViewItem *row(const LessonDownload &download) const;

    QPushButton *m_start;
    QPushButton *m_pause;
    QPushButton *m_delete;
    QList<LessonDownloadListViewItem *> m_items;
    // The first row of each (class id, lesson id), for the progress reports.
    QHash<QPair<int, int>, LessonDownloadListViewItem *> m_rows;
};

} // namespace qcorvane
