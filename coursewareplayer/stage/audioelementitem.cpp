/*
 * Puts a small audio player on the stage inside a proxy widget and paints the picture behind it.
 * What the document says about the audio is read by casting the element's core element; when that
 * is no audio, the accessors fall back to mode 0, no auto flip, a duration of -1 and an empty
 * resource id. The mode is read at construction and settles the player's form, its margins and the
 * way paint() draws the background.
 */
#include "audioelementitem.h"
#include "audioplayerwidget.h"
#include "event.h"
#include "graphicsproxywidget.h"
#include "pagegraphicsscene.h"
#include "sceneevent.h"
#include "stagehost.h"

#include "runtime/element.h"

#include "model/elementaudio.h"

#include <QPainter>

namespace kivqplayer {

namespace {

const kiv::ElementAudio *documentAudio(const Element *element)
{
    return dynamic_cast<const kiv::ElementAudio *>(element->coreElement);
}

int audioMode(const Element *element)
{
    const kiv::ElementAudio *audio = documentAudio(element);
    return audio ? audio->GetModeType() : 0;
}

} // namespace

// Mode 1 selects the compact player. The base takes the player ready made, so the mode comes from
// the parameter here: m_mode is not set until the base is constructed.
AudioElementItem::AudioElementItem(LayerItem *layerItem, Element *element, QGraphicsItem *parent)
    : MediaElementItem(layerItem, element, parent,
                       new AudioPlayerWidget(audioMode(element) == 1, nullptr))
    , m_background(QStringLiteral(":/kivqplayer/style/images/widget/audio_bg.png"))
    , m_mode(audioMode(element))
{
    // Qt does not call paint() on an item that has this flag, so it must be off for the background
    // to appear.
    setFlag(ItemHasNoContents, false);
    playerWidget()->setContentsMargins(playerMargins(m_mode, element->rect().width()));
    GraphicsProxyWidget *holder = proxy();
    holder->setWindowFrameMargins(0, 0, 0, 0);
    holder->setMaximumSize(400, 60);
    holder->setPreferredSize(214, 36);
    holder->setFlag(ItemClipsToShape);
    setFlag(ItemClipsToShape, false);
    setFlag(ItemClipsChildrenToShape, false);
}

QMargins AudioElementItem::playerMargins(int mode, int elementWidth)
{
    if (mode == 1)
        return QMargins(0, 0, 0, 0);
    // An element 220 wide still gets the narrow margins 4, 0, 12, 0; one 221 wide gets 8, 5, 24,
    // 5.
    return elementWidth <= 220 ? QMargins(4, 0, 12, 0) : QMargins(8, 5, 24, 5);
}

AudioPlayerWidget *AudioElementItem::audioWidget() const
{
    return static_cast<AudioPlayerWidget *>(playerWidget());
}

void AudioElementItem::onBeginToPlay()
{
    // The host is told to pause before AudioBegan goes out. Without a scene or a host the pause is
    // skipped, but the event is still sent.
    if (PageGraphicsScene *scene = pageScene()) {
        if (StageHost *host = scene->host())
            host->pause();
    }
    sendSceneEvent(*this, Event::AudioBegan);
}

bool AudioElementItem::isAutoFlip() const
{
    const kiv::ElementAudio *audio = documentAudio(element());
    return audio && audio->IsAutoFlip();
}

qint64 AudioElementItem::documentDuration() const
{
    const kiv::ElementAudio *audio = documentAudio(element());
    return audio ? audio->duration : -1;
}

QString AudioElementItem::resourceId() const
{
    const kiv::ElementAudio *audio = documentAudio(element());
    return audio ? QString::fromStdString(audio->resId) : QString();
}

void AudioElementItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area = originRect();
    if (m_mode == 1) {
        // Each half is stretched from a 30 by 60 strip of the picture. The right half starts one
        // unit early so that no seam shows: with a width of 100 the left covers 0 to 50 and the
        // right 49 to 99.
        const double half = area.width() / 2;
        painter->drawPixmap(QRectF(area.x(), area.y(), half, area.height()), m_background,
                            QRectF(0, 0, 30, 60));
        painter->drawPixmap(QRectF(area.x() + half - 1, area.y(), half, area.height()),
                            m_background, QRectF(375, 0, 30, 60));
        return;
    }
    if (m_background.isNull())
        return;
    painter->drawPixmap(qRound(area.x()), qRound(area.y()),
                        m_background.scaled(qRound(area.width()), qRound(area.height()),
                                            Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

} // namespace kivqplayer
