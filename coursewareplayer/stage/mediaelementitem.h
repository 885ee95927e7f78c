#pragma once

#include "elementitem.h"

#include <QObject>

namespace kivqplayer {

class GraphicsProxyWidget;
class SmallPlayerWidget;

// What the audio and video element items share: a small player embedded through a proxy,
// its transport, its media events on the scene (24 playing, 25 stopped before the end, 26
// ended, then 13 when the page turns by itself), and a medium that keeps playing from where it
// was when its file arrives with a new address.
class MediaElementItem : public QObject, public ElementItem
{
    Q_OBJECT
    Q_DISABLE_COPY(MediaElementItem)

public:
    ~MediaElementItem() override;

    SmallPlayerWidget *playerWidget() const { return m_playerWidget; }
    GraphicsProxyWidget *proxy() const { return m_proxy; }

    bool isPlaying() const override;
    void play() override;
    void pause() override;
    void stop() override;
    void onResourceReady() override;
    void onUpdateFromElement() override;

protected:
    // Takes the widget, which the proxy made as a child of this item owns.
    MediaElementItem(LayerItem *layerItem, Element *element, QGraphicsItem *parent,
                     SmallPlayerWidget *playerWidget);

    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

    // The kind's pause of the courseware and its begin event.
    virtual void onBeginToPlay() = 0;
    virtual bool isAutoFlip() const = 0;
    // The document's duration; -1 when it gives none.
    virtual qint64 documentDuration() const = 0;
    virtual QString resourceId() const = 0;
    // After the url was set; the video sets its cover.
    virtual void onMediaUrlSet();

private:
    QString mediaAddress() const;

    GraphicsProxyWidget *m_proxy;
    SmallPlayerWidget *m_playerWidget;
};

} // namespace kivqplayer
