#pragma once

#include "mediaelementitem.h"

#include <QPixmap>

namespace kivqplayer {

class AudioPlayerWidget;

// An audio element: the small audio player over the element's background picture. Starting
// it pauses the whole courseware as the user's pause.
class AudioElementItem : public MediaElementItem
{
    Q_OBJECT
    Q_DISABLE_COPY(AudioElementItem)

public:
    static constexpr const char *kType = "audio";

    AudioElementItem(LayerItem *layerItem, Element *element, QGraphicsItem *parent);

    AudioPlayerWidget *audioWidget() const;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // The player's margins (left, top, right, bottom) for an audio mode and element width.
    static QMargins playerMargins(int mode, int elementWidth);

protected:
    void onBeginToPlay() override;
    bool isAutoFlip() const override;
    qint64 documentDuration() const override;
    QString resourceId() const override;

private:
    QPixmap m_background;
    int m_mode;
};

} // namespace kivqplayer
