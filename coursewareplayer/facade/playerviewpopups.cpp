// The player view's floating panels and popups: the settings and knowledge-point panels, the
// seek prompt, the image viewer, the context menu and the dictionary popup, and what opens,
// places and closes them.
#include "playerview.h"

#include "contextmenu.h"
#include "floatmessagebox.h"
#include "imageviewer.h"
#include "retrywidget.h"

namespace kivqplayer {

void PlayerView::toggleSettingWidget() { }

void PlayerView::layoutSettingWidget() { }

void PlayerView::setCoursewareLang(const QString &) { }

void PlayerView::showKnowledgePointWidget() { }

void PlayerView::layoutKnowledgePointWidget() { }

void PlayerView::initKnowledgePointsState() { }

void PlayerView::updateKnowledgePointsState() { }

void PlayerView::onGotoKnowledgePointPos(qint64) { }

void PlayerView::onSeekProhibited(qint64, int) { }

void PlayerView::onViewImage(const QString &) { }

void PlayerView::onSelectionChanged(const QString &, const QRect &, const QRect &, const QRect &) {
}

QRect PlayerView::selectionRect(const QRect &, const QRect &, const QRect &) const
{
    return QRect();
}

QPoint PlayerView::bestTranslatePos(const QRect &) const
{
    return QPoint();
}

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
    if (m_imageViewer) {
        m_imageViewer->close();
        m_imageViewer->deleteLater();
    }
}

void PlayerView::onCoursewareAboutToBeReset() { }

void PlayerView::enableSettingWidgetSpeed(int) { }

void PlayerView::deleteKnowledgePointWidget() { }

void PlayerView::layoutFloatWidgets() { }

void PlayerView::hidePopupsOnEvent(QEvent *) { }

} // namespace kivqplayer
