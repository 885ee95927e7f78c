/*
 * Shows the page scene at a given scale, reports where the page's content lies in the view, and
 * gives the keyboard to a web widget on which the mouse is released.
 */
#include "pagegraphicsview.h"
#include "elementitem.h"
#include "pagegraphicsscene.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>

namespace kivqplayer {

PageGraphicsView::PageGraphicsView(PageGraphicsScene *scene, QWidget *parent)
    : QGraphicsView(scene, parent)
    , m_scene(scene)
{
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                   | QPainter::SmoothPixmapTransform);
}

void PageGraphicsView::setScale(double scale)
{
    // Set rather than multiplied: 2.0 after 1.5 gives 2.0, not 3.0.
    setTransform(QTransform::fromScale(scale, scale));
    if (m_scene)
        m_scene->setScale(scale);
}

QRect PageGraphicsView::pageContentRect() const
{
    const QRectF content = m_scene ? m_scene->contentBoundingRect() : QRectF();
    if (content.width() > 0 && content.height() > 0)
        return QRect(mapFromScene(content.topLeft()), mapFromScene(content.bottomRight()));
    return contentsRect();
}

void PageGraphicsView::mouseReleaseEvent(QMouseEvent *event)
{
    QGraphicsView::mouseReleaseEvent(event);
    ElementItem *item = PageGraphicsScene::ancestorElementItem(itemAt(event->pos()));
    if (!item || item->elementType() != QLatin1String("widget") || !m_scene)
        return;
    // An item in an inactive scene does not get the keyboard focus, so the scene is activated
    // before the item asks for it.
    if (!m_scene->isActive()) {
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(m_scene, &activate);
    }
    item->setFocusAndActivate();
    // Set on view and viewport alike, after the focus change; PageView::setPage() takes both back
    // when the page is cleared.
    setAttribute(Qt::WA_InputMethodEnabled, true);
    viewport()->setAttribute(Qt::WA_InputMethodEnabled, true);
}

} // namespace kivqplayer
