/*
 * Drives one embedded player widget for an element and turns its signals into scene events.
 * Geometry and address come from the element in onUpdateFromElement(), and onResourceReady()
 * changes the address alone when a file arrives. Transport calls go straight to the player, and
 * hiding the item stops it.
 */
#include "mediaelementitem.h"
#include "event.h"
#include "graphicsproxywidget.h"
#include "sceneevent.h"
#include "smallplayerwidget.h"

#include "runtime/element.h"

namespace kivqplayer {

MediaElementItem::MediaElementItem(LayerItem *layerItem, Element *element, QGraphicsItem *parent,
                                   SmallPlayerWidget *playerWidget)
    : ElementItem(layerItem, element, parent)
    , m_proxy(new GraphicsProxyWidget(this))
    , m_playerWidget(playerWidget)
{
    // A minimum size on the widget or the proxy would keep the player from shrinking to a small
    // element rectangle.
    m_playerWidget->setMinimumSize(0, 0);
    m_proxy->setMinimumSize(0, 0);
    m_proxy->setContentsMargins(0, 0, 0, 0);
    m_proxy->setWidget(m_playerWidget);
    if (element->clickable || element->hoverSensitive)
        m_playerWidget->setCursor(Qt::PointingHandCursor);
    else if (parent && parent->type() == ElementItem::Type)
        m_playerWidget->setCursor(parent->cursor());
    connect(m_playerWidget, &SmallPlayerWidget::beginToPlay, this,
            &MediaElementItem::onBeginToPlay);
    connect(m_playerWidget, &SmallPlayerWidget::stateChanged, this, [this](int state) {
        // Other states send nothing. State 2 at the end of the medium is left out as well, since
        // playFinished reports the end.
        if (state == 0)
            sendSceneEvent(*this, Event::MediaPlaying);
        else if (state == 2 && !m_playerWidget->atEnd())
            sendSceneEvent(*this, Event::MediaStopped);
    });
    connect(m_playerWidget, &SmallPlayerWidget::playFinished, this, [this] {
        sendSceneEvent(*this, Event::MediaEnded);
        if (isAutoFlip())
            sendSceneEvent(*this, Event::ContinueStory);
    });
}

MediaElementItem::~MediaElementItem()
{
    // The ElementItem base is destroyed before the QObject base, so the connections would still
    // stand while the player is being deleted, and a late signal would run on a half-destroyed
    // item.
    disconnect(m_playerWidget, nullptr, this, nullptr);
    m_playerWidget->stop();
}

void MediaElementItem::onMediaUrlSet() { }

bool MediaElementItem::isPlaying() const
{
    return m_playerWidget->isPlaying();
}

void MediaElementItem::play()
{
    m_playerWidget->play();
}

void MediaElementItem::pause()
{
    m_playerWidget->pause();
}

void MediaElementItem::stop()
{
    m_playerWidget->stop();
}

QString MediaElementItem::mediaAddress() const
{
    return element()->resourceAbsoluteAddress(resourceId());
}

void MediaElementItem::onUpdateFromElement()
{
    m_proxy->setGeometry(originRect());
    m_playerWidget->setMediaUrl(mediaAddress(), documentDuration(), 0);
    onMediaUrlSet();
}

void MediaElementItem::onResourceReady()
{
    const QString address = mediaAddress();
    if (address != m_playerWidget->mediaUrl()) {
        // Read before the new address is set, as that may end the playing; the position goes
        // along, so a medium at 5000 goes on from 5000.
        const bool playing = m_playerWidget->isPlaying();
        m_playerWidget->setMediaUrl(address, documentDuration(), m_playerWidget->playPosition());
        if (playing)
            m_playerWidget->play();
    }
    onMediaUrlSet();
}

QVariant MediaElementItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // The change is reported after the fact, so isVisible() is the new state. Qt reports it to
    // children too: hiding a layer or a group also stops the player.
    if (change == ItemVisibleHasChanged && !isVisible())
        m_playerWidget->stop();
    return ElementItem::itemChange(change, value);
}

} // namespace kivqplayer
