/*
 * Shows one class as a title over a panel of unit rows, and hands each download to the unit it
 * belongs to. The constructor and later additions share addItems, which makes a unit row when its
 * unit has none yet; removeItem drops a unit row once it is empty. Play, download and remove
 * requests from the units are passed on unchanged. Each change of the unit rows or of the folding
 * ends in resized, upon which the owner asks for sizeHint again.
 */
#include "lessondownloadedlistviewclassitem.h"

#include "foldablerow.h"
#include "lessondownloadedlistviewitem.h"
#include "lessondownloadedlistviewunititem.h"
#include "lessondownloadlist.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qcorvane {

LessonDownloadedListViewClassItem::LessonDownloadedListViewClassItem(LessonDownloadList *list,
                                                                     int classId, bool first,
                                                                     QWidget *parent)
    : QFrame(parent)
    , m_list(list)
    , m_classId(classId)
    , m_first(first)
{
    const FoldableRow parts = buildFoldableRow(this, QStringLiteral("class_title_frame"));
    parts.title->setContentsMargins(40, 0, 57, 0);
    parts.title->setSpacing(0);
    m_title = new QLabel(parts.titleFrame);
    m_title->setObjectName(QStringLiteral("class_title"));
    parts.title->addWidget(m_title);
    parts.title->addStretch();
    parts.title->addWidget(parts.expand);
    m_panel = parts.panel;
    m_panelLayout = parts.panelLayout;

    for (const int unitId : m_list->units(classId, true)) {
        const QList<LessonDownload> downloads = m_list->downloads(classId, unitId, true);
        // A unit without downloads gets no row, as addItems needs a first record to name it.
        if (downloads.isEmpty())
            continue;
        // Holds only until the first unit row exists, so the class name is taken once, from the
        // first download found.
        if (m_units.isEmpty())
            m_title->setText(downloads.first().className);
        addItems(unitId, downloads);
    }
    connect(parts.expand, &QPushButton::toggled, this, [this](bool checked) {
        // Set before resized goes out, because hint reads this flag, not the panel's visibility,
        // to decide whether the units count.
        m_expanded = checked;
        m_panel->setVisible(checked);
        emit resized();
    });
}

// The mark is stored before repolish, since the style reads it back through the property. The
// height changes by 8 pixels without a resized signal, so the caller has to refit the view.
void LessonDownloadedListViewClassItem::setFirst(bool first)
{
    if (first == m_first)
        return;
    m_first = first;
    repolish(this);
}

// Downloads of a unit that has a row go to that row. Otherwise a new row, named after the first
// download, is appended below the others; an empty list changes nothing.
void LessonDownloadedListViewClassItem::addItems(int unitId, const QList<LessonDownload> &downloads)
{
    if (downloads.isEmpty())
        return;
    const int index = indexOf(unitId);
    if (index >= 0) {
        m_units.at(index)->addItems(downloads);
        return;
    }
    auto *unit = new LessonDownloadedListViewUnitItem(unitId, downloads.first().unitName, downloads,
                                                      m_panel);
    m_units.append(unit);
    m_panelLayout->addWidget(unit);
    unit->resize(unit->sizeHint());
    unit->show();
    // Comes after the unit has joined m_units, as sizeHint counts only the units listed there.
    resize(sizeHint());
    emit resized();
    connect(unit, &LessonDownloadedListViewUnitItem::playRequested, this,
            &LessonDownloadedListViewClassItem::playRequested);
    connect(unit, &LessonDownloadedListViewUnitItem::downloadRequested, this,
            &LessonDownloadedListViewClassItem::downloadRequested);
    connect(unit, &LessonDownloadedListViewUnitItem::removeRequested, this,
            &LessonDownloadedListViewClassItem::removeRequested);
    connect(unit, &LessonDownloadedListViewUnitItem::resized, this,
            &LessonDownloadedListViewClassItem::resized);
}

void LessonDownloadedListViewClassItem::addItem(const LessonDownload &download)
{
    addItems(download.unitId, { download });
}

// A download whose unit has no row is ignored, title included. Otherwise the class name is written
// again, so a renamed class shows its new name.
void LessonDownloadedListViewClassItem::updateItem(const LessonDownload &download)
{
    const int index = indexOf(download.unitId);
    if (index < 0)
        return;
    m_title->setText(download.className);
    m_units.at(index)->updateItem(download);
}

void LessonDownloadedListViewClassItem::removeItem(const LessonDownload &download)
{
    const int index = indexOf(download.unitId);
    if (index < 0)
        return;
    LessonDownloadedListViewUnitItem *unit = m_units.at(index);
    unit->removeItem(download);
    // The unit row stays while it still holds a lesson. When it goes, an owner that finds units()
    // empty can drop the whole class row.
    if (!unit->items().isEmpty())
        return;
    m_units.removeAt(index);
    m_panelLayout->removeWidget(unit);
    unit->hide();
    unit->deleteLater();
    resize(sizeHint());
    emit resized();
}

int LessonDownloadedListViewClassItem::indexOf(int unitId) const
{
    for (int i = 0; i < m_units.size(); ++i) {
        if (m_units.at(i)->unitId() == unitId)
            return i;
    }
    return -1;
}

// Appends without clearing, so one list can gather the lessons of several classes in row order.
void LessonDownloadedListViewClassItem::enumLessonItems(
    QList<LessonDownloadedListViewItem *> &items) const
{
    for (const LessonDownloadedListViewUnitItem *unit : m_units)
        items.append(unit->items());
}

// The title takes 50 pixels, plus a gap of 8 unless the row is topmost. A lower row with units of
// 100 and 150 gives 50 + 8 + 250 = 308 unfolded and 58 folded; the topmost one gives 300 and 50.
// The call through the member pointer is virtual, so a unit's own override answers.
QSize LessonDownloadedListViewClassItem::hint(QSize (QWidget::*unitHint)() const) const
{
    int height = 50 + (m_first ? 0 : 8);
    if (m_expanded) {
        for (const LessonDownloadedListViewUnitItem *unit : m_units)
            height += (unit->*unitHint)().height();
    }
    return QSize(530, height);
}

QSize LessonDownloadedListViewClassItem::sizeHint() const
{
    return hint(&QWidget::sizeHint);
}

QSize LessonDownloadedListViewClassItem::minimumSizeHint() const
{
    return hint(&QWidget::minimumSizeHint);
}

} // namespace qcorvane
