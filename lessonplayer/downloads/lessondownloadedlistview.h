#pragma once

#include "downloadlistview.h"
#include "lessondownload.h"

#include <QList>

namespace qcorvane {

class LessonDownloadedListViewClassItem;
class LessonDownloadedListViewItem;

// The "Downloaded" tab: the finished downloads as a tree of class, unit and lesson rows, with
// delete all and the settings above it. The tree follows what the download manager widget
// passes on from the model; play and download again go up as signals.
class LessonDownloadedListView : public DownloadListView
{
    Q_OBJECT
    Q_DISABLE_COPY(LessonDownloadedListView)

public:
    LessonDownloadedListView(LessonDownloadManager *manager, LessonDownloadList *list,
                             QWidget *parent);

    void reload();
    void clear();
    void addItem(const LessonDownload &download);
    void updateItem(const LessonDownload &download);
    void removeItem(const LessonDownload &download);
    void insertClassItem(int index, int classId, bool quiet);
    int indexOf(int classId) const;
    QList<LessonDownloadedListViewItem *> lessonItems() const;
    const QList<LessonDownloadedListViewClassItem *> &classItems() const { return m_classes; }

public slots:
    void resizeViewToContent();
    void onRemoveRequested(int classId, int lessonId);
    void onRemoveAll();

signals:
    void resized();
    void playRequested(int class_id, int lesson_id);
    void downloadRequested(int class_id, int lesson_id);

protected:
    void resizeEvent(QResizeEvent *event) override;
    QList<QWidget *> rowWidgets() const override;

private:
    void setupUi();
    void updateUiStatus();

    QPushButton *m_delete;
    QList<LessonDownloadedListViewClassItem *> m_classes;
};

} // namespace qcorvane
