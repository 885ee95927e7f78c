// The player view: construction, layout, the stage's ticks, the control bar and the slider,
// keys, loading and failure, the countdown and full screen.
#include "playerview.h"

#include "abstractlinemediaplayer.h"
#include "bidata.h"
#include "controlbar.h"
#include "coursewareloader.h"
#include "floatmessagebox.h"
#include "pageloader.h"
#include "player.h"
#include "player_p.h"
#include "progressslider.h"
#include "resultcode.h"
#include "retrywidget.h"
#include "stage/loadingwidget.h"
#include "toastlabel.h"

#include "model/elementwidget.h"
#include "model/knowledgepointlist.h"
#include "model/mediaresource.h"
#include "runtime/courseware.h"
#include "runtime/coursewareplayer.h"
#include "runtime/element.h"
#include "runtime/layer.h"
#include "runtime/page.h"
#include "runtime/story.h"
#include "runtime/timeline.h"
#include "stage/coursewareview.h"
#include "stage/pageview.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

namespace kivqplayer {

namespace {

// Puts the stage, slider, control bar and loading mask around one player and keeps them in step
// with it. Changes of time, state, story and page come in as signals, whose slots update the stage
// and work out the bar and slider anew from the player. Clicks, keys and slider moves go the other
// way, to the courseware player or the facade. Whether the bar shows depends on its setting, full
// screen, the view mode, the current page and the hover flag; updateControlBarVisible() combines
// them and ends in a new layout.
constexpr int kControlBarHeight = 50;
constexpr int kHoverStripHeight = 70;
constexpr int kCountdownIntervalMs = 30;
constexpr int kFullScreenSettleMs = 5;
constexpr int kToastMs = 2000;
constexpr qint64 kStepMs = 5000;
constexpr int kMediaLink = 1000;
constexpr int kVideoCourseware = 5;
constexpr int kSlideVideoCourseware = 7;

// The slider counts in int milliseconds: about 596 hours.
int sliderMs(qint64 ms)
{
    // Without the bounds a longer time would be mangled by the cast, and a negative one would
    // leave the slider's range.
    return int(qBound<qint64>(0, ms, std::numeric_limits<int>::max()));
}

// The statuses that keep the loading mask up. The three slots that may take the mask down ask this
// first.
bool isMediaWaiting(int status)
{
    return status == kiv::AbstractLineMediaPlayer::Loading
        || status == kiv::AbstractLineMediaPlayer::Buffering;
}

// A web widget whose user data marks it as a slide lets the bar stay.
bool isSlideWidget(const Element *element)
{
    // This test has to come first: the static_cast below checks nothing and is valid only for a
    // web widget's core element.
    if (element->type() != QLatin1String(kiv::ElementWidget::kType))
        return false;
    const auto *widget = static_cast<const kiv::ElementWidget *>(element->coreElement);
    // Text that is not a JSON object gives false, and a missing type reads as an empty string,
    // which does not match. Case does not matter: "PPT" counts like "ppt".
    const QJsonDocument data = QJsonDocument::fromJson(QByteArray::fromStdString(widget->userData));
    return data.isObject()
        && data.object()
               .value(QStringLiteral("type"))
               .toString()
               .compare(QLatin1String("ppt"), Qt::CaseInsensitive)
        == 0;
}

} // namespace

// The stage is created first because the courseware player needs its video surface. Siblings
// created later lie above earlier ones, so the slider, the bar and the loading mask start out on
// top of the stage.
PlayerView::PlayerView(Player *player, CoursewareLoader *loader, PageLoader *pageLoader,
                       CoursewarePlayer *coursewarePlayer, RequestTransport *transport,
                       ScriptInterpreter *interpreter, QWidget *parent)
    : QFrame(parent)
    , m_player(player)
    , m_transport(transport)
    , m_coursewarePlayer(coursewarePlayer)
    , m_loader(loader)
{
    m_coursewareView = new CoursewareView(pageLoader, &PlayerPrivate::get(player)->link, transport,
                                          interpreter, this);
    coursewarePlayer->setVideoOutput(m_coursewareView->pageView()->videoSurface());
    m_coursewareView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(m_coursewareView, &CoursewareView::downloadResourceRequested, this,
            &PlayerView::downloadResourceRequested);
    connect(m_coursewareView, &CoursewareView::viewImageRequested, this, &PlayerView::onViewImage);
    connect(m_coursewareView, &CoursewareView::selectionChanged, this,
            &PlayerView::onSelectionChanged);
    connect(m_coursewareView, &CoursewareView::resizeRequest, this, &PlayerView::pageViewResized);

    m_slider = new Slider(this);
    m_slider->setObjectName(QStringLiteral("1cb_player"));
    // Stays disabled until updateSlider() sees a duration above 0.
    m_slider->setEnabled(false);
    // The slider's place is worked out from its height, so a change of height needs a new layout.
    connect(m_slider, &Slider::heightChanged, this, [this] { layoutChildWidgets(size()); });
    connect(m_slider, &Slider::valueChanged, this, &PlayerView::onSliderSeek);
    connect(m_slider, &Slider::resetTime, this, &PlayerView::onDragPreview);
    connect(m_slider, &Slider::aboutToSeek, this, &PlayerView::onDragStarted);
    connect(m_slider, &Slider::endSeek, this, &PlayerView::onDragEnded);

    m_controlBar = new ControlBar(this);
    m_controlBar->setObjectName(QStringLiteral("control_bar"));
    m_loading
        = new LoadingWidget(QStringLiteral(":/kivqplayer/style/images/player/loading/72px_%1.png"),
                            QSize(36, 36), 15, this);
    m_loading->setObjectName(QStringLiteral("nobackground_loading"));

    ControlBar *bar = m_controlBar;
    // The page buttons go to the facade, not to the courseware player, because only the facade's
    // prevPage() falls back to the story history.
    connect(bar->prevPageButton(), &QPushButton::clicked, player, &Player::prevPage);
    connect(bar->nextPageButton(), &QPushButton::clicked, player, &Player::nextPage);
    connect(bar->playButton(), &QPushButton::clicked, this, &PlayerView::onPlayClicked);
    connect(bar->backButton(), &QPushButton::clicked, this, &PlayerView::rewind);
    connect(bar->forwardButton(), &QPushButton::clicked, this, &PlayerView::forward);
    connect(bar->downloadButton(), &QPushButton::clicked, this, &PlayerView::downloadRequested);
    connect(bar->settingButton(), &QPushButton::clicked, this, &PlayerView::toggleSettingWidget);
    connect(bar->floatingButton(), &QPushButton::clicked, this, &PlayerView::onFloatingClicked);
    connect(bar->knowledgePointButton(), &QPushButton::clicked, this,
            &PlayerView::showKnowledgePointWidget);
    // A filter on the application sees the events of all its widgets, so hovering and closing
    // popups also work while the mouse is over a child widget. The destructor has to remove it.
    qApp->installEventFilter(this);
    connect(bar->evaluateButton(), &QPushButton::clicked, this, &PlayerView::onEvaluateClicked);

    connect(coursewarePlayer, &CoursewarePlayer::currentTimeChanged, this, &PlayerView::onTick);
    connect(coursewarePlayer, &CoursewarePlayer::stateChanged, this, &PlayerView::onStateChanged);
    connect(loader, &CoursewareLoader::aboutToLoad, this, &PlayerView::showLoadingMask);
    connect(coursewarePlayer, &CoursewarePlayer::currentStoryChanged, this,
            &PlayerView::onStoryChanged);
    connect(coursewarePlayer, &CoursewarePlayer::aboutToLoad, this, &PlayerView::showLoadingMask);
    connect(coursewarePlayer, &CoursewarePlayer::loadFinished, this, &PlayerView::onPageLoaded);
    connect(coursewarePlayer, &CoursewarePlayer::statusChanged, this,
            &PlayerView::onMediaStatusChanged);
    connect(coursewarePlayer, &CoursewarePlayer::countdownStarted, this,
            &PlayerView::startCountdown);
    connect(coursewarePlayer, &CoursewarePlayer::currentPageChanged, this,
            &PlayerView::onPageChanged);
    connect(coursewarePlayer, &CoursewarePlayer::seekProhibited, this,
            &PlayerView::onSeekProhibited);
    connect(bar, &ControlBar::fullscreenRequested, this, &PlayerView::onFullScreenRequested);
    connect(m_coursewareView, &CoursewareView::scaleChanged, this, &PlayerView::scaleChanged);
}

PlayerView::~PlayerView()
{
    // QObject would cut these connections only in its own destructor, when this class's part is
    // already gone. Cutting them first keeps late signals, such as those the final stop() may
    // cause, out of a half-destroyed view.
    disconnect(m_coursewarePlayer, nullptr, this, nullptr);
    disconnect(m_loader, nullptr, this, nullptr);
    disconnect(m_player, nullptr, this, nullptr);
    disconnect(m_coursewareView, nullptr, this, nullptr);
    if (m_courseware)
        disconnect(m_courseware, nullptr, this, nullptr);
    qApp->removeEventFilter(this);
    if (m_countdownTimer)
        killTimer(m_countdownTimer);
    m_coursewareView->stop();
}

RetryWidget *PlayerView::failureWidget() const
{
    return m_failure;
}

void PlayerView::setCourseware(Courseware *courseware)
{
    // The old courseware must not go on driving this view, so its signals are cut before the new
    // one is taken. Null is allowed and leaves the view without a story.
    if (m_courseware)
        disconnect(m_courseware, nullptr, this, nullptr);
    m_coursewareView->setCourseware(courseware);
    m_courseware = courseware;
    if (!courseware)
        return;
    connect(courseware, &Courseware::propertyChanged, this, &PlayerView::updateControlBar);
    connect(courseware, &Courseware::modelAboutToBeReset, this,
            &PlayerView::onCoursewareAboutToBeReset);
    connect(courseware, &Courseware::updateKnowledgePointsState, this,
            &PlayerView::updateKnowledgePointsState);
}

QRect PlayerView::clientRect() const
{
    QRect rect = contentsRect();
    // Goes by the setting and full screen only, not by whether the current page hides the bar, so
    // the rectangle does not change from page to page.
    if (m_controlBarEnabled && !m_fullScreen)
        rect.setBottom(rect.bottom() - m_controlBar->height());
    return rect;
}

void PlayerView::setControlBarVisible(bool visible)
{
    if (visible == m_controlBarEnabled)
        return;
    m_controlBarEnabled = visible;
    updateControlBarVisible();
}

void PlayerView::setFullScreen(bool fullScreen)
{
    // Takes over a state that the caller has already decided: unlike onFullScreenRequested() it
    // emits nothing and sends no report.
    m_fullScreen = fullScreen;
    m_controlBar->setFullscreen(fullScreen);
    m_hoverShown = false;
    updateControlBarVisible();
}

void PlayerView::setMode(CoursewareView::Mode mode)
{
    m_coursewareView->setMode(mode);
    m_mode = mode;
    updateControlBarVisible();
}

void PlayerView::setEvaluateVisible(bool visible)
{
    // Holds only until the next updateControlBar() with a current story, which sets the button
    // from the player's evaluated state and study time.
    m_controlBar->evaluateButton()->setVisible(visible);
    m_controlBar->update();
}

Story *PlayerView::currentStory() const
{
    return m_courseware ? m_courseware->storyAt(m_player->currentStoryIndex()) : nullptr;
}

bool PlayerView::isCoursewarePureVideo() const
{
    if (!m_courseware)
        return false;
    const int type = m_courseware->info().coursewareType;
    // These two types settle the question without a look at the content.
    if (type == kMediaLink || type == kVideoCourseware)
        return true;
    // For other types the shape decides: a single story with a single page, no elements on it, and
    // primary media.
    if (m_courseware->storyCount() != 1)
        return false;
    const Story *story = m_courseware->storyAt(0);
    const Page *page = story->pageCount() == 1 ? story->pageAt(0) : nullptr;
    if (!page || page->elementCount() != 0 || !story->hasPrimaryMedia())
        return false;
    // The media has to offer something to play: content of its own, or a resource with a URL.
    return !story->primaryMediaAt(0)->content.empty()
        || !story->primaryMediaRefResource(0).url().isEmpty();
}

bool PlayerView::isCoursewarePPTVideo() const
{
    return m_courseware && m_courseware->info().coursewareType == kSlideVideoCourseware;
}

bool PlayerView::isControlBarAllowedVisible() const
{
    if (!m_controlBarEnabled || m_fullScreen || m_mode == CoursewareView::BareMediaMode)
        return false;
    const Story *story = currentStory();
    const Page *page = story ? story->pageAt(m_player->currentPageIndex()) : nullptr;
    // Without a page, or on a page without exercises, the bar is allowed. An exercise page hides
    // it unless at least one of its elements is a slide widget.
    if (!page || !page->containExerciseWidget())
        return true;
    for (const Layer *layer : page->layers()) {
        for (const Element *element : layer->elements()) {
            if (isSlideWidget(element))
                return true;
        }
    }
    return false;
}

void PlayerView::updateControlBar()
{
    // Runs on every tick, so each button is set from the player's present state and nothing is
    // carried over from the last call.
    ControlBar *bar = m_controlBar;
    const bool pureVideo = isCoursewarePureVideo();
    bar->prevPageButton()->setEnabled(!pureVideo && m_player->canPrevPage());
    bar->nextPageButton()->setEnabled(!pureVideo && m_player->canNextPage());
    const qint64 duration = m_player->duration();
    const Story *story = currentStory();
    QPushButton *floating = bar->floatingButton();
    // Without a story every control is switched off; floating is unchecked too, so that the
    // tooltip at the end reads "Open Floating".
    if (!story) {
        bar->playButton()->setEnabled(false);
        bar->backButton()->setEnabled(false);
        bar->forwardButton()->setEnabled(false);
        bar->setTime(m_player->position(), duration);
        floating->hide();
        floating->setEnabled(false);
        floating->setChecked(false);
        bar->knowledgePointButton()->setEnabled(false);
        bar->knowledgePointButton()->hide();
        bar->evaluateButton()->hide();
        bar->downloadButton()->setEnabled(false);
    } else {
        // Time mode: the bar shows times, else page numbers.
        if (pureVideo || story->hasPrimaryMedia()) {
            // A story shorter than 1 ms cannot be played, whatever the courseware player allows.
            bar->playButton()->setEnabled(story->duration() >= 1
                                          && m_coursewarePlayer->isPlayEnabled());
            const bool seekable = m_coursewarePlayer->isSeekEnabled();
            bar->backButton()->setEnabled(seekable);
            bar->forwardButton()->setEnabled(seekable);
            bar->setTime(m_player->position(), duration);
        } else {
            bar->playButton()->setEnabled(false);
            bar->backButton()->setEnabled(false);
            bar->forwardButton()->setEnabled(false);
            bar->setCurrentPage(m_player->currentPageIndex(), m_player->pageCount());
        }
        const bool floatable = m_coursewareView->isFloatingWidgetEnabled();
        floating->setVisible(floatable);
        floating->setEnabled(floatable);
        floating->setChecked(m_coursewareView->isFloatingWidgetVisible());
        const bool points = !m_courseware->knowledgePointList().GetPoints().empty();
        bar->knowledgePointButton()->setVisible(points);
        bar->knowledgePointButton()->setEnabled(points);
        bar->downloadButton()->setEnabled(!m_player->isOffline());
        bar->evaluateButton()->setVisible(!m_player->hasEvaluated() && m_player->checkEvaluable());
    }
    // Comes last because both branches above may change the checked state that picks the text.
    floating->setToolTip(floating->isChecked() ? tr("Close Floating") : tr("Open Floating"));
}

void PlayerView::updateSlider()
{
    const qint64 duration = m_player->duration();
    // With nothing open the duration is 0, which leaves a disabled slider with an empty range.
    m_slider->setEnabled(duration > 0);
    m_slider->setMaxValue(sliderMs(duration));
    m_slider->setValue(sliderMs(m_player->position()), true);
}

void PlayerView::updateControlBarVisible()
{
    // Hovering wins over the page and full-screen rules; this is how the bar can appear in full
    // screen.
    if (m_hoverShown || isControlBarAllowedVisible()) {
        // isHidden() tells whether the bar itself was hidden. isVisible() would also be false
        // while a parent is hidden, and the bar would be shown again on each call.
        if (m_controlBar->isHidden()) {
            m_controlBar->show();
            m_slider->show();
            m_slider->raise();
        }
        updateControlBar();
        updateSlider();
    } else {
        m_controlBar->hide();
        m_slider->hide();
    }
    // The layout follows the visibility, because the stage's height depends on whether the bar
    // takes up space.
    layoutChildWidgets(size());
}

void PlayerView::layoutChildWidgets(const QSize &size)
{
    const int w = size.width();
    const int h = size.height();
    // Only a bar that is allowed by the rules takes space from the stage: at a height of 600 the
    // stage gets 550. A bar shown by hovering in full screen lies over the stage, which keeps its
    // full height.
    const bool barBelow = !m_fullScreen && isControlBarAllowedVisible();
    m_coursewareView->resize(w, barBelow ? h - kControlBarHeight : h);
    m_controlBar->setGeometry(0, h - kControlBarHeight, w, kControlBarHeight);
    const int sliderHeight = m_slider->height();
    // Lifts the slider so that a groove centred in it ends on the bar's top edge. With a height of
    // 600, a thickness of 4 and a slider height of 16 the top is 550 - 10 = 540, which puts the
    // groove at 546 to 550.
    m_slider->setGeometry(0, h - kControlBarHeight - (m_slider->barThickness() + sliderHeight) / 2,
                          w, sliderHeight);
    // The order of the raise() calls is the stacking order: slider, failure widget, loading mask,
    // and the seek prompt on top.
    if (!m_slider->isHidden())
        m_slider->raise();
    if (m_failure && !m_failure->isHidden()) {
        m_failure->setGeometry(rect());
        m_failure->raise();
    }
    if (!m_loading->isHidden())
        m_loading->raise();
    if (m_seekPrompt)
        m_seekPrompt->raise();
}

void PlayerView::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    layoutChildWidgets(size());
    // The mask gets its geometry here; layoutChildWidgets() only raises it.
    m_loading->setGeometry(contentsRect());
    if (!m_loading->isHidden())
        m_loading->raise();
    // Only the place is set; a running countdown fits the width at its next timer event.
    if (m_countdownBar)
        m_countdownBar->move(0, 0);
    layoutFloatWidgets();
}

