#pragma once

#include "lessonschool.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

namespace qcorvane {
class LessonPlayer;
class NoteListItem;
class NoteListWidget;
struct NoteItemData;
} // namespace qcorvane

class QCheckBox;

// Clicks the box of a check box, where it is whether or not its layout has run yet.
void clickBox(QCheckBox *box);

// Until a new note's editor has its size, as the student sees it before they click.
bool editorLaidOut(qcorvane::NoteListItem *item);

// The items of a note list, top to bottom.
QList<qcorvane::NoteListItem *>
noteItems(const qcorvane::NoteListWidget *list); // namespace qcorvane

// The sample lesson open and paused in the real player, the way a student takes notes on it,
// with service replies that time out soon and a small picture bound. Logs of the library are
// kept.
class NoteLesson
{
public:
    // A service call that gets no answer ends after this.
    static constexpr int kTimeoutMs = 1500 * KIV_TEST_TIME_SCALE;
    // Where the lesson stands while notes are taken.
    static constexpr qint64 kPositionMs = 7000;

    bool start(QString *error);
    void stop();

    // A note just started at the lesson's position.
    qcorvane::NoteItemData newNote() const;
    int classId() const { return school.lessons.schoolClass().classId; }
    // The requests to a path and method since the last clearRequests.
    QList<localschool::RecordedRequest> requests(const QByteArray &method,
                                                 const QByteArray &path) const;

    LessonSchool school;
    std::unique_ptr<QWidget> window;
    // Where the note widgets go, beside the player.
    QWidget *panel = nullptr;
    qcorvane::LessonPlayer *lessonPlayer = nullptr;
    QNetworkAccessManager pictures;
    QStringList log;
};

// Clicks a button of the next modal dialog once it is the active modal widget: the first push
// button whose text or object name is answer, after look has seen the dialog.
class ModalAnswer : public QObject
{
public:
    explicit ModalAnswer(const QString &answer, std::function<void(QWidget *)> look = {});
    bool answered() const { return m_answered; }
    // The texts of the labels of the dialog answered.
    QStringList texts() const { return m_texts; }

private:
    bool m_answered = false;
    QStringList m_texts;
};
