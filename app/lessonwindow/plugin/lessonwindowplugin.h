#pragma once

#include "lessonhostinterface.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <memory>

namespace lessonwindow {
class ClassLessonHost;
}

// The lesson window: the first lesson starts the class-lesson library, a new one replaces the
// lesson that plays, closing the window closes the lesson (the window is kept, hidden, for the
// next one), shutdown takes the window and the library down.
// What happens to the lesson leaves as lessonEvent, for the application's journal (the plugin
// has its own copies of the outside libraries, so it writes none itself). GUI thread.
class LessonWindowPlugin : public QObject, public FentraLessonHost
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID FentraLessonHost_iid)
    Q_INTERFACES(FentraLessonHost)

public:
    LessonWindowPlugin();
    ~LessonWindowPlugin() override;

    bool openLesson(const QString &link, const LessonHostUser &user) override;
    void closeLesson() override;
    void shutdown() override;

signals:
    // "started" or "failed" with the reason; "signedIn" 1 or 0; "playing"; "progressSubmitted"
    // with its code; "closed".
    void lessonEvent(const QString &event, const QStringList &arguments);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool startLibrary();

    std::unique_ptr<lessonwindow::ClassLessonHost> m_host;
    // Until the lesson plays: the library tells no signal of it.
    QTimer m_playWatch;
    bool m_started = false;
    bool m_lessonOpen = false;
};
