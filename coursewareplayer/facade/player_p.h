#pragma once

#include "abstractplayer.h"
#include "serviceenvironments.h"

#include "stage/safewatermarkinfo.h"
#include "stage/stagehost.h"

#include <QPair>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVector>

#include <functional>
#include <optional>

namespace kiv {
class EngineLineMediaPlayer;
}

namespace kivqplayer {

class Courseware;
class CoursewareLoader;
class CoursewarePlayer;
class CoursewareStorage;
class LearningRecords;
class PageLoader;
class Player;
class PlayerSettings;
class PlayerView;
class PlayerWidget;
class RequestTransport;
class ResourceLoader;
class ScriptInterpreter;

// The player as its own parts see it: the loader and the page stage.
class PlayerLink : public AbstractPlayer, public StageHost
{
public:
    explicit PlayerLink(Player *player)
        : m_player(player)
    {
    }

    PlayerSettings *settings() override;
    QWidget *view() const override;

    void play() override;
    void pause() override;
    void nextPage(Limits limits) override;
    void prevPage() override;
    void gotoStory(int storyId, int pageId, Limits limits) override;
    void gotoPage(int pageIndex, Limits limits) override;
    void restudy() override;
    bool isPlaying() const override;
    void playPrimaryMedia(Limits limits) override;
    void pausePrimaryMedia(Limits limits) override;
    QString userName() const override;
    QString userId() const override;
    bool isLearned() const override;
    QPair<QString, QString> widgetPackageName(const QString &type) const override;
    QString viewStyleSheet() const override;
    SafeWatermarkInfo safeWatermarkInfo() const override;
    bool isNetworkOnline() const override;
    void watchNetworkState(QObject *context, std::function<void(bool online)> onChange) override;
    QWidget *topWidget() const override;
    QRect clientRect() const override;
    void requestReport(int type, const QString &key, const QString &json) override;

private:
    // Runs the command past the page's limits when they are to be passed.
    void withLimits(Limits limits, const std::function<void()> &command);

    Player *m_player;
};

// The state and the parts of one player, in their order of creation. Tests and the player's
// own widgets reach it through get().
class PlayerPrivate
{
public:
    enum Mode { Online = 0, Offline = 1, Content = 2, MediaUrl = 3 };

    explicit PlayerPrivate(Player *player)
        : q(player)
        , link(player)
    {
    }

    static PlayerPrivate *get(const Player *player);

    // Closes and opens again what was opened last, as it was opened: the player view's retry.
    void retry();

    // What every open mode but the media link does before it starts its load.
    void prepareOpen(int openMode, const QString &id, int story, qint64 position);
    // The base of the story's media: the loader's playlist host, the recorded-media base when
    // that is the recorded host, else the file service.
    void updateMediaServiceUrl();
    // A jump to a story; with record, where it came from goes into the story history when
    // the target time lies inside the story and a page is current.
    void gotoStory(int story, qint64 ms, bool seek, bool record);
    // The learned rule: half the story's duration studied, or the summary page reached with
    // every web widget done at a first-try rate of 0.8 or more. Once learned, it stays.
    void updateLearned();
    // An online load that ended before its first media: it ends when they are loaded, fail
    // or are not loaded within the deployment limit "media/firstMediumTimeoutMs".
    void waitForFirstMedia();
    void stopWaitingForMedia();
    // The first media failed or did not load in time: the load ends with 96.
    void failFirstMedia();

    // Milliseconds of a monotonic clock for the pace of evaluation requests and the view's
    // countdown; tests replace it.
    std::function<qint64()> now;

    Player *q;
    PlayerLink link;
    ServiceEnvironments services;
    CoursewareStorage *store = nullptr;
    PlayerSettings *settings = nullptr;
    kiv::EngineLineMediaPlayer *linePlayer = nullptr;
    RequestTransport *transport = nullptr;
    LearningRecords *records = nullptr;
    Courseware *courseware = nullptr;
    CoursewareLoader *loader = nullptr;
    ResourceLoader *resourceLoader = nullptr;
    PageLoader *pageLoader = nullptr;
    CoursewarePlayer *coursewarePlayer = nullptr;
    ScriptInterpreter *interpreter = nullptr;
    QPointer<PlayerWidget> widget;
    // The widget's view, which the player tells of what it settled.
    QPointer<PlayerView> view;

    int mode = Online;
    QString coursewareId;
    QString coursewareName;
    QString xml;
    QString url;
    bool urlControls = false;
    int storyIndex = 0;
    qint64 startPosition = 0;
    bool opened = false;
    bool waitingForMedia = false;
    QTimer *mediaWait = nullptr;
    bool learned = false;
    bool evaluated = true;
    std::optional<qint64> lastEvaluationRequest;
    SafeWatermarkInfo watermark;
    bool networkOnline = true;
    // Where each jump to another story came from: (story index, page index).
    QVector<QPair<int, int>> storyHistory;
};

} // namespace kivqplayer
