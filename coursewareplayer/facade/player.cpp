// The player's construction and ownership, its open modes, load completion, credentials,
// service environments and lines, retry, close and destruction.
#include "player.h"

#include "bidata.h"
#include "coursewareloader.h"
#include "coursewarestorage.h"
#include "enginelinemediaplayer.h"
#include "learningrecords.h"
#include "loading/requesttransport.h"
#include "loadinglimits.h"
#include "loadingresultcode.h"
#include "logstream.h"
#include "pageloader.h"
#include "player_p.h"
#include "playersettings.h"
#include "playerview.h"
#include "redaction.h"
#include "resourceloader.h"
#include "resultcode.h"
#include "toastlabel.h"
#include "utility.h"

#include "runtime/courseware.h"
#include "runtime/coursewareplayer.h"
#include "runtime/page.h"
#include "runtime/scriptinterpreter.h"
#include "stage/coursewareview.h"
#include "stage/pageview.h"

#include <QDir>
#include <QElapsedTimer>

namespace kivqplayer {

namespace {

constexpr int kLineToastMs = 2000;
constexpr int kMediaToastMs = 3000;
// The first media of an online courseware is still loading.
constexpr int kMediaLoading = 1;

// Milliseconds since the first call, which starts the clock. Only the difference between two
// readings has a meaning, and setting the system time does not disturb it.
qint64 monotonicNow()
{
    static QElapsedTimer s_clock;
    if (!s_clock.isValid())
        s_clock.start();
    return s_clock.elapsed();
}

} // namespace

PlayerSettings *PlayerLink::settings()
{
    return m_player->settings();
}

QWidget *PlayerLink::view() const
{
    return m_player->view();
}

void PlayerLink::play()
{
    m_player->play();
}

void PlayerLink::pause()
{
    m_player->pause();
}

void PlayerLink::nextPage(Limits limits)
{
    withLimits(limits, [this] { m_player->nextPage(); });
}

void PlayerLink::prevPage()
{
    m_player->prevPage();
}

void PlayerLink::gotoStory(int storyId, int pageId, Limits limits)
{
    withLimits(limits, [&] { m_player->gotoStory(storyId, pageId); });
}

// Goes straight to the runtime player, unlike nextPage() and gotoStory(), which pass through
// Player.
void PlayerLink::gotoPage(int pageIndex, Limits limits)
{
    withLimits(limits,
               [&] { PlayerPrivate::get(m_player)->coursewarePlayer->gotoPage(pageIndex, true); });
}

void PlayerLink::restudy()
{
    m_player->restudy();
}

bool PlayerLink::isPlaying() const
{
    return m_player->isPlaying();
}

void PlayerLink::playPrimaryMedia(Limits limits)
{
    withLimits(limits, [this] { PlayerPrivate::get(m_player)->coursewarePlayer->play(); });
}

void PlayerLink::pausePrimaryMedia(Limits limits)
{
    withLimits(limits,
               [this] { PlayerPrivate::get(m_player)->coursewarePlayer->pause(InternalPause); });
}

// Runs the command before returning, so lambdas that capture by reference are fine. With
// Limits::Passed the page rules are lifted for that call alone: work the command puts off to the
// event loop runs under the rules again.
void PlayerLink::withLimits(Limits limits, const std::function<void()> &command)
{
    CoursewarePlayer *player = PlayerPrivate::get(m_player)->coursewarePlayer;
    const bool pass = limits == Limits::Passed;
    if (pass)
        player->setIgnoreLimit(true);
    command();
    if (pass)
        player->setIgnoreLimit(false);
}

QString PlayerLink::userName() const
{
    return m_player->settings()->userName();
}

QString PlayerLink::userId() const
{
    return m_player->settings()->userId();
}

bool PlayerLink::isLearned() const
{
    return m_player->isLearned();
}

QPair<QString, QString> PlayerLink::widgetPackageName(const QString &type) const
{
    return m_player->serviceEnviorments()->widgetPackageName(type);
}

QString PlayerLink::viewStyleSheet() const
{
    const PlayerWidget *widget = m_player->view();
    return widget ? widget->styleSheet() : QString();
}

SafeWatermarkInfo PlayerLink::safeWatermarkInfo() const
{
    return m_player->safeWatermarkInfo();
}

bool PlayerLink::isNetworkOnline() const
{
    return m_player->isNetworkOnline();
}

// Passes on changes only; the present state comes from isNetworkOnline(). The connection ends when
// the context or the player is destroyed, so the callback may use the context.
void PlayerLink::watchNetworkState(QObject *context, std::function<void(bool online)> onChange)
{
    QObject::connect(m_player, &Player::networkStateChanged, context, std::move(onChange));
}

QWidget *PlayerLink::topWidget() const
{
    return m_player->view();
}

QRect PlayerLink::clientRect() const
{
    const PlayerWidget *widget = m_player->view();
    return widget ? widget->clientRect() : QRect();
}

void PlayerLink::requestReport(int type, const QString &key, const QString &json)
{
    emit m_player->reportRequested(type, key, json);
}

PlayerPrivate *PlayerPrivate::get(const Player *player)
{
    return player->d;
}

void PlayerPrivate::retry()
{
    q->onRetry();
}

// The common start of the three opens that go by a courseware id, called after close() has emptied
// the earlier state. Story and position are only remembered here; settleLoad() goes there once the
// courseware is loaded.
void PlayerPrivate::prepareOpen(int openMode, const QString &id, int story, qint64 position)
{
    mode = openMode;
    coursewareId = id;
    if (widget)
        widget->setMode(CoursewareView::CoursewareMode);
    // Page rules must not refuse placing the start position.
    coursewarePlayer->setIgnoreLimit(true);
    // The line's file address serves until the load succeeds and updateMediaServiceUrl() chooses
    // again by what the loader found.
    linePlayer->setServiceUrl(services.currentLine().fileCdnUrl);
    storyIndex = story;
    startPosition = position;
}

// Holds back the success signal of an online load while its first medium is loading. A status
// change ends the wait with success, a media error or the timer with failure, and close() without
// a result.
void PlayerPrivate::waitForFirstMedia()
{
    waitingForMedia = true;
    mediaWait->start(loadinglimits::firstMediumTimeoutMs());
}

void PlayerPrivate::stopWaitingForMedia()
{
    waitingForMedia = false;
    mediaWait->stop();
}

// Takes back the opened flag that settleLoad() had set. The courseware id and start position stay,
// so onRetry() can open the same courseware again.
void PlayerPrivate::failFirstMedia()
{
    stopWaitingForMedia();
    opened = false;
    emit q->loadFinished(LoadingResultCode::MediaLinkFailed, Player::tr("Can't load media."));
}

// Chooses the base address of the media. With no address from the loader it is the line's file
// address; an address recognised as a record one is replaced by the current line's, so both follow
// a line switch. Any other address is used as it is, whatever the line.
void PlayerPrivate::updateMediaServiceUrl()
{
    const QString url = loader->m3u8ServiceUrl();
    const ServiceLine line = services.currentLine();
    if (url.isEmpty())
        linePlayer->setServiceUrl(line.fileCdnUrl);
    else if (ServiceLine::isRecordUrl(url))
        linePlayer->setServiceUrl(line.recordHlsUrl);
    else
        linePlayer->setServiceUrl(url);
}

// Builds the parts from the bottom up, since the later ones take pointers to the earlier: the
// store before the records, the records before the courseware, the line player and page loader
// before the runtime player. The signals that need the whole player are connected at the end.
Player::Player(const QString &rootDir, const QString &settingsJson, QWidget *parent)
    : QObject(parent)
    , d(new PlayerPrivate(this))
{
    d->now = &monotonicNow;
    d->store = new CoursewareStorage;
    d->settings = new PlayerSettings(settingsJson);
    // The saved line has to be chosen before the transport is given the current line's addresses
    // below.
    d->services.setCurrentLineIndex(d->settings->serviceLineIndex());

    d->linePlayer = new kiv::EngineLineMediaPlayer(true, this);
    d->linePlayer->setSpeed(d->settings->speed());
    d->transport = new RequestTransport(this);
    d->transport->setServiceUrls(d->services.currentLine());
    d->records = new LearningRecords(d->store);
    d->courseware = new Courseware(d->records, this);

    d->loader
        = new CoursewareLoader(&d->link, d->linePlayer, d->transport, d->store, rootDir, this);
    connect(d->loader, &CoursewareLoader::authenticationRequested, this,
            &Player::authenticationRequested);
    connect(d->loader, &CoursewareLoader::finished, this, &Player::onLoadFinished);
    d->mediaWait = new QTimer(this);
    d->mediaWait->setSingleShot(true);
    connect(d->mediaWait, &QTimer::timeout, this, [this] {
        kivqbase::logStream(5) << "kivplayer: the first media did not load in time";
        // Stopped while no longer waited for: their status change ends nothing.
        d->stopWaitingForMedia();
        d->linePlayer->stop();
        d->failFirstMedia();
    });
    d->resourceLoader = new ResourceLoader(d->transport, this);
    d->pageLoader = new PageLoader(d->resourceLoader, this);

    d->coursewarePlayer = new CoursewarePlayer(d->settings, d->linePlayer, d->pageLoader, this);
    connect(d->coursewarePlayer, &CoursewarePlayer::currentTimeChanged, this,
            &Player::onCurrentTimeChanged);
    connect(d->coursewarePlayer, &CoursewarePlayer::currentPageChanged, this,
            &Player::onCurrentPageChanged);
    connect(d->coursewarePlayer, &CoursewarePlayer::stateChanged, this, &Player::onStateChanged);
    connect(d->coursewarePlayer, &CoursewarePlayer::currentStoryChanged, this,
            &Player::currentStoryChanged);
    d->coursewarePlayer->setCourseware(d->courseware);
    d->interpreter = new ScriptInterpreter(d->courseware);

    d->widget = new PlayerWidget(this, parent);
    d->widget->setStyleSheet(
        kivqbase::utility::getStyleSheet(QStringLiteral(":/kivqplayer/qss/style")));
    // The store's folder comes from the loader, so it opens only now; the records and the loader
    // were given it still closed.
    d->store->open(QDir(d->loader->rootDir()).filePath(QStringLiteral("kivplayer.dat")));
    // The player passed as second argument is what the destructor names to remove the handler
    // again.
    kivqbase::installLogHandler(kivqbase::LogHandler(
        [this](int level, const QString &text) { logHandler(level, text); }, this));

    connect(d->courseware, &Courseware::propertyChanged, this, &Player::propertyChanged);
    // Saving the progress hangs on this signal: it comes while the courseware still holds its
    // pages, just before a reset empties them.
    connect(d->courseware, &Courseware::modelAboutToBeReset, this,
            &Player::onCoursewareAboutToBeReset);
    connect(d->linePlayer, &kiv::AbstractLineMediaPlayer::mediaStatusChanged, this,
            &Player::onMediaStatusChanged);
    connect(d->linePlayer, &kiv::AbstractLineMediaPlayer::error, this, &Player::onMediaPlayerError);
    connect(d->widget, &PlayerWidget::reportRequested, this,
            [this](const QString &key, const QString &json) {
                emit reportRequested(BIData::kPlayerEvent, key, json);
            });
}

// Silences the parts before stopping them, so that the changes stop() causes do not call back into
// a player being destroyed. Only then does it close the courseware and delete the parts.
Player::~Player()
{
    // Engine threads log at any time: no line may reach this player once it starts to go.
    kivqbase::removeLogHandler(this);
    disconnect(d->courseware, &Courseware::propertyChanged, this, nullptr);
    if (d->widget)
        disconnect(d->widget, nullptr, this, nullptr);
    disconnect(d->coursewarePlayer, nullptr, this, nullptr);
    disconnect(d->linePlayer, nullptr, this, nullptr);
    d->coursewarePlayer->stop();
    d->linePlayer->setVideoOutput(nullptr);
    d->linePlayer->stop();
    // Still connected to the reset: what the learner did since the last page change is kept.
    close();
    // Deleted by hand to fix the order: left to the QObject parent, these children would go only
    // after the private data. The runtime player goes before the line player it drives, and the
    // courseware before the records it was built with. The widget may already have gone with its
    // own parent; the pointer is then null and the delete does nothing.
    delete d->widget.data();
    delete d->coursewarePlayer;
    delete d->linePlayer;
    delete d->resourceLoader;
    delete d->loader;
    delete d->interpreter;
    delete d->courseware;
    delete d->store;
    delete d->settings;
    delete d->records;
    delete d;
}

PlayerSettings *Player::settings()
{
    return d->settings;
}

const PlayerSettings *Player::settings() const
{
    return d->settings;
}

const ServiceEnvironments *Player::serviceEnviorments() const
{
    return &d->services;
}

PlayerWidget *Player::view() const
{
    return d->widget.data();
}

// Only the transport is redirected at once. The media and resource addresses follow with the next
// load or line switch.
void Player::setServiceEnv(int env)
{
    if (env == d->services.current())
        return;
    d->services.setCurrent(env);
    d->transport->setServiceUrls(d->services.currentLine());
}

// A load may be halted after authenticationRequested. The transport gets the credentials first, so
// that the resumed load already sends its requests with them.
void Player::setAuthentication(const QString &tenantId, const QString &userSign,
                               const QString &accessToken)
{
    d->transport->setAuthentication(tenantId, userSign, accessToken);
    if (d->loader->isWaitingForAuthentication())
        d->loader->resume();
}

void Player::setCoursewareLang(const QString &lang)
{
    d->settings->setCoursewareLang(lang);
    if (d->widget)
        d->widget->setCoursewareLang(lang);
}

void Player::setSafeWatermarkInfo(const SafeWatermarkInfo &info)
{
    d->watermark = info;
}

SafeWatermarkInfo Player::safeWatermarkInfo() const
{
    return d->watermark;
}

// Closes what was open even when the id is empty, so a false for an empty id leaves the player
// closed. The return value only tells how the start of the load went; the outcome comes later
// through onLoadFinished().
bool Player::open(const QString &id, int storyIndex, qint64 positionMs)
{
    kivqbase::logStream(0) << "kivplayer: open courseware" << id << storyIndex << positionMs;
    close();
    if (id.isEmpty())
        return false;
    d->prepareOpen(PlayerPrivate::Online, id, storyIndex, positionMs);
    return d->loader->load(d->courseware, id);
}

bool Player::openOffline(const QString &id, int storyIndex, qint64 positionMs)
{
    kivqbase::logStream(0) << "kivplayer: open offline courseware" << id << storyIndex
                           << positionMs;
    close();
    if (id.isEmpty())
        return false;
    d->prepareOpen(PlayerPrivate::Offline, id, storyIndex, positionMs);
    return d->loader->loadOffline(d->courseware, id);
}

bool Player::openContent(const QString &id, const QString &name, const QString &xml, int storyIndex,
                         qint64 positionMs)
{
    close();
    if (id.isEmpty())
        return false;
    // Set after close(), which clears both. They are kept so that onRetry() can pass the same name
    // and content again.
    d->coursewareName = name;
    d->xml = xml;
    d->prepareOpen(PlayerPrivate::Content, id, storyIndex, positionMs);
    const bool accepted = d->loader->load(d->courseware, id, name, xml);
    // A load that is refused or fails does not reach the same call in settleLoad(), so the page
    // rules are put back here.
    d->coursewarePlayer->setIgnoreLimit(false);
    return accepted;
}

bool Player::openUrl(const QString &url, bool withControls, qint64 positionMs)
{
    // A link's query may carry a signature or a token.
    kivqbase::logStream(0) << "kivplayer: open url" << kivcommon::redaction::url(url);
    close();
    if (url.isEmpty())
        return false;
    // A link has no courseware id: the mode alone tells close() that something is open. The
    // address and the controls flag are kept for onRetry().
    d->mode = PlayerPrivate::MediaUrl;
    d->url = url;
    d->urlControls = withControls;
    emit reportRequested(BIData::kPlayerEvent, BIData::kEventUrlPlay,
                         BIData::getValueUrl(url, d->opened ? position() : 0));
    if (d->widget)
        d->widget->setMode(withControls ? CoursewareView::MediaMode
                                        : CoursewareView::BareMediaMode);
    d->storyIndex = 0;
    d->startPosition = positionMs;
    return d->loader->openUrl(d->courseware, url, positionMs);
}

// Returns at once when there is neither an id nor a media link, so the opens can call it without
// asking and a second call does nothing. Otherwise the order matters: report, stop, cancel the
// load, reset with its save, and only then clear the fields those steps read.
void Player::close()
{
    const bool mediaUrl = d->mode == PlayerPrivate::MediaUrl;
    if (d->coursewareId.isEmpty() && !mediaUrl)
        return;
    // Stopping the media changes their status: that must not finish a load being closed.
    d->stopWaitingForMedia();
    if (!d->coursewareId.isEmpty()) {
        // Reported while the id and both durations still belong to the courseware being closed.
        emit reportRequested(BIData::kPlayerEvent, BIData::kEventStudyTime,
                             BIData::getStudyTime(d->coursewareId, totalPlayDuration()));
        emit reportRequested(BIData::kPlayerEvent, BIData::kRemainTime,
                             BIData::getRemainTime(d->coursewareId, totalStudyDuration()));
        stop();
    } else if (d->opened) {
        // A media link has no id to report the stop under.
        d->coursewarePlayer->stop();
    }
    d->loader->cancel();
    // A medium still opening (a link, or an online courseware's first medium) must not go on
    // loading into the next courseware or wedge it.
    d->linePlayer->stop();
    d->evaluated = true;
    // The reset first announces itself, and onCoursewareAboutToBeReset() saves the progress then.
    // The runtime player must therefore still hold its state, and is discarded only on the next
    // line.
    d->courseware->reset();
    d->coursewarePlayer->discard();
    d->interpreter->uninit();

    d->storyIndex = 0;
    d->startPosition = 0;
    d->learned = false;
    d->urlControls = false;
    d->opened = false;
    d->lastEvaluationRequest.reset();
    d->coursewarePlayer->setIgnoreLimit(false);
    // This mode together with an empty id is the closed state that the check at the top looks for.
    d->mode = PlayerPrivate::Online;
    d->coursewareId.clear();
    d->coursewareName.clear();
    d->xml.clear();
    d->url.clear();
    kivqbase::logStream(0) << "kivplayer: close courseware";
}

bool Player::hasOpened() const
{
    return d->opened;
}

bool Player::isOffline() const
{
    return d->opened && (d->mode == PlayerPrivate::Offline || d->mode == PlayerPrivate::Content);
}

QString Player::coursewareId() const
{
    return d->coursewareId;
}

// The name comes from the loaded courseware; the private coursewareName only keeps what
// openContent() was given, for a retry.
QString Player::coursewareName() const
{
    return d->courseware->name();
}

void Player::onLoadFinished(int code, const QString &message)
{
    // The view is told in every case, also of a cancelled load, which settleLoad() drops, and of a
    // success whose loadFinished signal still waits for the first medium.
    settleLoad(code, message);
    // The view shows the load as the player settled it, whatever the order of connections.
    if (d->view)
        d->view->onLoadFinished(code, message);
}

void Player::onCoursewareAboutToBeReset()
{
    // The stage records the page it shows first, whichever of the two heard the reset first.
    if (d->view)
        d->view->coursewareView()->pageView()->saveRecords();
    saveLearningRecords();
}

// Turns the loader's result into the host's. A failure is reported and passed on with the player
// still not open; a success restores the progress, places the start position and then signals, at
// once or after the first medium.
void Player::settleLoad(int code, const QString &message)
{
    // Only the player cancels a load, when it closes or opens anew: no result of the host's.
    if (code == kivqbase::ResultCode::Cancelled)
        return;
    if (code != kivqbase::ResultCode::Success) {
        emit reportRequested(BIData::kPlayerEvent, BIData::kEventError,
                             BIData::getValueErrData(d->coursewareId, message));
        emit loadFinished(code, message);
        return;
    }
    d->opened = true;
    // The interpreter has to be ready before the record is applied, because apply() is given it
    // along with the courseware.
    d->interpreter->initialise();
    d->records->load(d->settings->userId(), *d->courseware);
    // These three calls need the loaded records: they hand over the stored totals, or zeros when
    // nothing was restored.
    d->coursewarePlayer->setBaseLearnedPageCount(d->records->learnedPageCount);
    d->coursewarePlayer->setBasePlayDuration(d->records->totalPlayDuration);
    d->coursewarePlayer->setBaseStudyDuration(d->records->totalStudyDuration);
    d->records->record.apply(*d->courseware, *d->interpreter);
    // The addresses are set before gotoStory(), so that whatever the start page loads is looked up
    // in the right place.
    d->updateMediaServiceUrl();
    d->resourceLoader->setRootUrl(d->services.currentLine().fileCdnUrl);
    d->resourceLoader->setLocalDir(d->courseware->resourceRootDir());
    // An index outside the courseware places nothing, yet the load still counts as a success: with
    // three stories, 0 to 2 are accepted and 3 is skipped.
    if (d->storyIndex >= 0 && d->storyIndex < d->courseware->storyCount())
        d->coursewarePlayer->gotoStory(d->storyIndex, d->startPosition, true);
    // The start position is placed, so the page rules apply from here on.
    d->coursewarePlayer->setIgnoreLimit(false);
    emit reportRequested(BIData::kPlayerEvent, BIData::kEventPlay,
                         BIData::getValuePlay(d->coursewareId, d->coursewarePlayer->position(), 1));
    // Only an online courseware whose medium is still loading waits. The other modes, and an
    // online one with no medium loading, signal success right away.
    if (d->mode == PlayerPrivate::Online && d->linePlayer->mediaStatus() == kMediaLoading) {
        d->waitForFirstMedia();
        return;
    }
    emit loadFinished(0, message);
}

// The first status other than loading ends the wait. The flag is cleared before the signal goes
// out, so later changes cannot finish the same load twice.
void Player::onMediaStatusChanged(int status)
{
    if (status == kMediaLoading || !d->waitingForMedia)
        return;
    d->stopWaitingForMedia();
    kivqbase::logStream(0) << "kivplayer: media status " << status;
    d->opened = true;
    emit loadFinished(0, QString());
}

// What an error means depends on when it comes: during the wait for the first medium it fails the
// load, and once the courseware is open it shows a toast and emits error(), leaving the courseware
// open.
void Player::onMediaPlayerError(int code)
{
    if (d->waitingForMedia) {
        kivqbase::logStream(5) << "kivplayer: failed to load play media " << code;
        d->failFirstMedia();
        return;
    }
    // Before a courseware is open the loader reports the failure of its media.
    if (!d->opened)
        return;
    kivqbase::logStream(5) << "kivplayer: failed to play media, error: " << code;
    const QString message = tr("Failed to play media, please try to switch other url.");
    kivqbase::ToastLabel::showMessage(message, d->widget, kMediaToastMs);
    emit error(LoadingResultCode::MediaLinkFailed, message);
}

void Player::setServiceLineIndex(int index)
{
    if (index < 0 || index >= ServiceEnvironments::kLineCount
        || index == d->services.currentLineIndex()) {
        return;
    }
    // Offline and content coursewares play on undisturbed; the choice is only remembered.
    if (d->mode == PlayerPrivate::Offline || d->mode == PlayerPrivate::Content) {
        d->services.setCurrentLineIndex(index);
        d->settings->setServiceLineIndex(index);
        return;
    }
    // Asked before stop(), after which the answer would be lost; playing resumes below only if it
    // was under way.
    const bool wasPlaying = d->opened && d->coursewarePlayer->isPlaying();
    d->coursewarePlayer->stop();
    d->services.setCurrentLineIndex(index);
    d->transport->setServiceUrls(d->services.currentLine());
    d->settings->setServiceLineIndex(index);
    // The open courseware is moved to the new line: all addresses are changed first, then the view
    // is refreshed and playing resumes, so that both use the new ones. A load that has not opened
    // is not restarted here; switchServiceLineIndex() does that.
    if (d->opened) {
        const QString files = d->services.currentLine().fileCdnUrl;
        d->courseware->setResourceRootUrl(files);
        d->resourceLoader->setRootUrl(files);
        d->updateMediaServiceUrl();
        if (d->widget)
            d->widget->refresh();
        if (wasPlaying)
            d->coursewarePlayer->play();
    }
}

// Switches the line and tells the learner. Choosing the line already in use changes no setting,
// but still retries a courseware that did not open and shows the message.
void Player::switchServiceLineIndex(int index)
{
    if (index < 0 || index >= ServiceEnvironments::kLineCount)
        return;
    setServiceLineIndex(index);
    if (!d->opened)
        onRetry();
    // The learner counts lines from 1: index 0 is shown as line1.
    kivqbase::ToastLabel::showMessage(tr("player url has switch to line%1.").arg(index + 1),
                                      d->widget, kLineToastMs);
}

void Player::switchNextServiceLine()
{
    // The remainder wraps round: after the last index, kLineCount - 1, comes 0.
    setServiceLineIndex((d->services.currentLineIndex() + 1) % ServiceEnvironments::kLineCount);
}

// Opens the same thing again in the same mode. With nothing to retry, the mode is Online and the
// id empty, so open() just returns false.
void Player::onRetry()
{
    // Copies, not references: close() clears all of these before they are passed on.
    const int mode = d->mode;
    const QString id = d->coursewareId;
    const QString name = d->coursewareName;
    const QString xml = d->xml;
    const QString url = d->url;
    const bool controls = d->urlControls;
    const int storyIndex = d->storyIndex;
    const qint64 start = d->startPosition;
    close();
    switch (mode) {
    case PlayerPrivate::Offline:
        openOffline(id, storyIndex, start);
        break;
    case PlayerPrivate::Content:
        openContent(id, name, xml, storyIndex, start);
        break;
    case PlayerPrivate::MediaUrl:
        openUrl(url, controls, start);
        break;
    default:
        open(id, storyIndex, start);
        break;
    }
}

} // namespace kivqplayer
