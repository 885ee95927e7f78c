/*
 * Declares the widget for one unit of downloaded lessons, which keeps its rows in a list and
 * reports every change of height through a signal.
 */
#pragma once

#include "lessondownload.h"

#include <QFrame>
#include <QList>

class QLabel;
class QVBoxLayout;

namespace qcorvane {

class LessonDownloadedListViewItem;

// One unit of a class in the downloaded tree, folding its lesson rows away and back.
class LessonDownloadedListViewUnitItem : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(LessonDownloadedListViewUnitItem)

public:
    LessonDownloadedListViewUnitItem(int unitId, const QString &unitName,
                                     const QList<LessonDownload> &downloads, QWidget *parent);

    int unitId() const { return m_unitId; }
    void addItems(const QList<LessonDownload> &downloads);
    void addItem(const LessonDownload &download);
    void updateItem(const LessonDownload &download);
    void removeItem(const LessonDownload &download);
    LessonDownloadedListViewItem *item(int lessonId) const;
    int indexOf(int lessonId) const;
    const QList<LessonDownloadedListViewItem *> &items() const { return m_items; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void playRequested(int class_id, int lesson_id);
    void downloadRequested(int class_id, int lesson_id);
    void removeRequested(int class_id, int lesson_id);
    // Emitted after rows are added or removed and on each fold or unfold; sizeHint() already gives
    // the new height by then.
    void resized();

private:
    int m_unitId;
    QLabel *m_title;
    QFrame *m_panel;
    QVBoxLayout *m_panelLayout;
    // In the order of the panel layout; the rows are children of m_panel.
    QList<LessonDownloadedListViewItem *> m_items;
    // A flag of its own, because the panel's isVisible() is also false while a parent is hidden.
    bool m_expanded = true;
};

} // namespace qcorvane