void PlayerView::setLogo(const QString &path, const QSize &size, int position)
{
    m_coursewareView->setLogo(path, size, position);
}

void PlayerView::setWatermark(const QString &path)
{
    m_coursewareView->setWatermark(path);
}

void PlayerView::setAdaptive(bool adaptive)
{
    m_coursewareView->setAdaptive(adaptive);
}

void PlayerView::setScale(int scale)
{
    m_coursewareView->setScale(scale);
}

void PlayerView::setExtensionLayer(QWidget *layer)
{
    m_coursewareView->setExtensionLayer(layer);
}

void PlayerView::refresh()
{
    m_coursewareView->refresh();
}

void PlayerView::setCurrentStory(int index)
{
    m_coursewareView->setCurrentStory(index);
}

QPixmap PlayerView::grabPage() const
{
    return m_coursewareView->grabPage();
}

void PlayerView::updateBufferPos(qint64 position)
{
    m_slider->updateCache(sliderMs(position));
}

void PlayerView::report(const QString &key, qint64 position)
{
    emit reportRequested(key, BIData::getValueDefual(m_player->coursewareId(), position));
}

void PlayerView::onTick(qint64 time, int reason)
{
    // Reason 0 is the clock moving on; any other reason is a jump, for which the stage has to seek
    // rather than step. The stage goes first, so the bar and slider are updated after it.
    if (reason != 0)
        m_coursewareView->seek(time);
    else
        m_coursewareView->tick(time);
    updateControlBar();
    updateSlider();
}

