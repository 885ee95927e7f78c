/*
 * Puts a PlayerView built from the player's internal parts into a frame without margins, then acts
 * as a thin pass-through. Calls from the host go inward to the view, while signals of the view and
 * its context menu are passed outward as the widget's own. The constructor does all the wiring and
 * also stores the view in the player's parts, so both sides work with the same one.
 */
#include "playerwidget.h"

#include "contextmenu.h"
#include "pageloader.h"
#include "player.h"
#include "player_p.h"
#include "playerview.h"

#include "runtime/courseware.h"
#include "runtime/coursewareplayer.h"
#include "runtime/page.h"

#include <QVBoxLayout>

namespace kivqplayer {

class PlayerWidgetPrivate
{
public:
    PlayerView *view = nullptr;
};

PlayerWidget::PlayerWidget(Player *player, QWidget *parent)
    : QFrame(parent)
    , d(new PlayerWidgetPrivate)
{
    PlayerPrivate *parts = PlayerPrivate::get(player);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PlayerView *view
        = new PlayerView(player, parts->loader, parts->pageLoader, parts->coursewarePlayer,
                         parts->transport, parts->interpreter, this);
    d->view = view;
    parts->view = view;
    // Done once by hand, because the connections below bring only changes made after this point.
    view->setCourseware(parts->courseware);
    layout->addWidget(view);
    auto *menu = new ContextMenu(view);
    // A child widget hidden explicitly stays hidden when its parent is shown.
    menu->hide();
    view->setContextMenu(menu);

    // The courseware player and the page loader must exist by now, since connect() makes no
    // connection with a null end.
    CoursewarePlayer *coursewarePlayer = parts->coursewarePlayer;
    connect(coursewarePlayer, &CoursewarePlayer::currentStoryChanged, view,
            &PlayerView::setCurrentStory);
    connect(coursewarePlayer, &CoursewarePlayer::bufferChanged, view, &PlayerView::updateBufferPos);
    connect(view, &PlayerView::downloadResourceRequested, parts->pageLoader,
            &PageLoader::loadElementResource);
    // With the player as context object, the lambda is dropped when the player is destroyed.
    connect(view, &PlayerView::retryRequested, player, [parts] { parts->retry(); });
    connect(view, &PlayerView::fullScreenChanged, this, &PlayerWidget::fullScreenChanged);
    connect(view, &PlayerView::evaluateRequested, this, &PlayerWidget::evaluateRequested);
    connect(view, &PlayerView::reportRequested, this, &PlayerWidget::reportRequested);
    connect(view, &PlayerView::downloadRequested, this, &PlayerWidget::downloadRequested);
    connect(menu, &ContextMenu::addNoteRequested, this, &PlayerWidget::addNoteRequested);
}

PlayerWidget::~PlayerWidget()
{
    // The view is a child widget, so QWidget's destructor deletes it after this.
    delete d;
}

QRect PlayerWidget::clientRect() const
{
    return d->view->clientRect();
}

void PlayerWidget::setCoursewareLang(const QString &lang)
{
    d->view->setCoursewareLang(lang);
}

void PlayerWidget::setMode(int mode)
{
    // No range check is made, so mode must be a CoursewareView::Mode value.
    d->view->setMode(CoursewareView::Mode(mode));
}

void PlayerWidget::setControlBarVisible(bool visible)
{
    d->view->setControlBarVisible(visible);
}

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

void PlayerWidget::setEvaluateVisible(bool visible)
{
    d->view->setEvaluateVisible(visible);
}

QPixmap PlayerWidget::grabVideo()
{
    return d->view->grabPage();
}

void PlayerWidget::refresh()
{
    d->view->refresh();
}

void PlayerWidget::setFullScreen(bool fullScreen)
{
    d->view->setFullScreen(fullScreen);
}

} // namespace kivqplayer
