/*
 * Shows the unfinished downloads as rows, with buttons to start, pause or delete them all. Clicks
 * become calls on the manager and the list, while the rows change through this view's own add,
 * update and remove calls. The rows are held twice, in an ordered list and in a hash from class
 * and lesson id to the first such row, and both must change together. After rows come or go, the
 * content is fitted to the scroll area and the buttons follow whether rows are left.
 */
#include "lessondownloadlistview.h"

#include "lessondownloadlist.h"
#include "lessondownloadlistviewitem.h"
#include "lessondownloadmanager.h"

#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qcorvane {

LessonDownloadListView::LessonDownloadListView(LessonDownloadManager *manager,
                                               LessonDownloadList *list, QWidget *parent)
    : DownloadListView(manager, list, parent)
{
    // Has to come before reload(), which puts rows into the frame and switches the buttons created
    // here.
    setupUi();
    reload();
    // Queued, so the fit that addItems() asks for runs from the event loop, after the current call
    // has returned.
    connect(this, &LessonDownloadListView::resized, this,
            &LessonDownloadListView::resizeViewToContent, Qt::QueuedConnection);
}

void LessonDownloadListView::setupUi()
{
    m_start = createButton(QStringLiteral("start"), tr("start"), 6, this);
    m_pause = createButton(QStringLiteral("pause"), tr("pause"), 6, this);
    m_delete = createButton(QStringLiteral("delete"), tr("delete"), 6, this);
    setupFrame({ m_start, m_pause, m_delete });
    connect(m_start, &QPushButton::clicked, this, &LessonDownloadListView::onStartAll);
    connect(m_pause, &QPushButton::clicked, this, &LessonDownloadListView::onPauseAll);
    connect(m_delete, &QPushButton::clicked, this, &LessonDownloadListView::onRemoveAll);
}

void LessonDownloadListView::appendItem(const LessonDownload &download)
{
    auto *item = new LessonDownloadListViewItem(download, m_itemFrame);
    m_items.append(item);
    const QPair<int, int> id(download.classId, download.lessonId);
    // The hash keeps the first row of a lesson, as indexOf() does, so updates and removal pick the
    // same row.
    if (!m_rows.contains(id))
        m_rows.insert(id, item);
    item->resize(item->sizeHint());
    m_itemLayout->addWidget(item);
    item->show();
    connect(item, &LessonDownloadListViewItem::statusClicked, this,
            &LessonDownloadListView::onStatusClicked);
    connect(item, &LessonDownloadListViewItem::removeRequested, this,
            &LessonDownloadListView::onRemoveRequested);
}

void LessonDownloadListView::reload()
{
    clear();
    for (const LessonDownload &download : m_list->downloads()) {
        // Finished lessons get no row here; addItems() makes no such test and shows whatever it is
        // given.
        if (download.downloadStatus != LessonDownload::Finished)
            appendItem(download);
    }
    // clear() returns early when there were no rows, so the fit and the button state are settled
    // here in any case.
    resizeViewToContent();
    updateUiStatus();
}

void LessonDownloadListView::addItems(const QList<LessonDownload> &downloads)
{
    if (downloads.isEmpty())
        return;
    for (const LessonDownload &download : downloads)
        appendItem(download);
    emit resized();
    updateUiStatus();
}

void LessonDownloadListView::addItem(const LessonDownload &download)
{
    addItems({ download });
}

LessonDownloadListViewItem *LessonDownloadListView::row(const LessonDownload &download) const
{
    // Null for a lesson without a row, such as one already finished when reload() ran;
    // updateItem() and updateStatus() then do nothing.
    return m_rows.value(qMakePair(download.classId, download.lessonId));
}

void LessonDownloadListView::updateItem(const LessonDownload &download)
{
    if (LessonDownloadListViewItem *item = row(download))
        item->updateDownload(download);
}

void LessonDownloadListView::updateStatus(const LessonDownload &download)
{
    if (LessonDownloadListViewItem *item = row(download))
        item->updateStatus(download);
}

void LessonDownloadListView::removeItem(const LessonDownload &download)
{
    const int index = indexOf(download);
    if (index < 0)
        return;
    // Taken out before the search for a second row, which would otherwise find this one again.
    LessonDownloadListViewItem *item = m_items.takeAt(index);
    const QPair<int, int> id(download.classId, download.lessonId);
    m_rows.remove(id);
    // A second row of the same lesson, should one exist, takes its place.
    const int next = indexOf(download);
    if (next >= 0)
        m_rows.insert(id, m_items.at(next));
    m_itemLayout->removeWidget(item);
    item->hide();
    // The removal may have started in this row's own removeRequested signal, so the row must
    // outlive the call.
    item->deleteLater();
    resizeViewToContent();
    updateUiStatus();
}

