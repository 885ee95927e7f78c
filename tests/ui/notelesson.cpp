/*
 * Sets up a lesson for note tests against a local school service and gives them helpers for
 * clicks, waits and modal dialogs. NoteLesson::start brings up the service, rewrites the
 * deployment settings, builds a window with the player and a side panel, then opens, pauses and
 * positions the lesson. Its order matters, because the settings are reloaded before the player
 * exists and the position is set only after the pause. ModalAnswer must exist before the code that
 * opens the dialog it is to answer.
 */
#include "notelesson.h"

#include "corvanesettings.h"
#include "lessonplayer.h"
#include "logstream.h"
#include "noteitemdata.h"
#include "notelistitem.h"
#include "notelistwidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

void clickBox(QCheckBox *box)
{
    // A box 20 pixels high is clicked at (4, 10), near its left edge, rather than at the widget's
    // centre, where mouseClick aims by default.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
}

bool editorLaidOut(qcorvane::NoteListItem *item)
{
    // The item must hold a push button named save, as the lambda uses it without a null check.
    return QTest::qWaitFor(
        [item] {
            // A widget put into a shown layout is shown on the next turn of the event loop.
            const QWidget *save = item->findChild<QPushButton *>("save");
            return save->isVisible() && save->height() >= save->minimumSizeHint().height();
        },
        kWaitMs);
}

QList<qcorvane::NoteListItem *> noteItems(const qcorvane::NoteListWidget *list)
{
    QList<qcorvane::NoteListItem *> found;
    QLayout *box = list->findChild<QWidget *>("note_list")->layout();
    for (int i = 0; i < box->count(); ++i) {
        if (auto *item = qobject_cast<qcorvane::NoteListItem *>(box->itemAt(i)->widget()))
            found << item;
    }
    return found;
}

bool NoteLesson::start(QString *error)
{
    if (!school.start(error))
        return false;
    {
        // The inner scope destroys the QSettings object, which writes its values to the file
        // before reload reads that file.
        QSettings edited(qcorvane::DeploymentSettings::sourcePath(), QSettings::IniFormat);
        edited.setValue("timeouts/serviceMs", kTimeoutMs);
        edited.setValue("limits/pictureBytes", 4 * 1024 * 1024);
    }
    qcorvane::DeploymentSettings::reload(qcorvane::DeploymentSettings::sourcePath());
    qcorvane::installLogHandler({ [this](int, const QString &text) { log << text; }, &pictures });
    window = std::make_unique<QWidget>();
    window->resize(1280, 720);
    auto *layout = new QHBoxLayout(window.get());
    lessonPlayer = new qcorvane::LessonPlayer(&school.user, &school.client, nullptr, window.get());
    panel = new QWidget(window.get());
    panel->setFixedWidth(360);
    layout->addWidget(lessonPlayer->view(), 1);
    layout->addWidget(panel);
    window->show();
    QSignalSpy opened(lessonPlayer, &qcorvane::LessonPlayer::openFinished);
    lessonPlayer->openLesson(school.lessonInfo(school.firstLessonId), false);
    // The clock may run before the page's resources are there, and their arrival resumes it
    // whatever paused it: the student pauses once the page shows, its spinner gone.
    const auto shown = [this] {
        const auto *loading = lessonPlayer->view()->findChild<QWidget *>("nobackground_loading");
        return lessonPlayer->isPlaying() && loading && loading->isHidden();
    };
    // The spy may already hold the signal, and wait() only reacts to a later one, so isEmpty() is
    // asked first. A first argument of 0 means the lesson opened.
    if ((opened.isEmpty() && !opened.wait(3 * kWaitMs)) || opened.first().at(0).toInt() != 0
        || !QTest::qWaitFor(shown, kWaitMs)) {
        *error = QStringLiteral("the lesson did not open");
        return false;
    }
    lessonPlayer->pause();
    lessonPlayer->setCurrentPosition(kPositionMs);
    if (!QTest::qWaitFor([this] { return lessonPlayer->currentPosition() == kPositionMs; },
                         kWaitMs)) {
        *error = QStringLiteral("the lesson does not stand where it was set");
        return false;
    }
    return true;
}

void NoteLesson::stop()
{
    // The player is null when start failed before creating it. It is a child of the window, so the
    // lesson is closed before the window deletes it.
    if (lessonPlayer)
        lessonPlayer->closeLesson();
    window.reset();
}

qcorvane::NoteItemData NoteLesson::newNote() const
{
    qcorvane::NoteItemData note;
    note.classId = classId();
    note.lessonId = school.firstLessonId;
    // Integer division drops the milliseconds, so 7000 gives 7 and 7999 would too.
    note.secondPoint = int(lessonPlayer->currentPosition() / 1000);
    return note;
}

QList<localschool::RecordedRequest> NoteLesson::requests(const QByteArray &method,
                                                         const QByteArray &path) const
{
    QList<localschool::RecordedRequest> found;
    for (const localschool::RecordedRequest &request : school.server.requests()) {
        if (request.method == method && request.path == path)
            found << request;
    }
    return found;
}

ModalAnswer::ModalAnswer(const QString &answer, std::function<void(QWidget *)> look)
{
    auto *poll = new QTimer(this);
    // A dialog's exec() blocks its caller but still runs timers, so polling can find the dialog
    // from inside it.
    QObject::connect(poll, &QTimer::timeout, this, [this, poll, answer, look] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        for (QPushButton *button : modal->findChildren<QPushButton *>()) {
            if (button->isVisible()
                && (button->text() == answer || button->objectName() == answer)) {
                // Polling stops before look and the click, as either may run the event loop and a
                // further tick would answer twice.
                poll->stop();
                for (QLabel *label : modal->findChildren<QLabel *>())
                    m_texts << label->text();
                if (look)
                    look(modal);
                // Set before the click, so code the click runs already sees the dialog as
                // answered.
                m_answered = true;
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
    });
    poll->start(10);
}
