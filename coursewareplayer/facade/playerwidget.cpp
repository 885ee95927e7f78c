#include "playerwidget.h"

#include "player.h"

#include <QVBoxLayout>

namespace kivqplayer {

// The stage and the controls the widget frames; the player view fills it.
class PlayerWidgetPrivate
{
public:
    Player *player = nullptr;
};

PlayerWidget::PlayerWidget(Player *player, QWidget *parent)
    : QFrame(parent)
    , d(new PlayerWidgetPrivate)
{
    d->player = player;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

PlayerWidget::~PlayerWidget()
{
    delete d;
}

QRect PlayerWidget::clientRect() const
{
    return contentsRect();
}

void PlayerWidget::setCoursewareLang(const QString &) { }

void PlayerWidget::setMode(int) { }

void PlayerWidget::setControlBarVisible(bool) { }

void PlayerWidget::setViewAdaptive(bool) { }

void PlayerWidget::setViewScale(int) { }

void PlayerWidget::setWatermark(const QString &) { }

void PlayerWidget::setExtensionLayer(QWidget *) { }

void PlayerWidget::setEvaluateVisible(bool) { }

QPixmap PlayerWidget::grabVideo()
{
    return grab();
}

void PlayerWidget::refresh()
{
    update();
}

void PlayerWidget::setFullScreen(bool) { }

} // namespace kivqplayer
