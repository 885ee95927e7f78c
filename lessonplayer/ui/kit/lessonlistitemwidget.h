#pragma once

#include "lessondisplayinfo.h"

#include <QFrame>
#include <QPoint>

namespace qcorvane {

// One row of the navigation list: the lesson's study state, its name and whether it is
// published. A locked or unpublished lesson's row takes no click. Its looks come from
// listStyleSheet() on an ancestor, parsed once for all rows rather than once per row.
class LessonListItemWidget : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(LessonListItemWidget)

public:
    explicit LessonListItemWidget(const LessonDisplayInfo &lesson, QWidget *parent = nullptr);

    const LessonDisplayInfo &lesson() const { return m_lesson; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    static QString normalStyleSheet();
    static QString hoverStyleSheet();
    static QString selectedStyleSheet();
    // The three looks at once, each for the rows that are in it.
    static QString listStyleSheet();

signals:
    // A left click without modifiers that moved less than the drag distance.
    void clicked(int classId, int lessonId);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setLook(const char *look);

    LessonDisplayInfo m_lesson;
    bool m_selected = false;
    bool m_armed = false;
    QPoint m_pressPosition;
};

} // namespace qcorvane
