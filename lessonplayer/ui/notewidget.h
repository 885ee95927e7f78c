#pragma once

#include "modulewidget.h"

#include <QIcon>
#include <QPixmap>

class QFrame;
class QTabWidget;

namespace qcorvane {

class LessonPlayer;
class NoteListWidget;

// The note panel of the lesson view's right bar: the student's own notes under "mine" and all
// notes of the lesson under "all", the list of the current tab read again whenever it is shown.
// The lesson player is borrowed. GUI thread.
class NoteWidget : public ModuleWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(NoteWidget)

public:
    // Loads nothing until setLesson.
    explicit NoteWidget(LessonPlayer *lessonPlayer, QWidget *parent = nullptr);
    ~NoteWidget() override;

    QIcon icon() const override { return m_icon; }
    QIcon selectedIcon() const override { return m_selectedIcon; }

    // The lesson now open, -1 and -1 for none; the current tab reads its notes.
    void setLesson(int classId, int lessonId);
    // Text the lesson player offers for a note: into the note being written under "mine",
    // else into a new one there.
    void addText(const QString &text);
    void repositionCurrentTabLine();

signals:
    void previewImageRequested(const QPixmap &picture);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void onCurrentChanged(int index);

    QIcon m_icon;
    QIcon m_selectedIcon;
    QTabWidget *m_tabs;
    NoteListWidget *m_mine;
    NoteListWidget *m_all;
    QFrame *m_tabLine;
    int m_classId = -1;
    int m_lessonId = -1;
};

} // namespace qcorvane
