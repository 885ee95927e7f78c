/*
 * Keeps one row per class, in the same order in m_classes and in the item layout, and routes each
 * added, updated or removed download to the row of its class. A class row is made for the first
 * download of a class and dropped when its last unit is gone. Size changes travel upward: a row's
 * resized signal leads to resizeViewToContent, which sums the rows' hints and fits the scroll
 * area. Requests to delete go to removeDownloads of the base class; the rows themselves leave
 * through removeItem or clear.
 */
#include "lessondownloadedlistview.h"

#include "lessondownloadedlistviewclassitem.h"
#include "lessondownloadedlistviewitem.h"
#include "lessondownloadlist.h"

#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qcorvane {

LessonDownloadedListView::LessonDownloadedListView(LessonDownloadManager *manager,
                                                   LessonDownloadList *list, QWidget *parent)
    : DownloadListView(manager, list, parent)
{
    // Has to precede reload, which ends in updateUiStatus and there uses m_delete.
    setupUi();
    reload();
    // Queued, so the height is summed once control is back in the event loop, not halfway through
    // an insertion.
    connect(this, &LessonDownloadedListView::resized, this,
            &LessonDownloadedListView::resizeViewToContent, Qt::QueuedConnection);
}

void LessonDownloadedListView::setupUi()
{
    m_delete = createButton(QStringLiteral("delete"), tr("delete"), 6, this);
    setupFrame({ m_delete });
    connect(m_delete, &QPushButton::clicked, this, &LessonDownloadedListView::onRemoveAll);
}

void LessonDownloadedListView::reload()
{
    // The old rows go first, so a second reload does not double the classes. The new ones are
    // inserted quietly, and one fit and one status update at the end serve them all.
    clear();
    for (const int classId : m_list->classes(true))
        insertClassItem(-1, classId, true);
    resizeViewToContent();
    updateUiStatus();
}

// An index outside the present rows appends: with three classes, -1 and 3 both put the row last,
// while 1 puts it between the first and the second. The row fills itself from the model, so the
// records must be there before this call. With quiet set, the caller has to refit the view and
// update the status itself.
void LessonDownloadedListView::insertClassItem(int index, int classId, bool quiet)
{
    auto *item
        = new LessonDownloadedListViewClassItem(m_list, classId, m_classes.isEmpty(), m_itemFrame);
    if (index < 0 || index >= m_classes.size()) {
        m_classes.append(item);
        m_itemLayout->addWidget(item);
    } else {
        m_classes.insert(index, item);
        m_itemLayout->insertWidget(index, item);
    }
    item->show();
    item->resize(item->sizeHint());
    if (!quiet) {
        // The queued fit runs after updateUiStatus has moved the first mark, which matters because
        // the mark changes a row's height.
        emit resized();
        updateUiStatus();
    }
    connect(item, &LessonDownloadedListViewClassItem::playRequested, this,
            &LessonDownloadedListView::playRequested);
    connect(item, &LessonDownloadedListViewClassItem::downloadRequested, this,
            &LessonDownloadedListView::downloadRequested);
    connect(item, &LessonDownloadedListViewClassItem::removeRequested, this,
            &LessonDownloadedListView::onRemoveRequested);
    connect(item, &LessonDownloadedListViewClassItem::resized, this,
            &LessonDownloadedListView::resizeViewToContent, Qt::QueuedConnection);
}

// A class that already has a row is handed the download. A new class row is not, as its
// constructor reads the download from the model.
void LessonDownloadedListView::addItem(const LessonDownload &download)
{
    const int existing = indexOf(download.classId);
    if (existing >= 0) {
        m_classes.at(existing)->addItem(download);
        return;
    }
    // A new class goes after the class of the nearest finished record before it.
    int precedingClass = -1;
    bool found = false;
    // Walks the model's order up to the download itself and remembers the last finished class.
    // With finished records of classes 7 and 9 ahead of a new one of class 4, precedingClass ends
    // as 9 and the new row goes right below that of class 9.
    for (const LessonDownload &other : m_list->downloads()) {
        if (other.classId == download.classId && other.lessonId == download.lessonId)
            break;
        if (other.downloadStatus == LessonDownload::Finished) {
            precedingClass = other.classId;
            found = true;
        }
    }
    // Nothing finished stands before it, so the class becomes the topmost row.
    if (!found) {
        insertClassItem(0, download.classId, false);
        return;
    }
    // A preceding class without a row gives -1, which insertClassItem takes as append.
    const int preceding = indexOf(precedingClass);
    insertClassItem(preceding < 0 ? -1 : preceding + 1, download.classId, false);
}

