#pragma once

#include "event.h"
#include "stagehost.h"
#include "videoframe.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QScriptValue>
#include <QSize>

class QLabel;

namespace kiv {
class EngineMediaPlayer;
class MediaVideoSurface;
struct Operand;
class Trigger;
} // namespace kiv

namespace kivqplayer {

class AbstractPageLoader;
class DragDropController;
class EffectComponentManager;
class ElementItem;
class ElementItemFactoryManager;
class Layer;
class OutputWidget;
class Page;
class PageGraphicsScene;
class PageGraphicsView;
class RequestTransport;
class SafeWatermarkWidget;
class ScriptInterpreter;
class TriggerComponentManager;
class VideoWidget;

// The page stage: shows one runtime page at a time with its scene, drives items, effects and
// triggers in that order on every tick, shows the story's primary video and the floating box,
// and lays the watermark row over the page. Trigger actions and exercises call back into it.
// GUI thread only.
class PageView : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(PageView)

public:
    // None is owned; the loader is only listened to, the transport and the factory manager go
    // to the scene.
    PageView(AbstractPageLoader *loader, StageHost *host, RequestTransport *transport,
             ScriptInterpreter *interpreter, ElementItemFactoryManager *factoryManager,
             QFrame *parent = nullptr);
    ~PageView() override;

    Page *page() const { return m_page; }
    qint64 pageTime() const { return m_pageTime; }
    PageGraphicsScene *scene() const { return m_scene; }
    PageGraphicsView *graphicsView() const { return m_view; }
    VideoWidget *videoWidget() const { return m_videoWidget; }
    OutputWidget *outputWidget() const { return m_outputWidget; }
    kiv::MediaVideoSurface *videoSurface() const { return m_videoSurface; }
    EffectComponentManager *effectManager() const { return m_effectManager; }
    TriggerComponentManager *triggerManager() const { return m_triggerManager; }
    DragDropController *dragDropController() const { return m_dragDropController; }
    const QList<QLabel *> &watermarkLabels() const { return m_watermarkLabels; }
    bool isSwapped() const { return m_swapped; }
    int controllerNodeIndex() const { return m_controllerNodeIndex; }

    void setPage(Page *page);
    void tick(qint64 pageTime);
    void seek(qint64 pageTime);
    void pause();
    void resume();
    void stop();
    void refresh();
    void saveRecords();

    void setScale(double scale);
    void setAdaptive(bool adaptive);
    void setWatermark(const QString &path);
    void setCopyrightWatermark(const QString &url);
    // A full-size layer over the stage; not owned; null is ignored.
    void setExtensionLayer(QWidget *layer);
    // The learner's name over the stage in the styles the host asks for; hidden without a name
    // or without a style.
    void showSafeWatermark();
    // Nothing before the first showSafeWatermark.
    void setSafeWatermarkVisible(bool visible);
    SafeWatermarkWidget *safeWatermarkWidget() const { return m_safeWatermarkWidget; }

    bool isFloatingWidgetEnabled() const;
    bool isFloatingWidgetVisible() const;
    void setFloatingWidgetVisible(bool visible);
    void setControlInfo(int nodeIndex, bool visible, bool swap);
    void setPrimaryVideoFrame(const kiv::VideoFrame &frame);

    void performEffect(int pageId, int elementId, int effectId);
    void restoreEffect(int pageId, int elementId, int effectId);
    void gotoEndEffect(int pageId, int elementId, int effectId);
    void interruptElementTextEffect(int pageId, int elementId);
    void playMediaElement(int pageId, int elementId);
    void pauseMediaElement(int pageId, int elementId);
    bool isMediaPlaying(int pageId, int elementId) const;
    void playMediaResource(const QString &resourceId);
    void playMedia(const QString &pathOrUrl);
    void stopMedia();
    void playPrimaryMedia(StageHost::Limits limits);
    void pausePrimaryMedia(StageHost::Limits limits);
    bool isPlayingPrimaryMedia() const;
    QScriptValue setElementProperty(int elementId, const QString &property,
                                    const kiv::Operand &operand);
    QScriptValue setVariableValue(int variableId, const kiv::Operand &operand);
    void changeElementState(int elementId, const QString &state);
    void setLayerVisible(int layerId, bool visible, bool exclusive);
    void setAllLayersVisible(bool visible);
    // With passLimits, past the page's limits.
    void gotoStory(int storyId, int pageId, bool passLimits);
    void nextPage(bool passLimits);
    void restudy();
    void restudyPages(const QList<int> &pageIds);
    double maxElementItemZValue(Layer *layer) const;
    ElementItem *elementItemById(int elementId) const;
    void executeMatchedCases(const kiv::Trigger &trigger);

signals:
    void eventTriggered(kivqplayer::Event e);
    void selectionChanged(QString text, QRect start, QRect end, QRect line_rect);
    void downloadResourceRequested(kivqplayer::Page *page, int element_id, QString res_id);
    void viewImageRequested(QString url);
    void resized(QSize new_size);
    void gotoStoryRequested(int story_id, int page_id);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void init();
    void recordLeftPage(Page *page);
    void onEventTriggered(const Event &event);
    void onDiscarded();
    void onElementResourceDownloaded(int pageId, int elementId);
    void onSceneSelectionChanged(const QString &text, const QRectF &start, const QRectF &end,
                                 const QRectF &line);
    void onMediaStatusChanged(int status);
    void onOutputWidgetMoved(const QPoint &position);
    void calcFloatingPositionAndSize();
    void layoutViewAndVideoWidget();
    void switchViewAndVideoWidget(bool swap);
    void applyFloatingVisibility();
    void layoutWatermarks();
    QRect stageRect() const;

    StageHost *m_host;
    kiv::EngineMediaPlayer *m_mediaPlayer = nullptr;
    ScriptInterpreter *m_interpreter;
    kiv::MediaVideoSurface *m_videoSurface;
    PageGraphicsScene *m_scene;
    PageGraphicsView *m_view;
    VideoWidget *m_videoWidget;
    bool m_userPlacedFloating = false;
    OutputWidget *m_outputWidget;
    QList<QLabel *> m_watermarkLabels;
    double m_scale = 1.0;
    kiv::VideoFrame m_primaryFrame;
    bool m_controlSwapped = false;
    bool m_controlVisible = false;
    bool m_swapped = false;
    double m_floatingXRatio = -1.0;
    double m_floatingYRatio = -1.0;
    QSize m_floatingSize { -1, -1 };
    TriggerComponentManager *m_triggerManager;
    EffectComponentManager *m_effectManager;
    QPointer<QWidget> m_extensionLayer;
    SafeWatermarkWidget *m_safeWatermarkWidget = nullptr;
    // What the last showSafeWatermark decided; a new page follows it.
    bool m_safeWatermarkWanted = false;
    DragDropController *m_dragDropController;
    Page *m_page = nullptr;
    qint64 m_pageTime = -1;
    int m_controllerNodeIndex = -1;
    bool m_floatingAllowed = true;
};

} // namespace kivqplayer
