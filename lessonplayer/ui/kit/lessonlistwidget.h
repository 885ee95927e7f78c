#pragma once

#include <QFrame>
#include <QString>

class QCheckBox;

namespace qcorvane {

class LessonList;
class LessonListView;
class RequestTransport;
class UserSettings;

// The drop-down head atop the lesson view: the open lesson's name, and the pop-up of the
// class's lessons below it. Locked until a class is set unlocked, and again when the class
// has no lesson to list.
class LessonListWidget : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(LessonListWidget)

public:
    // None of the three is owned; all must outlive the widget.
    LessonListWidget(UserSettings *userSettings, RequestTransport *transport, LessonList *lessons,
                     QWidget *parent = nullptr);

    void setClass(int classId, int lessonId, const QString &title, bool locked);

signals:
    void openLessonRequested(int classId, int lessonId);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateTitle();
    void lock();
    void showPopup(bool shown);

    QString m_title;
    QCheckBox *m_dropdown;
    LessonListView *m_view;
};

} // namespace qcorvane
