#pragma once

#include "modulewidget.h"

#include <QDeadlineTimer>
#include <QIcon>
#include <QSize>
#include <QString>

class QJsonObject;
class QWebChannel;
class QWebEngineView;

namespace qcorvane {

class LessonPlayer;
class UserSettings;
class WebBridge;

// The lesson view's question panel: the school's question page of the open lesson, which
// reads and moves the lesson's play position and asks for a picture to be shown large through
// the bridge. A crashed page is loaded again, up to three times a minute. GUI thread.
class QuestionWidget : public ModuleWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(QuestionWidget)

public:
    QuestionWidget(UserSettings *settings, LessonPlayer *player, QWidget *parent = nullptr);
    ~QuestionWidget() override;

    QIcon icon() const override;
    QIcon selectedIcon() const override;

    // Loads the page of these ids; nothing while either is -1.
    void setLesson(int classId, int lessonId);
    void load();
    // Puts the token cookie into the page's profile, on the domains of the lesson pages only.
    void updateCookie();

signals:
    void previewImageRequested(const QString &url, const QSize &size);

private:
    void getPlayerCurrentTime(const QString &params, const QString &callbackId);
    void setPlayerCurrentTime(const QString &params, const QString &callbackId);
    void previewImage(const QString &params, const QString &callbackId);
    void answer(const QString &callbackId, const QString &result);
    void onRenderProcessTerminated(int status, int exitCode);

    UserSettings *m_settings;
    LessonPlayer *m_player;
    QWebEngineView *m_view;
    QWebChannel *m_channel;
    WebBridge *m_bridge;
    QIcon m_icon;
    QIcon m_selectedIcon;
    int m_classId = -1;
    int m_lessonId = -1;
    // The reloads after crashes since the window opened; none more until the next lesson once
    // they reach the limit.
    int m_crashReloads = 0;
    QDeadlineTimer m_crashWindow;
    bool m_crashReloadsStopped = false;
};

// The bridge's answers: {"data": data, "status": 0} and {"message": message, "status": 1}.
QString getSuccessResult(const QJsonObject &data);
QString getFailureResult(const QString &message);

} // namespace qcorvane
