// The player view's floating panels and popups: the settings and knowledge-point panels, the
// seek prompt, the image viewer, the context menu and the dictionary popup, and what opens,
// places and closes them. Each is reached through a guarded pointer, so one deleted behind
// the view's back is simply absent.
#include "playerview.h"

#include "bidata.h"
#include "contextmenu.h"
#include "controlbar.h"
#include "floatmessagebox.h"
#include "imageviewer.h"
#include "knowledgepointwidget.h"
#include "player.h"
#include "playersettings.h"
#include "progressslider.h"
#include "retrywidget.h"
#include "settingwidget.h"
#include "toastlabel.h"
#include "translatewidget.h"

#include "model/knowledgepointlist.h"
#include "runtime/courseware.h"
#include "runtime/coursewareplayer.h"
#include "runtime/story.h"

#include <QImage>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QWheelEvent>

namespace kivqplayer {

namespace {

constexpr int kToastMs = 2000;
// The size that placement reckons with. bestTranslatePos works from this box and not from the
// widget's own size, so a change to the popup's size has to be made here as well.
constexpr QSize kTranslateBox(286, 216);
// Selections narrower than this are widened for the placement above them.
constexpr int kNarrowSelection = 96;
constexpr int kOutsideLeft = 4;
// The menu's top left corner lies this far left of the selection's middle and above its top edge.
constexpr QPoint kMenuOffset(43, 34);
constexpr int kMenuTopMargin = 2;

// A knowledge point lies open unless a limit applies (a prohibit position inside the story)
// and the point is at or after it.
bool isKnowledgePointOpen(qint64 position, qint64 limit, qint64 duration)
{
    // With a duration of 100000 and a limit of 60000, a point at 59999 is open and one at 60000 is
    // not. A limit of 0, or one at or past the duration, opens every point.
    return !(limit > 0 && limit < duration) || position < limit;
}

// Takes wheel and mouse events only: anything that is not a wheel event is cast to a mouse event
// unchecked.
QPoint eventGlobalPos(QEvent *event)
{
    if (event->type() == QEvent::Wheel)
        return static_cast<QWheelEvent *>(event)->globalPosition().toPoint();
    return static_cast<QMouseEvent *>(event)->globalPos();
}

} // namespace

// The panel is made on first use and afterwards only shown and hidden. Its own hideRequested
// signal comes back here, so it acts as a hide because the panel is visible at that moment.
void PlayerView::toggleSettingWidget()
{
    if (m_settingWidget) {
        if (m_settingWidget->isHidden()) {
            m_settingWidget->show();
            m_settingWidget->raise();
        } else {
            m_settingWidget->hide();
        }
        return;
    }
    m_settingWidget = new SettingWidget(m_player, this);
    connect(m_settingWidget, &SettingWidget::hideRequested, this, &PlayerView::toggleSettingWidget);
    // The size has to be settled before layoutSettingWidget, which centres the panel by its
    // current width and height.
    m_settingWidget->adjustSize();
    layoutSettingWidget();
    // This is the state kept when there is no current story; otherwise the story's primary media
    // decides below. enableSettingWidgetSpeed differs in that a missing story disables the speed
    // choice.
    m_settingWidget->setSpeedEnabled(true);
    m_settingWidget->show();
    m_settingWidget->raise();
    if (const Story *story = currentStory())
        m_settingWidget->setSpeedEnabled(story->hasPrimaryMedia());
}

void PlayerView::layoutSettingWidget()
{
    if (!m_settingWidget)
        return;
    // Centres in whole pixels: a view 801 wide and a panel 301 wide give 400 - 150 = 250, which
    // leaves 250 on either side.
    m_settingWidget->move((width() - 1) / 2 - m_settingWidget->width() / 2,
                          (height() - 1) / 2 - m_settingWidget->height() / 2);
}

void PlayerView::enableSettingWidgetSpeed(int storyIndex)
{
    if (!m_settingWidget)
        return;
    const Story *story = m_courseware ? m_courseware->storyAt(storyIndex) : nullptr;
    m_settingWidget->setSpeedEnabled(story && story->hasPrimaryMedia());
}

// The argument is ignored and the player's settings are asked instead, so they must already hold
// the new language when this is called.
void PlayerView::setCoursewareLang(const QString &)
{
    if (m_settingWidget)
        m_settingWidget->setTranslationVisible(m_player->settings()->isCoursewareLangValid());
}

// Works as a toggle: a hidden or new panel slides in from the left, and a visible one slides out
// and is hidden when the slide ends. Both ways are reported with the playing position.
void PlayerView::showKnowledgePointWidget()
{
    const QRect contents = contentsRect();
    const QPoint hidden(KnowledgePointWidget::kSlideOffset - contents.width(), 0);
    const bool created = !m_knowledgePointWidget;
    if (created) {
        m_knowledgePointWidget = new KnowledgePointWidget(this);
        connect(m_knowledgePointWidget, &KnowledgePointWidget::gotoKnowledgePointPos, this,
                &PlayerView::onGotoKnowledgePointPos);
        m_knowledgePointWidget->adjustSize();
        layoutKnowledgePointWidget();
        // Items are added only when a panel is made. Later changes of the limit go through
        // updateKnowledgePointsState, which alters the existing items.
        initKnowledgePointsState();
    }
    if (!m_knowledgePointAnimation) {
        m_knowledgePointAnimation
            = new QPropertyAnimation(m_knowledgePointWidget, "pos", m_knowledgePointWidget);
        m_knowledgePointAnimation->setDuration(KnowledgePointWidget::kSlideMs);
    }
    QPropertyAnimation *slide = m_knowledgePointAnimation;
    KnowledgePointWidget *panel = m_knowledgePointWidget;
    if (created || panel->isHidden()) {
        // An earlier slide-out leaves its finished signal connected to hide. Without this
        // disconnect the panel would vanish as soon as it had slid in.
        disconnect(slide, &QPropertyAnimation::finished, panel, &QWidget::hide);
        slide->setStartValue(hidden);
        slide->setEndValue(contents.topLeft());
        // Started before the panel is shown, so that it first appears at the hidden position and
        // not already in place.
        slide->start();
        panel->show();
        panel->raise();
        report(BIData::kOnClickKnowledgePointShow, m_coursewarePlayer->position());
        return;
    }
    // The unique connection keeps repeated slide-outs from stacking up further calls of hide.
    connect(slide, &QPropertyAnimation::finished, panel, &QWidget::hide, Qt::UniqueConnection);
    slide->setStartValue(panel->pos());
    slide->setEndValue(hidden);
    slide->start();
    report(BIData::kOnClickKnowledgePointHide, m_coursewarePlayer->position());
}

void PlayerView::layoutKnowledgePointWidget()
{
    if (!m_knowledgePointWidget)
        return;
    QRect area = contentsRect();
    // The strip of the control bar stays free, whether or not the bar is visible at the moment.
    area.setBottom(area.bottom() - m_controlBar->height());
    m_knowledgePointWidget->setGeometry(area);
}

void PlayerView::initKnowledgePointsState()
{
    if (!m_knowledgePointWidget || !m_courseware)
        return;
    const qint64 limit = m_coursewarePlayer->currentProhibitPosition();
    const qint64 duration = m_player->duration();
    for (const kiv::KnowledgePoint &point : m_courseware->knowledgePointList().GetPoints()) {
        m_knowledgePointWidget->addItem({ point.position, QString::fromStdString(point.name) },
                                        isKnowledgePointOpen(point.position, limit, duration));
    }
}

void PlayerView::updateKnowledgePointsState()
{
    if (!m_knowledgePointWidget || !m_courseware)
        return;
    const qint64 limit = m_coursewarePlayer->currentProhibitPosition();
    const qint64 duration = m_player->duration();
    for (const kiv::KnowledgePoint &point : m_courseware->knowledgePointList().GetPoints()) {
        // Items are found by position, so a point's position serves as its key in the panel.
        m_knowledgePointWidget->updateItem(point.position,
                                           isKnowledgePointOpen(point.position, limit, duration));
    }
}

void PlayerView::onGotoKnowledgePointPos(qint64 position)
{
    // Both ends are excluded: a point at 0 or at the very end of the courseware causes no seek.
    if (position > 0 && position < m_coursewarePlayer->duration())
        m_coursewarePlayer->setPosition(position, false);
}

void PlayerView::deleteKnowledgePointWidget()
{
    if (!m_knowledgePointWidget)
        return;
    // Later, as the panel may be in one of its own signals.
    m_knowledgePointWidget->hide();
    m_knowledgePointWidget->deleteLater();
    // deleteLater leaves the guarded pointer set until the event loop runs, so it is cleared by
    // hand. The next showKnowledgePointWidget then builds a new panel and fills it from the
    // current courseware.
    m_knowledgePointWidget = nullptr;
}

// Only reason 0 offers the choice to go on. Any other reason shows a short message and drops the
// position.
void PlayerView::onSeekProhibited(qint64 position, int reason)
{
    if (reason != 0) {
        kivqbase::ToastLabel::showMessage(tr("Please complete the interaction first"), this,
                                          kToastMs);
        return;
    }
    // The prompt is made once and its handler reads this member, not a captured value. If a seek
    // to 30000 is followed by one to 90000 while the prompt is open, "Go now" leads to 90000.
    m_pendingSeekPosition = position;
    if (!m_seekPrompt) {
        m_seekPrompt = new kivqbase::FloatMessageBox(this);
        m_seekPrompt->setText(tr("Please complete the interaction first?"));
        m_seekPrompt->setButtonTexts(tr("Later on"), tr("Go now"));
        // The flag is true for "Later on". Playback then resumes only from an InternalPause; a
        // pause for another reason is left as it is.
        connect(m_seekPrompt, &kivqbase::FloatMessageBox::clicked, this, [this](bool later) {
            if (!later)
                m_coursewarePlayer->setPosition(m_pendingSeekPosition, false);
            else if (m_coursewarePlayer->pauseReason() == InternalPause)
                m_coursewarePlayer->resume();
        });
    }
    m_seekPrompt->setGeometry(contentsRect());
    m_seekPrompt->show();
    m_seekPrompt->raise();
}

void PlayerView::onViewImage(const QString &url)
{
    if (!m_imageViewer) {
        m_imageViewer = new kivqbase::ImageViewer(this);
        // Closing the viewer deletes it and so clears the guarded pointer, and the next image gets
        // a new viewer.
        m_imageViewer->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_imageViewer->setGeometry(contentsRect());
    // QImage reads a file or resource path, and does so in this thread. A path it cannot read
    // gives a null image, and the viewer opens all the same.
    m_imageViewer->loadImage(QImage(url), QString());
    m_imageViewer->show();
    m_imageViewer->raise();
}

// The rectangles are in global coordinates. An empty text means the selection is gone and hides
// both popups; otherwise the menu is placed if one is set, and the dictionary popup only if the
// settings allow it.
void PlayerView::onSelectionChanged(const QString &text, const QRect &start, const QRect &end,
                                    const QRect &lineRect)
{
    if (text.isEmpty()) {
        if (m_translateWidget)
            m_translateWidget->hide();
        if (m_contextMenu)
            m_contextMenu->hide();
        return;
    }
    const QRect selection = selectionRect(start, end, lineRect);
    if (m_contextMenu) {
        // A selection from x 100 to 199 with its top at 50 puts the menu at global 100 + 50 - 43 =
        // 107 and 50 - 34 = 16, which is then mapped into the view.
        QPoint at = mapFromGlobal(QPoint(
            selection.left() + (selection.right() - selection.left() + 1) / 2 - kMenuOffset.x(),
            selection.top() - kMenuOffset.y()));
        // Near the top edge the menu is held inside the view, even if it then covers part of the
        // selection.
        at.setY(qMax(at.y(), contentsRect().top() + kMenuTopMargin));
        m_contextMenu->text = text;
        m_contextMenu->move(at);
        m_contextMenu->show();
        m_contextMenu->raise();
    }
    const PlayerSettings *settings = m_player->settings();
    if (!settings->isTranslationOpened() || !settings->isCoursewareLangValid())
        return;
    if (!m_translateWidget) {
        m_translateWidget = new TranslateWidget(m_player, m_transport, this);
        m_translateWidget->hide();
    }
    m_translateWidget->move(mapFromGlobal(bestTranslatePos(selection)));
    m_translateWidget->raise();
    m_translateWidget->translate(text);
}

QRect PlayerView::selectionRect(const QRect &start, const QRect &end, const QRect &lineRect) const
{
    // The middle of the start rectangle tells lines apart: with a top of 100 and a bottom of 119
    // it is 109, so an end at 104 still counts as the same line and one at 125 as a later line.
    const int middle = (start.top() + start.bottom()) / 2;
    // A selection that goes on below covers the rest of its first line.
    if (end.top() > middle)
        return QRect(QPoint(start.left(), lineRect.top()),
                     QPoint(lineRect.right(), start.bottom()));
    return QRect(QPoint(start.left(), end.top()), QPoint(end.right(), start.bottom()));
}

// Works in global coordinates. The box goes below the selection if its height fits above the
// slider, otherwise it ends level with the selection's bottom. In both cases the right side is
// tried first, then the left.
QPoint PlayerView::bestTranslatePos(const QRect &selection) const
{
    const QRect contents = contentsRect();
    QRect area(mapToGlobal(contents.topLeft()), contents.size());
    area.setBottom(m_slider->mapToGlobal(QPoint(0, 0)).y());
    // With the area starting at 0, a left edge of 400 gives 114. A left edge of 200 would give
    // -86, so the box is put at -4 instead.
    const auto leftOf = [&area](int left) {
        const int x = left - kTranslateBox.width();
        return x < area.left() ? area.left() - kOutsideLeft : x;
    };

    const QRect below(QPoint(selection.right(), selection.bottom()), kTranslateBox);
    // With the selection's bottom at 500 the box would reach 715. If the slider starts at 700, the
    // box moves up and its top becomes 500 - 216 = 284.
    if (below.bottom() > area.bottom()) {
        int left = selection.left();
        int right = selection.right();
        const int width = right - left + 1;
        if (width < kNarrowSelection) {
            // A selection 40 wide gets 28 more on each side, which makes 96.
            const int pad = (kNarrowSelection - width) / 2;
            left -= pad;
            right += pad;
        }
        const int top = selection.bottom() - kTranslateBox.height();
        const QRect above(QPoint(right, top), kTranslateBox);
        return QPoint(area.contains(above) ? right : leftOf(left), top);
    }
    return area.contains(below) ? below.topLeft()
                                : QPoint(leftOf(selection.left()), selection.bottom());
}

// Passing the present menu again changes nothing, so it is not deleted while still in use; null
// just removes it. The menu is moved in this view's coordinates, so it has to be a child of the
// view.
void PlayerView::setContextMenu(ContextMenu *menu)
{
    if (menu == m_contextMenu)
        return;
    if (m_contextMenu)
        m_contextMenu->deleteLater();
    m_contextMenu = menu;
}

void PlayerView::closeAllFloatWidgets()
{
    hideFailureWidget();
    if (m_seekPrompt)
        m_seekPrompt->hide();
    if (m_contextMenu)
        m_contextMenu->hide();
    if (m_translateWidget)
        m_translateWidget->hide();
    if (m_imageViewer) {
        m_imageViewer->close();
        // close() only schedules the deletion, so the pointer is still valid here, and the viewer
        // goes even if it refuses to close.
        m_imageViewer->deleteLater();
        // Forgotten now, so that an image asked for before the deletion gets a viewer of its
        // own.
        m_imageViewer = nullptr;
    }
}

void PlayerView::onCoursewareAboutToBeReset()
{
    if (m_settingWidget)
        m_settingWidget->hide();
    // The panel's items come from the courseware being reset, so it is discarded, while the
    // settings panel is merely hidden and used again.
    deleteKnowledgePointWidget();
}

// Hidden panels are laid out too, so they have the right place when next shown. The menu and the
// dictionary popup are not moved, as their place depends on a selection.
void PlayerView::layoutFloatWidgets()
{
    if (m_seekPrompt)
        m_seekPrompt->setGeometry(contentsRect());
    if (m_imageViewer) {
        m_imageViewer->setGeometry(contentsRect());
        if (!m_imageViewer->isHidden())
            m_imageViewer->raise();
    }
    layoutSettingWidget();
    layoutKnowledgePointWidget();
}

void PlayerView::hidePopupsOnEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel: {
        // The event may belong to another widget, so its global position is mapped into this view,
        // the system in which the popups' geometry is given.
        const QPoint at = mapFromGlobal(eventGlobalPos(event));
        for (QWidget *popup : { static_cast<QWidget *>(m_contextMenu.data()),
                                static_cast<QWidget *>(m_translateWidget.data()) }) {
            if (popup && popup->isVisible() && !popup->geometry().contains(at))
                popup->hide();
        }
        break;
    }
    // Every other event type closes both popups wherever the pointer is, so the caller must pass
    // on only events that are meant to do so.
    default:
        if (m_contextMenu)
            m_contextMenu->hide();
        if (m_translateWidget)
            m_translateWidget->hide();
        break;
    }
}

} // namespace kivqplayer