void PlayerView::onStateChanged(int state)
{
    if (state == Timeline::Running) {
        m_coursewareView->resume();
        // A countdown has no more use once the clock runs, so its bar goes away even before its
        // time is up.
        stopCountdown();
    } else if (state == Timeline::Paused) {
        m_coursewareView->pause();
    } else {
        m_coursewareView->stop();
    }
    if (m_controlBarEnabled)
        m_controlBar->setPlaying(state == Timeline::Running);
}

void PlayerView::onStoryChanged(int index)
{
    updateControlBarVisible();
    enableSettingWidgetSpeed(index);
}

// The facade saves the learning records itself when the story leaves a page.
void PlayerView::onPageChanged()
{
    // Floating widgets belong to the page that was left, so they close before the bar is worked
    // out for the new one.
    closeAllFloatWidgets();
    updateControlBarVisible();
    updateKnowledgePointsState();
}

void PlayerView::onPlayClicked(bool checked)
{
    // Without a story there is nothing to play, whatever the clock would allow.
    if (!currentStory() || !m_coursewarePlayer->isPlayEnabled())
        return;
    // The argument is the state asked for: a click passes the button's new checked state, the
    // space key the opposite of what the player does now.
    CoursewarePlayer *player = m_coursewarePlayer;
    QPushButton *button = m_controlBar->playButton();
    if (!checked) {
        // The pause is carried out as an internal one and then marked as the user's, so
        // pauseReason() ends up as UserPause.
        player->pause(InternalPause);
        player->setPauseReason(UserPause);
        // The click has already toggled the button, so it is set again from what the player really
        // does.
        button->setChecked(player->isPlaying());
        report(BIData::kOnclickStop, player->position());
        return;
    }
    if (!player->isPlaying()) {
        if (player->canPlay()) {
            // Play at the very end starts over: at 60000 of 60000 ms the position goes to 0 first.
            if (player->position() == player->duration())
                player->setPosition(0, false);
            player->play();
            button->setChecked(player->isPlaying());
        } else {
            kivqbase::ToastLabel::showMessage(tr("Please complete the interaction first"), this,
                                              kToastMs);
            // Undoes the toggle of the click, since playback was refused.
            button->setChecked(false);
        }
    }
    // Counts the click, so it is sent even when playback was refused.
    report(BIData::kOnclickPlay, player->position());
}

