#pragma once

#include "corvane_sdk_export.h"
#include "lessoninfo.h"

#include <QObject>
#include <QString>

#include <memory>

namespace qcorvane {

struct CorvanePrivate;

// The class-lesson library's facade for its host. It owns the user's settings, the service
// client and the download list, takes the user's token and the network state, passes the
// library's log lines on as logRequested (lines of level 3 and 4 also leave as log reports)
// and forwards the lesson commands to the lesson view of its CorvaneWidget.
//
// Calling order: Initialize; the facade; setUserToken and notifyNetworkState; a CorvaneWidget
// for it, before any lesson is opened; the lesson commands; delete the widget, then the
// facade; UnInitialize. Without a widget the commands do nothing and the queries answer
// false. The newest facade receives the library's log lines. GUI thread; logRequested may be
// emitted on any thread that writes a line.
class CORVANE_SDK_EXPORT Corvane : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(Corvane)

public:
    explicit Corvane(QObject *parent = nullptr);
    ~Corvane() override;

    void setUserToken(int userId, const QString &userName, const QString &token);
    // Signals a change only when the state differs from the last one (online at start).
    void notifyNetworkState(bool online);
    void setEyeGuardOpened(bool opened);

    // A lesson link: host "activate" with the class, the lesson and the link's credentials.
    void openLesson(const QString &url);
    // A downloaded lesson, as DownloadManagerWidget::playRequested gives it.
    void openOfflineLesson(const LessonInfo &lesson);
    void play();
    void pause();
    void stop();
    void closeLesson();
    bool isPlaying() const;
    bool submitStudyProgress();
    bool submitStudyResult();

signals:
    void studyProgressSubmitted(int code);
    void studyResultSubmitted(int code);
    // 0 debug, 1 info, 2 warning, 3 critical.
    void logRequested(int level, const QString &text);

private:
    friend class CorvaneWidget;
    friend class DownloadManagerWidget;

    void logHandler(int level, const QString &text);
    void updateCommonHeaders();

    std::unique_ptr<CorvanePrivate> d;
};

} // namespace qcorvane
