#pragma once

#include <QString>
#include <QtPlugin>

// What the lesson window needs of the kernel's own user.
struct LessonHostUser
{
    int userId = 0;
    QString userName;
    QString token;
};

// The lesson window plugin "fentra_lessonhost": it plays a lesson link in a window of its own
// with the class-lesson library, so that the application never links a player library.
class FentraLessonHost
{
public:
    virtual ~FentraLessonHost() = default;
    // Opens the link in the lesson window, replacing the lesson that plays.
    virtual bool openLesson(const QString &link, const LessonHostUser &user) = 0;
    // Closes the window and the lesson (progress is submitted).
    virtual void closeLesson() = 0;
    // Before the application quits: the class-lesson library is taken down.
    virtual void shutdown() = 0;
};

#define FentraLessonHost_iid "org.varnukclass.FentraLessonHost/1"
Q_DECLARE_INTERFACE(FentraLessonHost, FentraLessonHost_iid)