void PlayerView::onSliderSeek(int value)
{
    m_coursewarePlayer->setPosition(value, false);
    // The player may not take the position as asked, so the handle goes to where the player really
    // is. The report below carries the value asked for.
    m_slider->setValue(sliderMs(m_coursewarePlayer->position()), true);
    report(BIData::kOnclickSeek, value);
}

void PlayerView::onDragStarted()
{
    // Ticks call updateSlider(), which would pull the handle away from the mouse, so the clock is
    // paused for the drag. The pause is internal, as the user did not ask for one.
    m_coursewarePlayer->pause(InternalPause);
}

void PlayerView::onDragPreview(int value)
{
    updateControlBar();
    updateSlider();
    // Has to come after updateControlBar(), which writes the player's real position into the same
    // label. The player itself does not move during the preview.
    m_controlBar->setTime(value, m_coursewarePlayer->duration());
}

void PlayerView::onDragEnded()
{
    onSliderSeek(m_slider->value());
}

void PlayerView::rewind()
{
    const qint64 position = m_coursewarePlayer->position();
    if (position <= 0)
        return;
    // Stops at the start: from 12000 ms it goes to 7000, from 3000 to 0. The report then gives the
    // position that was reached.
    m_coursewarePlayer->setPosition(qMax<qint64>(position - kStepMs, 0), false);
    report(BIData::kOnclickRewind, m_coursewarePlayer->position());
}