void LessonDownloadedListView::updateItem(const LessonDownload &download)
{
    const int index = indexOf(download.classId);
    if (index >= 0)
        m_classes.at(index)->updateItem(download);
}

void LessonDownloadedListView::removeItem(const LessonDownload &download)
{
    const int index = indexOf(download.classId);
    if (index < 0)
        return;
    LessonDownloadedListViewClassItem *item = m_classes.at(index);
    item->removeItem(download);
    if (item->units().isEmpty()) {
        m_classes.removeAt(index);
        m_itemLayout->removeWidget(item);
        // Hiding takes the row off the screen at once, while deleteLater keeps the object alive
        // until the event loop runs again, so a signal still being delivered from it does not
        // return into freed memory.
        item->hide();
        item->deleteLater();
        // The new top row loses the gap above it, and setFirst emits no resized, so the view is
        // refitted here.
        if (index == 0 && !m_classes.isEmpty()) {
            m_classes.first()->setFirst(true);
            resizeViewToContent();
        }
    }
    updateUiStatus();
}

void LessonDownloadedListView::clear()
{
    // With no rows, neither the size nor the prompt is refreshed; reload does both itself after
    // calling this.
    if (m_classes.isEmpty())
        return;
    for (LessonDownloadedListViewClassItem *item : qAsConst(m_classes)) {
        m_itemLayout->removeWidget(item);
        item->hide();
        item->deleteLater();
    }
    m_classes.clear();
    resizeViewToContent();
    updateUiStatus();
}

int LessonDownloadedListView::indexOf(int classId) const
{
    for (int i = 0; i < m_classes.size(); ++i) {
        if (m_classes.at(i)->classId() == classId)
            return i;
    }
    return -1;
}

QList<LessonDownloadedListViewItem *> LessonDownloadedListView::lessonItems() const
{
    QList<LessonDownloadedListViewItem *> items;
    for (const LessonDownloadedListViewClassItem *item : m_classes)
        item->enumLessonItems(items);
    return items;
}

void LessonDownloadedListView::resizeViewToContent()
{
    updateRowsRoom();
    int height = 0;
    // Sums hints rather than current heights, so the total holds even before the layout has placed
    // a new or unfolded row.
    for (const LessonDownloadedListViewClassItem *item : qAsConst(m_classes))
        height += item->sizeHint().height();
    fitToScrollArea(m_scrollArea, m_itemFrame, height, false);
}

// The lesson rows are the widest; the class and unit rows are as wide as the tree.
QList<QWidget *> LessonDownloadedListView::rowWidgets() const
{
    // A list of derived pointers does not convert to a list of QWidget pointers, so the result is
    // built from the range, pointer by pointer.
    const QList<LessonDownloadedListViewItem *> rows = lessonItems();
    return { rows.cbegin(), rows.cend() };
}

void LessonDownloadedListView::resizeEvent(QResizeEvent *event)
{
    DownloadListView::resizeEvent(event);
    resizeViewToContent();
}

void LessonDownloadedListView::updateUiStatus()
{
    m_delete->setEnabled(!m_classes.isEmpty());
    // Passes over every row, because an insertion at the top changes two of them; setFirst returns
    // at once where the mark stays the same.
    for (int i = 0; i < m_classes.size(); ++i)
        m_classes.at(i)->setFirst(i == 0);
    if (m_classes.isEmpty())
        showPrompt(tr("no download"));
    else
        hidePrompt();
}

void LessonDownloadedListView::onRemoveRequested(int classId, int lessonId)
{
    removeDownloads({ qMakePair(classId, lessonId) }, tr("Are you sure to delete this download?"));
}

void LessonDownloadedListView::onRemoveAll()
{
    // Counts lessons, not classes: two classes with 3 and 4 lesson rows ask about 7 downloads. The
    // ids are copied out before anything is removed, so the list does not depend on the rows
    // staying alive.
    QList<QPair<int, int>> lessons;
    for (const LessonDownloadedListViewItem *item : lessonItems())
        lessons.append(qMakePair(item->classId(), item->lessonId()));
    if (lessons.isEmpty())
        return;
    removeDownloads(lessons, tr("Are you sure to delete %1 downloads?").arg(lessons.size()));
}

} // namespace qcorvane
