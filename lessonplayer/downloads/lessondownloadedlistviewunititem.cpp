/*
 * Shows the downloaded lessons of one unit as a title row above a foldable panel of lesson rows.
 * The list of rows is the state behind it: lookups go by lesson id, and the height follows from
 * the row count and the fold flag. Adding or removing rows ends with a resize to sizeHint() and
 * resized(), so a container can lay itself out again. Requests from the rows pass straight through
 * as this widget's own signals.
 */
#include "lessondownloadedlistviewunititem.h"

#include "foldablerow.h"
#include "lessondownloadedlistviewitem.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qcorvane {

namespace {

constexpr int kTitleHeight = 50;
constexpr int kLessonHeight = 57;
constexpr int kRowWidth = 530;

} // namespace

LessonDownloadedListViewUnitItem::LessonDownloadedListViewUnitItem(
    int unitId, const QString &unitName, const QList<LessonDownload> &downloads, QWidget *parent)
    : QFrame(parent)
    , m_unitId(unitId)
{
    const FoldableRow parts = buildFoldableRow(this, QStringLiteral("unit_title_frame"));
    parts.title->setContentsMargins(58, 0, 57, 0);
    parts.title->setSpacing(24);
    m_title = new QLabel(unitName, parts.titleFrame);
    m_title->setObjectName(QStringLiteral("unit_title"));
    parts.title->addWidget(m_title);
    parts.title->addWidget(parts.expand);
    m_panel = parts.panel;
    m_panelLayout = parts.panelLayout;
    connect(parts.expand, &QPushButton::toggled, this, [this](bool checked) {
        // sizeHint() reads m_expanded, so the flag must hold the new state before resized() makes
        // a receiver ask for the height.
        m_expanded = checked;
        m_panel->setVisible(checked);
        emit resized();
    });
    addItems(downloads);
}

void LessonDownloadedListViewUnitItem::addItems(const QList<LessonDownload> &downloads)
{
    if (downloads.isEmpty())
        return;
    for (const LessonDownload &download : downloads) {
        // The new row is created with true, so the row that was last until now gives up the mark
        // and only the newest one keeps it.
        if (!m_items.isEmpty())
            m_items.last()->setLast(false);
        auto *item = new LessonDownloadedListViewItem(download, true, m_panel);
        m_items.append(item);
        m_panelLayout->addWidget(item);
        item->resize(item->sizeHint());
        item->show();
        connect(item, &LessonDownloadedListViewItem::playRequested, this,
                &LessonDownloadedListViewUnitItem::playRequested);
        connect(item, &LessonDownloadedListViewItem::downloadRequested, this,
                &LessonDownloadedListViewUnitItem::downloadRequested);
        connect(item, &LessonDownloadedListViewItem::removeRequested, this,
                &LessonDownloadedListViewUnitItem::removeRequested);
    }
    resize(sizeHint());
    emit resized();
}

void LessonDownloadedListViewUnitItem::addItem(const LessonDownload &download)
{
    addItems({ download });
}

void LessonDownloadedListViewUnitItem::updateItem(const LessonDownload &download)
{
    LessonDownloadedListViewItem *row = item(download.lessonId);
    if (!row)
        return;
    m_title->setText(download.unitName);
    row->udpateDownload(download);
}

void LessonDownloadedListViewUnitItem::removeItem(const LessonDownload &download)
{
    const int index = indexOf(download.lessonId);
    if (index < 0)
        return;
    LessonDownloadedListViewItem *row = m_items.takeAt(index);
    // Cuts the forwarding before the row waits for its deletion, so no late signal of a removed
    // row is passed on.
    row->disconnect(this);
    m_panelLayout->removeWidget(row);
    row->hide();
    // Deleted from the event loop, because the removal may have begun in one of this row's own
    // signals.
    row->deleteLater();
    // takeAt() has already shortened the list, so the index equals its size only if the last row
    // went: taking index 2 of 3 leaves size 2.
    if (!m_items.isEmpty() && index == m_items.size())
        m_items.last()->setLast(true);
    resize(sizeHint());
    emit resized();
}

LessonDownloadedListViewItem *LessonDownloadedListViewUnitItem::item(int lessonId) const
{
    const int index = indexOf(lessonId);
    return index < 0 ? nullptr : m_items.at(index);
}

int LessonDownloadedListViewUnitItem::indexOf(int lessonId) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i)->lessonId() == lessonId)
            return i;
    }
    return -1;
}

QSize LessonDownloadedListViewUnitItem::sizeHint() const
{
    // Two lessons need 50 + 57 * 2 = 164 pixels unfolded and 50 folded.
    return QSize(kRowWidth, kTitleHeight + (m_expanded ? kLessonHeight * m_items.size() : 0));
}

QSize LessonDownloadedListViewUnitItem::minimumSizeHint() const
{
    // Equal to the hint, so a layout does not squeeze the unit below the height of its rows.
    return sizeHint();
}

} // namespace qcorvane