void PlayerView::forward()
{
    const qint64 position = m_coursewarePlayer->position();
    const qint64 duration = m_coursewarePlayer->duration();
    // Stops at the end: from 58000 of 60000 ms it goes to 60000, and at the end nothing happens.
    if (position < duration)
        m_coursewarePlayer->setPosition(qMin(position + kStepMs, duration), false);
}

void PlayerView::onFloatingClicked(bool checked)
{
    m_controlBar->floatingButton()->setToolTip(checked ? tr("Close Floating")
                                                       : tr("Open Floating"));
    m_coursewareView->setFloatingWidgetVisible(checked);
}

void PlayerView::onEvaluateClicked()
{
    // Marked as evaluated first; otherwise the next updateControlBar() would show the button
    // again.
    m_player->setEvaluated(true);
    m_controlBar->evaluateButton()->hide();
    emit evaluateRequested(0);
}

void PlayerView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
        // A key press does not toggle the button as a click does, so the wanted state is worked
        // out from the player.
        onPlayClicked(!m_coursewarePlayer->isPlaying());
        break;
    case Qt::Key_Escape:
        m_fullScreen = false;
        m_controlBar->setFullscreen(false);
        m_hoverShown = false;
        updateControlBarVisible();
        event->accept();
        break;
    case Qt::Key_Left:
        rewind();
        break;
    case Qt::Key_Right:
        forward();
        break;
    // As the page buttons' own shortcuts take them.
    case Qt::Key_Up:
        m_player->prevPage();
        break;
    case Qt::Key_Down:
        m_player->nextPage();
        break;
    default:
        // The base class ignores keys it does not handle, which lets them go on to the parent
        // widget.
        QFrame::keyPressEvent(event);
        break;
    }
}