void LessonDownloadListView::clear()
{
    if (m_items.isEmpty())
        return;
    for (LessonDownloadListViewItem *item : qAsConst(m_items)) {
        m_itemLayout->removeWidget(item);
        item->hide();
        item->deleteLater();
    }
    m_items.clear();
    m_rows.clear();
    resizeViewToContent();
    updateUiStatus();
}

int LessonDownloadListView::indexOf(const LessonDownload &download) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i)->classId() == download.classId
            && m_items.at(i)->lessonId() == download.lessonId)
            return i;
    }
    return -1;
}

void LessonDownloadListView::resizeViewToContent()
{
    updateRowsRoom();
    fitToScrollArea(m_scrollArea, m_itemFrame, -1, true);
}

QList<QWidget *> LessonDownloadListView::rowWidgets() const
{
    // The range constructor converts each pointer, since a QList of row pointers does not itself
    // convert to a QList of QWidget pointers.
    return { m_items.cbegin(), m_items.cend() };
}

void LessonDownloadListView::resizeEvent(QResizeEvent *event)
{
    DownloadListView::resizeEvent(event);
    resizeViewToContent();
}

void LessonDownloadListView::updateUiStatus()
{
    // The buttons depend on the rows alone, not on their statuses: start stays enabled even while
    // every row is downloading.
    const bool rows = !m_items.isEmpty();
    m_start->setEnabled(rows);
    m_pause->setEnabled(rows);
    m_delete->setEnabled(rows);
    if (rows)
        hidePrompt();
    else
        showPrompt(QString());
}

void LessonDownloadListView::onStatusClicked(int classId, int lessonId)
{
    const int index = m_list->indexOf(classId, lessonId);
    if (index < 0)
        return;
    const LessonDownload &download = m_list->downloads().at(index);
    // Replaced or modified courseware is downloaded again whatever the download status. Only valid
    // content goes on to the second switch; for anything else, such as an expired class, the click
    // does nothing.
    switch (download.contentStatus) {
    case LessonDownload::CoursewareReplaced:
    case LessonDownload::CoursewareModified:
        m_manager->download(classId, lessonId, false);
        return;
    case LessonDownload::Valid:
        break;
    default:
        return;
    }
    switch (download.downloadStatus) {
    case LessonDownload::Waiting:
    case LessonDownload::Downloading:
        // The job is cancelled first, then the record is set to Paused, which also stores its byte
        // counts if it was Downloading.
        m_manager->cancel(classId, lessonId);
        m_list->setDownloadStatus(index, LessonDownload::Paused);
        break;
    case LessonDownload::Paused:
    case LessonDownload::Failure:
        m_manager->download(classId, lessonId, false);
        break;
    default:
        break;
    }
}

void LessonDownloadListView::onRemoveRequested(int classId, int lessonId)
{
    removeDownloads({ qMakePair(classId, lessonId) }, tr("Are you sure to delete this download?"));
}

void LessonDownloadListView::onStartAll()
{
    // lessons() returns a copy of the ids, so the loop stays valid even if a call adds or removes
    // rows.
    for (const QPair<int, int> &lesson : lessons())
        m_manager->download(lesson.first, lesson.second, false);
}

void LessonDownloadListView::onPauseAll()
{
    m_manager->cancelAll();
    for (const QPair<int, int> &lesson : lessons()) {
        // Looked up anew for each lesson, since receivers of the previous status change may have
        // moved records. A lesson that has gone gives -1, hence status None, and is passed over.
        const int index = m_list->indexOf(lesson.first, lesson.second);
        const LessonDownload::Status status = m_list->downloadStatus(index);
        if (status == LessonDownload::Waiting || status == LessonDownload::Downloading)
            m_list->setDownloadStatus(index, LessonDownload::Paused);
    }
    m_list->saveDownloadingStatus();
}

void LessonDownloadListView::onRemoveAll()
{
    if (m_items.isEmpty())
        return;
    // The number in the question counts the rows, which are the same set that lessons() passes on.
    removeDownloads(lessons(), tr("Are you sure to delete %1 downloads?").arg(m_items.size()));
}

QList<QPair<int, int>> LessonDownloadListView::lessons() const
{
    QList<QPair<int, int>> lessons;
    for (const LessonDownloadListViewItem *item : m_items)
        lessons.append(qMakePair(item->classId(), item->lessonId()));
    return lessons;
}

} // namespace qcorvane
