/*
 * Places a video player widget in the stage scene and feeds it from the element's document record.
 * Painted frames come back as a signal and are thinned out before they repaint the proxy. Starting
 * playback pauses the primary media first and then reports the event to the scene.
 */
#include "videoelementitem.h"
#include "event.h"
#include "graphicsproxywidget.h"
#include "pagegraphicsscene.h"
#include "sceneevent.h"
#include "stagehost.h"
#include "videoplayerwidget.h"

#include "runtime/courseware.h"
#include "runtime/element.h"

#include "model/elementvideo.h"

#include <QDateTime>

namespace kivqplayer {

namespace {

// Null when the document record is not a video, so each caller has its own fallback.
const kiv::ElementVideo *documentVideo(const Element *element)
{
    return dynamic_cast<const kiv::ElementVideo *>(element->coreElement);
}

} // namespace

// Passing false makes the widget report its frames instead of repainting itself, which leaves the
// pace to onFramePainted().
VideoElementItem::VideoElementItem(LayerItem *layerItem, Element *element, QGraphicsItem *parent)
    : MediaElementItem(layerItem, element, parent, new VideoPlayerWidget(false, nullptr))
    , m_lastRepaint(QDateTime::currentMSecsSinceEpoch(), kRepaintIntervalMs)
{
    connect(videoWidget(), &VideoPlayerWidget::framePainted, this,
            &VideoElementItem::onFramePainted);
}

VideoPlayerWidget *VideoElementItem::videoWidget() const
{
    // The cast holds because the constructor gives the base class a VideoPlayerWidget.
    return static_cast<VideoPlayerWidget *>(playerWidget());
}

void VideoElementItem::onFramePainted()
{
    // A skipped frame costs only a repaint: the widget already holds it, and the next repaint
    // draws the newest one.
    if (!m_lastRepaint.pass(QDateTime::currentMSecsSinceEpoch()))
        return;
    ++m_proxyRepaints;
    proxy()->update();
}

void VideoElementItem::onBeginToPlay()
{
    if (PageGraphicsScene *scene = pageScene()) {
        if (StageHost *host = scene->host())
            host->pausePrimaryMedia(StageHost::Limits::Kept);
    }
    sendSceneEvent(*this, Event::VideoBegan);
}

bool VideoElementItem::isAutoFlip() const
{
    const kiv::ElementVideo *video = documentVideo(element());
    return video && video->IsAutoFlip();
}

qint64 VideoElementItem::documentDuration() const
{
    const kiv::ElementVideo *video = documentVideo(element());
    // Here -1 stands for no known duration.
    return video ? video->duration : -1;
}

QString VideoElementItem::resourceId() const
{
    const kiv::ElementVideo *video = documentVideo(element());
    return video ? QString::fromStdString(video->resId) : QString();
}

void VideoElementItem::onMediaUrlSet()
{
    const kiv::ElementVideo *video = documentVideo(element());
    videoWidget()->setCover(
        video ? element()->resourceAbsoluteFilePath(QString::fromStdString(video->snapshot))
              : QString());
}

} // namespace kivqplayer