void PlayerView::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space)
        event->accept();
    else
        QFrame::keyReleaseEvent(event);
}

void PlayerView::showLoadingMask()
{
    // Popups close first so that none stays open over a page that is about to be replaced.
    closeAllFloatWidgets();
    m_loading->start();
    m_loading->show();
    m_loading->raise();
}

void PlayerView::hideLoadingMask()
{
    m_loading->hide();
    m_loading->stop();
}

void PlayerView::onMediaStatusChanged(int status)
{
    if (isMediaWaiting(status)) {
        showLoadingMask();
        return;
    }
    // The mask goes only when media and page are both ready. This slot covers the media becoming
    // ready last, onPageLoaded() the page becoming ready last.
    const Page *page = m_coursewarePlayer->currentPage();
    if (page && page->isReady())
        hideLoadingMask();
}

void PlayerView::onPageLoaded()
{
    if (!isMediaWaiting(m_coursewarePlayer->status()))
        hideLoadingMask();
    m_coursewareView->refresh();
}

void PlayerView::onLoadFinished(int code, const QString &message)
{
    const Page *page = m_coursewarePlayer->currentPage();
    // A cancelled load too: nothing is loading any more.
    if (!page || (page->isReady() && !isMediaWaiting(m_coursewarePlayer->status()))) {
        hideLoadingMask();
    }
    if (code == kivqbase::ResultCode::Success) {
        // The stage's mode follows from the loaded content: pure and slide videos use the media
        // mode, everything else the courseware mode.
        m_coursewareView->setMode(isCoursewarePureVideo() || isCoursewarePPTVideo()
                                      ? CoursewareView::MediaMode
                                      : CoursewareView::CoursewareMode);
        // The current story's duration, as every tick gives it.
        m_slider->setMaxValue(sliderMs(m_player->duration()));
        updateControlBarVisible();
        deleteKnowledgePointWidget();
        m_coursewareView->adjustViewSize();
        hideFailureWidget();
        return;
    }
    // A cancelled load is not a failure to the user, so it offers no retry.
    if (code != kivqbase::ResultCode::Cancelled)
        showFailureWidget(message);
    updateControlBar();
    // Clears the range, so that the length of an earlier courseware does not remain on the slider.
    m_slider->setMaxValue(0);
    update();
}

