#include "lessonwindowplugin.h"

#include "classlessonhost.h"
#include "corvane.h"

#include <QEvent>
#include <QEventLoop>
#include <QWidget>

#include <malloc.h>

namespace {

constexpr int kPlayWatchMs = 200;
constexpr int kSubmitWaitMs = 5000;
constexpr int kReturnMemoryMs = 1000;

} // namespace

LessonWindowPlugin::LessonWindowPlugin()
{
    m_playWatch.setInterval(kPlayWatchMs);
    connect(&m_playWatch, &QTimer::timeout, this, [this] {
        if (!m_host || !m_host->corvane()->isPlaying())
            return;
        m_playWatch.stop();
        emit lessonEvent(QStringLiteral("playing"), {});
    });
}

LessonWindowPlugin::~LessonWindowPlugin()
{
    shutdown();
}

bool LessonWindowPlugin::openLesson(const QString &link, const LessonHostUser &user)
{
    if (!startLibrary())
        return false;
    if (!m_host) {
        m_host = std::make_unique<lessonwindow::ClassLessonHost>();
        connect(m_host.get(), &lessonwindow::ClassLessonHost::signedIn, this, [this](bool ok) {
            emit lessonEvent(QStringLiteral("signedIn"), { QString::number(ok ? 1 : 0) });
            if (ok && m_host->window())
                m_host->window()->installEventFilter(this);
        });
        connect(
            m_host->corvane(), &qcorvane::Corvane::studyProgressSubmitted, this, [this](int code) {
                emit lessonEvent(QStringLiteral("progressSubmitted"), { QString::number(code) });
            });
    }
    m_host->open(link, user.userId, user.userName);
    m_lessonOpen = true;
    m_playWatch.start();
    return true;
}

void LessonWindowPlugin::closeLesson()
{
    if (!m_host || !m_lessonOpen)
        return;
    m_lessonOpen = false;
    m_playWatch.stop();
    // The progress goes out first and its reply is awaited, a short while at most: its request
    // goes with the facade, and the application may be quitting.
    qcorvane::Corvane *corvane = m_host->corvane();
    if (corvane->submitStudyProgress()) {
        QEventLoop wait;
        QTimer::singleShot(kSubmitWaitMs, &wait, &QEventLoop::quit);
        connect(corvane, &qcorvane::Corvane::studyProgressSubmitted, &wait, &QEventLoop::quit);
        wait.exec();
    }
    corvane->closeLesson();
    // The window and its facade wait, hidden, for the next lesson: made anew for each lesson,
    // their web views and drawing left memory behind every time.
    if (QWidget *window = m_host->window())
        window->hide();
    // What the lesson freed goes back to the system, once its threads and deferred deletions
    // are done: the allocator would keep it, and the resident size grow with each lesson.
    QTimer::singleShot(kReturnMemoryMs, this, [] { malloc_trim(0); });
    emit lessonEvent(QStringLiteral("closed"), {});
}

void LessonWindowPlugin::shutdown()
{
    closeLesson();
    m_host.reset();
    if (!m_started)
        return;
    m_started = false;
    lessonwindow::ClassLessonHost::uninitialize();
}

bool LessonWindowPlugin::eventFilter(QObject *watched, QEvent *event)
{
    // The window goes with the lesson, so not from inside its own close event.
    if (event->type() == QEvent::Close && m_host && m_lessonOpen && watched == m_host->window())
        QMetaObject::invokeMethod(this, &LessonWindowPlugin::closeLesson, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

bool LessonWindowPlugin::startLibrary()
{
    if (m_started)
        return true;
    QString error;
    m_started = lessonwindow::ClassLessonHost::initialize(&error);
    emit lessonEvent(m_started ? QStringLiteral("started") : QStringLiteral("failed"),
                     m_started ? QStringList() : QStringList { error });
    return m_started;
}
