#pragma once

#include "task.h"

#include <QPointer>
#include <QString>

namespace kiv {
class AbstractLineMediaPlayer;
}

namespace kivqplayer {

class Courseware;

// Plays a plain media link as a courseware: opens the link on the player's main line media
// player and, once the medium is prepared and its duration known, turns the courseware into
// one story of type 1000 with one page as long as the medium and the link as its primary
// media. Fails with 96 (empty message) when the player reports an error, or when the medium
// reaches neither within the deployment limit "media/linkTimeoutMs" (20000); a failed,
// timed-out or terminated link is stopped on the line media player. A failure leaves the
// courseware as it was. Auto-deletes; GUI thread.
class OpenUrlTask : public kivqbase::Task
{
    Q_OBJECT
    Q_DISABLE_COPY(OpenUrlTask)

public:
    OpenUrlTask(const QString &url, qint64 startMs, Courseware *courseware,
                kiv::AbstractLineMediaPlayer *linePlayer, QObject *parent = nullptr);

protected:
    void startImpl() override;
    void terminateImpl() override;
    void onTimeout() override;

private:
    void begin();
    void onMediaStatusChanged(int status);
    void onError(int code);
    // Drops the line media player's signals and closes the medium.
    void release();

    QString m_url;
    qint64 m_startMs;
    QPointer<Courseware> m_courseware;
    QPointer<kiv::AbstractLineMediaPlayer> m_linePlayer;
};

} // namespace kivqplayer