void PlayerView::showFailureWidget(const QString &message)
{
    // One widget serves repeated failures; a later one only replaces its message.
    if (!m_failure) {
        m_failure = new RetryWidget(message, this);
        m_failure->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_failure, &RetryWidget::retryRequested, m_failure, [this] { onRetry(); });
    }
    m_failure->setMessage(message);
    m_failure->setGeometry(rect());
    m_failure->show();
    m_failure->raise();
}

void PlayerView::hideFailureWidget()
{
    if (!m_failure)
        return;
    // onRetry() gets here from the widget's own signal, so the widget is hidden now and deleted
    // later, when that signal has returned. Clearing the pointer makes the next failure build a
    // new one.
    m_failure->hide();
    m_failure->deleteLater();
    m_failure = nullptr;
}

// The line switch only sets the line; the one reopen is the facade's, on retryRequested.
void PlayerView::onRetry()
{
    // The line has to change before the signal, because the reopen it causes should already use
    // the new line.
    m_player->switchNextServiceLine();
    emit retryRequested();
    hideFailureWidget();
}

void PlayerView::startCountdown(qint64 length)
{
    if (!m_countdownBar) {
        m_countdownBar = new QFrame(this);
        m_countdownBar->setObjectName(QStringLiteral("countdown_bar"));
    }
    m_countdownStart = PlayerPrivate::get(m_player)->now();
    m_countdownLength = length;
    // A countdown that starts while another runs replaces it; without this the old timer would go
    // on with its id lost.
    if (m_countdownTimer)
        killTimer(m_countdownTimer);
    m_countdownTimer = startTimer(kCountdownIntervalMs, Qt::CoarseTimer);
    m_countdownBar->setFixedWidth(width());
    m_countdownBar->move(0, 0);
    m_countdownBar->raise();
    m_countdownBar->show();
}

