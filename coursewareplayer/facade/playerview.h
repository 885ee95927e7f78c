#pragma once

#include "stage/coursewareview.h"

#include <QFrame>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

class QPropertyAnimation;

namespace kivqbase {
class FloatMessageBox;
class ImageViewer;
} // namespace kivqbase

namespace kivqplayer {

class ContextMenu;
class ControlBar;
class Courseware;
class CoursewareLoader;
class CoursewarePlayer;
class KnowledgePointWidget;
class LoadingWidget;
class Page;
class PageLoader;
class Player;
class RequestTransport;
class RetryWidget;
class ScriptInterpreter;
class SettingWidget;
class Slider;
class Story;
class TranslateWidget;

// The main frame of the player's user interface: the page stage's courseware view with the
// progress slider and the control bar below it, the loading mask, the failure widget and the
// countdown bar, and the floating panels and popups over the stage. It turns the courseware
// player's signals into ticks of the stage and into the state of the bar and the slider, and
// clicks, drags and keys into commands on the courseware player and the facade; the user's
// transport actions go out as reports. None of the objects given is owned. GUI thread only.
class PlayerView : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(PlayerView)

public:
    PlayerView(Player *player, CoursewareLoader *loader, PageLoader *pageLoader,
               CoursewarePlayer *coursewarePlayer, RequestTransport *transport,
               ScriptInterpreter *interpreter, QWidget *parent = nullptr);
    ~PlayerView() override;

    CoursewareView *coursewareView() const { return m_coursewareView; }
    ControlBar *controlBar() const { return m_controlBar; }
    Slider *slider() const { return m_slider; }
    LoadingWidget *loadingMask() const { return m_loading; }
    // Null while no failure is shown.
    RetryWidget *failureWidget() const;
    // Null before the first countdown.
    QFrame *countdownBar() const { return m_countdownBar; }
    bool isFullScreen() const { return m_fullScreen; }

    void setCourseware(Courseware *courseware);
    // The area left for page content.
    QRect clientRect() const;
    // The host's wish to have a control bar at all.
    void setControlBarVisible(bool visible);
    void setFullScreen(bool fullScreen);
    // 0 courseware, 1 media link with the bar and the slider, 2 media link without them.
    void setMode(CoursewareView::Mode mode);
    void setEvaluateVisible(bool visible);
    void updateControlBar();
    void updateControlBarVisible();
    void updateSlider();
    void stopCountdown();
    void showLoadingMask();
    void hideLoadingMask();
    void showFailureWidget(const QString &message);
    void hideFailureWidget();
    bool isCoursewarePureVideo() const;
    bool isCoursewarePPTVideo() const;
    // Not while the host switched the bar off, in mode 2 or in full screen, nor on a page with
    // a web widget unless one of them is marked as a slide.
    bool isControlBarAllowedVisible() const;
    void layoutChildWidgets(const QSize &size);

    void setLogo(const QString &path, const QSize &size, int position);
    void setWatermark(const QString &path);
    void setAdaptive(bool adaptive);
    void setScale(int scale);
    void setExtensionLayer(QWidget *layer);
    void refresh();
    void setCurrentStory(int index);
    QPixmap grabPage() const;
    void updateBufferPos(qint64 position);

    // The floating panels and popups.
    void toggleSettingWidget();
    void layoutSettingWidget();
    void setCoursewareLang(const QString &lang);
    void showKnowledgePointWidget();
    void layoutKnowledgePointWidget();
    void initKnowledgePointsState();
    void updateKnowledgePointsState();
    void onGotoKnowledgePointPos(qint64 position);
    void onSeekProhibited(qint64 position, int reason);
    void onViewImage(const QString &url);
    void onSelectionChanged(const QString &text, const QRect &start, const QRect &end,
                            const QRect &lineRect);
    QRect selectionRect(const QRect &start, const QRect &end, const QRect &lineRect) const;
    QPoint bestTranslatePos(const QRect &selection) const;
    // The view holds the menu through a guarded pointer; a replaced one is deleted.
    void setContextMenu(ContextMenu *menu);
    void closeAllFloatWidgets();
    void onCoursewareAboutToBeReset();
    // The end of a load, once the player has settled it.
    void onLoadFinished(int code, const QString &message);

    // Never consumes an event.
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void reportRequested(const QString &event_id, const QString &event_json);
    void scaleChanged(int scale);
    void retryRequested();
    void downloadResourceRequested(kivqplayer::Page *page, int element_id, const QString &res_id);
    void pageViewResized(int x, int y, int w, int h);
    void fullScreenChanged(bool full_screen);
    void evaluateRequested(int type = 0);
    void downloadRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    Story *currentStory() const;
    void report(const QString &key, qint64 position);

    void onTick(qint64 time, int reason);
    void onStateChanged(int state);
    void onStoryChanged(int index);
    void onPageChanged();
    void onMediaStatusChanged(int status);
    void onPageLoaded();
    void onPlayClicked(bool checked);
    void onSliderSeek(int value);
    void onDragStarted();
    void onDragPreview(int value);
    void onDragEnded();
    void rewind();
    void forward();
    void onFloatingClicked(bool checked);
    void onEvaluateClicked();
    void onRetry();
    void onFullScreenRequested(bool fullScreen);
    void startCountdown(qint64 length);
    // In full screen the bar shows while the pointer is in the bottom strip.
    void updateHover(const QPoint &globalPos);

    // The floating panels' and popups' share of the view's steps.
    void enableSettingWidgetSpeed(int storyIndex);
    void deleteKnowledgePointWidget();
    void layoutFloatWidgets();
    void hidePopupsOnEvent(QEvent *event);

    Player *m_player;
    RequestTransport *m_transport;
    CoursewarePlayer *m_coursewarePlayer;
    CoursewareLoader *m_loader;
    QPointer<Courseware> m_courseware;
    CoursewareView *m_coursewareView;
    ControlBar *m_controlBar;
    bool m_controlBarEnabled = true;
    CoursewareView::Mode m_mode = CoursewareView::CoursewareMode;
    LoadingWidget *m_loading;
    Slider *m_slider;
    QPointer<RetryWidget> m_failure;

    QFrame *m_countdownBar = nullptr;
    qint64 m_countdownStart = 0;
    qint64 m_countdownLength = 0;
    int m_countdownTimer = 0;

    bool m_fullScreen = false;
    bool m_hoverShown = false;

    QPointer<SettingWidget> m_settingWidget;
    qint64 m_pendingSeekPosition = 0;
    QPointer<KnowledgePointWidget> m_knowledgePointWidget;
    QPointer<QPropertyAnimation> m_knowledgePointAnimation;
    QPointer<kivqbase::FloatMessageBox> m_seekPrompt;
    QPointer<kivqbase::ImageViewer> m_imageViewer;
    QPointer<ContextMenu> m_contextMenu;
    QPointer<TranslateWidget> m_translateWidget;
};

} // namespace kivqplayer
