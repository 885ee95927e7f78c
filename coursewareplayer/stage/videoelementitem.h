#pragma once

#include "mediaelementitem.h"
#include "repaintthrottle.h"

namespace kivqplayer {

class VideoPlayerWidget;

// A video element: the small video player with its cover. Starting it pauses the courseware
// for the player's own reasons, and its painted frames repaint the proxy at most once per
// 30 ms.
class VideoElementItem : public MediaElementItem
{
    Q_OBJECT
    Q_DISABLE_COPY(VideoElementItem)

public:
    static constexpr const char *kType = "video";
    static constexpr qint64 kRepaintIntervalMs = 30;

    VideoElementItem(LayerItem *layerItem, Element *element, QGraphicsItem *parent);

    VideoPlayerWidget *videoWidget() const;
    int proxyRepaints() const { return m_proxyRepaints; }

protected:
    void onBeginToPlay() override;
    bool isAutoFlip() const override;
    qint64 documentDuration() const override;
    QString resourceId() const override;
    void onMediaUrlSet() override;

private:
    void onFramePainted();

    RepaintThrottle m_lastRepaint;
    int m_proxyRepaints = 0;
};

} // namespace kivqplayer
