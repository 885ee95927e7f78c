#pragma once

#include "hostoptions.h"
#include "signin.h"

#include <QObject>
#include <QTimer>

#include <memory>

class QWidget;

namespace kivqplayer {
class Player;
}

namespace kivhost {

// One player in one window, driven as a host must: the learner and the credentials set
// before the open, new credentials when the service asks, play once loaded, and at the end
// the picture of the stage, close, and the player's settings text kept for the next run.
// Call after kivqplayer::Initialize; delete before kivqplayer::UnInitialize.
class PlayerHost : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(PlayerHost)

public:
    PlayerHost(const HostOptions &options, QObject *parent = nullptr);
    ~PlayerHost() override;

    // Shows the window and starts the load; false with *error when the player refused it.
    bool start(QString *error);

    // Where the player's settings text is kept between runs.
    static QString keptSettingsPath();

signals:
    // The run is over: 0 played, 1 the courseware failed, 4 the screenshot was not written.
    void finished(int code);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onLoadFinished(int code, const QString &message);
    void onAuthenticationRequested();
    void finish(int code);
    bool writeScreenshot();

    HostOptions m_options;
    SignIn m_signIn;
    std::unique_ptr<QWidget> m_window;
    kivqplayer::Player *m_player = nullptr;
    QTimer m_runTime;
    int m_refusals = 0;
    bool m_finished = false;
};

} // namespace kivhost
