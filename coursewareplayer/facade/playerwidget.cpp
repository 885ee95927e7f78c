#include "playerwidget.h"

#include "pageloader.h"
#include "player.h"
#include "player_p.h"

#include "runtime/courseware.h"
#include "runtime/coursewareplayer.h"
#include "runtime/page.h"
#include "stage/coursewareview.h"

#include <QVBoxLayout>

namespace kivqplayer {

// The frame holds the page stage; the player view with its control bar, slider and panels
// comes around it later, and with it the mode, language, control bar, evaluate button and
// full-screen layout that the calls below leave unchanged until then.
class PlayerWidgetPrivate
{
public:
    CoursewareView *view = nullptr;
};

PlayerWidget::PlayerWidget(Player *player, QWidget *parent)
    : QFrame(parent)
    , d(new PlayerWidgetPrivate)
{
    PlayerPrivate *parts = PlayerPrivate::get(player);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    d->view = new CoursewareView(parts->pageLoader, &parts->link, parts->transport,
                                 parts->coursewarePlayer, parts->interpreter, this);
    d->view->setCourseware(parts->courseware);
    layout->addWidget(d->view);

    CoursewarePlayer *coursewarePlayer = parts->coursewarePlayer;
    CoursewareView *view = d->view;
    connect(coursewarePlayer, &CoursewarePlayer::currentStoryChanged, view,
            &CoursewareView::setCurrentStory);
    // A non-zero reason is a jump.
    connect(coursewarePlayer, &CoursewarePlayer::currentTimeChanged, view,
            [view](qint64 time, int reason) { reason != 0 ? view->seek(time) : view->tick(time); });
    connect(coursewarePlayer, &CoursewarePlayer::stateChanged, view, [view](int state) {
        if (state == 0)
            view->resume();
        else if (state == 1)
            view->pause();
        else
            view->stop();
    });
    connect(coursewarePlayer, &CoursewarePlayer::loadFinished, view, &CoursewareView::refresh);
    connect(view, &CoursewareView::downloadResourceRequested, parts->pageLoader,
            &PageLoader::loadElementResource);
}

PlayerWidget::~PlayerWidget()
{
    delete d;
}

QRect PlayerWidget::clientRect() const
{
    return d->view->geometry();
}

void PlayerWidget::setCoursewareLang(const QString &) { }

void PlayerWidget::setMode(int) { }

void PlayerWidget::setControlBarVisible(bool) { }

void PlayerWidget::setViewAdaptive(bool adaptive)
{
    d->view->setAdaptive(adaptive);
}

void PlayerWidget::setViewScale(int scale)
{
    d->view->setScale(scale);
}

void PlayerWidget::setWatermark(const QString &path)
{
    d->view->setWatermark(path);
}

void PlayerWidget::setExtensionLayer(QWidget *layer)
{
    d->view->setExtensionLayer(layer);
}

void PlayerWidget::setEvaluateVisible(bool) { }

QPixmap PlayerWidget::grabVideo()
{
    return d->view->grabPage();
}

void PlayerWidget::refresh()
{
    d->view->refresh();
}

void PlayerWidget::setFullScreen(bool) { }

} // namespace kivqplayer