void PlayerView::stopCountdown()
{
    if (m_countdownBar)
        m_countdownBar->hide();
    if (m_countdownTimer) {
        killTimer(m_countdownTimer);
        // An id of 0 means that no timer runs; timerEvent() and the destructor rely on it.
        m_countdownTimer = 0;
    }
}

void PlayerView::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_countdownTimer || !m_countdownTimer) {
        QFrame::timerEvent(event);
        return;
    }
    // The width comes from the time passed, not from a count of timer events, so late events do
    // not stretch the countdown.
    const qint64 elapsed = PlayerPrivate::get(m_player)->now() - m_countdownStart;
    if (elapsed < m_countdownLength) {
        const qint64 w = width();
        // Shrinks in proportion: with a width of 800 and 750 of 3000 ms gone, 800 - 750 * 800 /
        // 3000 = 600. The 64-bit width keeps the product from overflowing, and the length cannot
        // be 0 here, as the elapsed time is below it.
        m_countdownBar->setFixedWidth(int(w - elapsed * w / m_countdownLength));
    } else {
        stopCountdown();
    }
}

void PlayerView::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    // Showing the view again does not bring the countdown back.
    stopCountdown();
}

void PlayerView::onFullScreenRequested(bool fullScreen)
{
    m_fullScreen = fullScreen;
    m_hoverShown = false;
    emit fullScreenChanged(fullScreen);
    // The slots of fullScreenChanged may resize the window, so the bar is worked out a moment
    // later, from the settled size. The hover flag is cleared again because mouse moves in between
    // can set it. With this as context, the call is dropped if the view is destroyed first.
    QTimer::singleShot(kFullScreenSettleMs, this, [this] {
        m_hoverShown = false;
        updateControlBarVisible();
    });
    emit reportRequested(
        BIData::kOnclickFullScreen,
        BIData::getValueScreen(m_player->coursewareId(), fullScreen, m_player->position()));
}

void PlayerView::updateHover(const QPoint &globalPos)
{
    // The strip is 20 pixels higher than the bar, so the bar appears before the mouse reaches it
    // and stays while the mouse is on the slider's upper part. In a view 1080 high it starts at
    // 1010.
    const QRect strip(0, height() - kHoverStripHeight, width(), kHoverStripHeight);
    const bool inside = strip.contains(mapFromGlobal(globalPos));
    if (inside == m_hoverShown)
        return;
    m_hoverShown = inside;
    // Entering needs an update only if the bar is hidden; leaving always needs one, to hide it
    // again.
    if (!inside || m_controlBar->isHidden())
        updateControlBarVisible();
}

bool PlayerView::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        // Outside full screen the bar follows the page's rules alone, so mouse moves do not
        // matter.
        if (m_fullScreen)
            updateHover(static_cast<QMouseEvent *>(event)->globalPos());
        break;
    // A press, a turn of the wheel or a loss of activation anywhere in the application can close
    // the open popups.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::WindowDeactivate:
    case QEvent::ApplicationDeactivate:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
        hidePopupsOnEvent(event);
        break;
    default:
        break;
    }
    // The filter only watches; returning true would take these events away from the whole
    // application.
    return false;
}

} // namespace kivqplayer
