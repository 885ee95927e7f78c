#pragma once

#include "keypairsupply.h"
#include "opencoursewareresponsebody.h"

#include "parser/parsedcourseware.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

class QTimer;
class QWidget;

namespace kiv {
class AbstractLineMediaPlayer;
}

namespace kivqbase {
class DownloadResourcesTask;
class RequestTransport;
class Task;
} // namespace kivqbase

namespace kivqplayer {

class AbstractPlayer;
class Courseware;
class CoursewareStorage;
class GetCoursewareContentTask;
class ResourceManager;

// Brings one courseware into the player's runtime courseware, online from the content
// service, offline from the store, from XML text or as a plain media link, and ends every
// load it started with one finished(code, message):
//   0       built;
//   1       "Cancelled.": cancel() stopped it;
//   2       "Play exception": the content did not decrypt or the XML reader refused it;
//   4       "Timeout to get courseware content.": the content request timed out or a file
//           transfer received nothing for the stall limit;
//   90      no courseware or no id; an offline id outside [A-Za-z0-9_-]+;
//   95      a load is running;
//   96      the media link failed or stalled;
//   99      no stored content that reads as a JSON object for this user;
//   others  the content request's and the downloads' own codes, unchanged.
// The loader owns the player's data folders (a given root that exists, else "DUvivadared"
// under the generic data location, with "res", "temp" and one folder per offline courseware)
// and the fonts it installed, which it removes before the next build and when destroyed.
// GUI thread.
class CoursewareLoader : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(CoursewareLoader)

public:
    // The player, line media player, transport and store are not owned and must outlive the
    // loader; the store may be closed.
    CoursewareLoader(AbstractPlayer *player, kiv::AbstractLineMediaPlayer *linePlayer,
                     kivqbase::RequestTransport *transport, CoursewareStorage *store,
                     const QString &rootDir, QObject *parent = nullptr);
    ~CoursewareLoader() override;

    // The data root, made when missing; the player opens its store there.
    QString rootDir() const;
    QString coursewareResDir() const;
    QString coursewareTempDir() const;

    // Starts an online load; false (after finished(95) or finished(90)) when refused, false
    // without a signal when the folders cannot be made.
    bool load(Courseware *courseware, const QString &coursewareId);
    // Builds the stored content of the id within the call; true when it was built.
    bool loadOffline(Courseware *courseware, const QString &coursewareId);
    // Builds the courseware from the XML within the call; true when it was built (then after
    // finished(0); after finished(2) when the XML reader refused the text).
    bool load(Courseware *courseware, const QString &coursewareId, const QString &name,
              const QString &xml);
    // Starts opening a plain media link; false for an empty URL or while busy.
    bool openUrl(Courseware *courseware, const QString &url, qint64 startMs);
    // Stops the running load; it ends with finished(1, "Cancelled."). Idle, nothing is sent.
    void cancel();

    bool isWaitingForAuthentication() const;
    // Lets a content request that waits for new credentials send again.
    void resume();
    // The base URL of the story's HLS playlists, from the last load; after an offline load
    // the courseware's folder.
    QString m3u8ServiceUrl() const { return m_m3u8ServiceUrl; }

signals:
    void aboutToLoad();
    void authenticationRequested();
    void finished(int code, const QString &message = QString());

private:
    bool prepareCoursewareDirs() const;
    void setFolders(Courseware *courseware) const;
    void onGetCoursewareContent(const kivqbase::OpenCoursewareResponseBody &body);
    kivqbase::DownloadResourcesTask *downloadNecessaryResources(const ResourceManager &resources,
                                                                const QString &laserResId,
                                                                const QString &watermarkUrl);
    // Returns the code the load ended with.
    int onResponse(const kivqbase::OpenCoursewareResponseBody &body,
                   const kivparser::ParsedCourseware &parsed, const QString &mediaBase);
    QString checkXMLVersion() const;
    void uninstallFonts();
    void installFonts();
    void mapFontFamilies();
    void setM3u8ServiceUrl(const kivqbase::OpenCoursewareResponseBody &body,
                           const QString &mediaBase);
    void watchTask(kivqbase::Task *task);
    // Forgets the running load and the courseware without a signal.
    void stop();
    // Forgets the current task; stop also ends it when it still runs.
    void releaseTask(bool stop = true);
    void notifyFinished(int code, const QString &message = QString());

    AbstractPlayer *m_player;
    QPointer<kiv::AbstractLineMediaPlayer> m_linePlayer;
    kivqbase::RequestTransport *m_transport;
    CoursewareStorage *m_store;
    QString m_givenRoot;
    QPointer<Courseware> m_courseware;
    QString m_coursewareId;
    bool m_busy = false;
    QPointer<kivqbase::Task> m_currentTask;
    QPointer<GetCoursewareContentTask> m_contentTask;
    QList<QPair<QString, int>> m_installedFonts;
    QString m_m3u8ServiceUrl;
    // The content and its parsed XML while the necessary resources download.
    kivqbase::OpenCoursewareResponseBody m_body;
    kivparser::ParsedCourseware m_parsed;
    QTimer *m_stall;
    // Each content fetch's key pair, made ahead; constructed last, so that it is destroyed
    // first and no pair is being made for a loader that is gone.
    KeyPairSupply m_keys;
};

} // namespace kivqplayer
