/*
 * Joins the list view to the unit rows: downloads go down by unit id, while play, download, remove
 * and size signals come up. Its height is computed from the units, the folding and the first mark,
 * so a change of these calls for a new fit by the owner.
 */
#pragma once

#include "lessondownload.h"

#include <QFrame>
#include <QList>

class QLabel;
class QVBoxLayout;

namespace qcorvane {

class LessonDownloadList;
class LessonDownloadedListViewItem;
class LessonDownloadedListViewUnitItem;

// One class of the downloaded tree: its units, built from the model's finished records, folded
// away and back; the topmost class row has the property "first" for its own look.
class LessonDownloadedListViewClassItem : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(LessonDownloadedListViewClassItem)
    Q_PROPERTY(bool first READ isFirst WRITE setFirst)

public:
    LessonDownloadedListViewClassItem(LessonDownloadList *list, int classId, bool first,
                                      QWidget *parent);

    int classId() const { return m_classId; }
    bool isFirst() const { return m_first; }
    void setFirst(bool first);
    void addItems(int unitId, const QList<LessonDownload> &downloads);
    void addItem(const LessonDownload &download);
    void updateItem(const LessonDownload &download);
    void removeItem(const LessonDownload &download);
    int indexOf(int unitId) const;
    const QList<LessonDownloadedListViewUnitItem *> &units() const { return m_units; }
    void enumLessonItems(QList<LessonDownloadedListViewItem *> &items) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void playRequested(int class_id, int lesson_id);
    void downloadRequested(int class_id, int lesson_id);
    void removeRequested(int class_id, int lesson_id);
    // Emitted when a unit row is added or removed, when a unit emits its own, and on folding, but
    // not by setFirst.
    void resized();

private:
    // The argument picks which of the two QWidget hints the units are asked for, so both overrides
    // share one sum.
    QSize hint(QSize (QWidget::*unitHint)() const) const;

    // Not owned, and read only in the constructor; later changes arrive through the add, update
    // and remove methods.
    LessonDownloadList *m_list;
    int m_classId;
    bool m_first;
    QLabel *m_title;
    QFrame *m_panel;
    QVBoxLayout *m_panelLayout;
    QList<LessonDownloadedListViewUnitItem *> m_units;
    // Starts in step with the button, which buildFoldableRow returns checked.
    bool m_expanded = true;
};

} // namespace qcorvane
