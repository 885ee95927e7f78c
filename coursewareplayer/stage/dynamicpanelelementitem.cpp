/*
 * Draws a dynamic panel's background, border and buttons, and shows the page of its current
 * sub-panel through a nested page item. An update from the element and a panel change both end in
 * showCurrentPanel, which finds the runtime page, resets it, hands it to the nested item, puts its
 * elements in their begin state and lays it out. The viewport rectangle clips the nested item, and
 * the scroll bars work by moving that item inside it. The nested item is made when a page is first
 * shown and kept for later ones.
 */
#include "dynamicpanelelementitem.h"
#include "closebuttonitem.h"
#include "graphicsproxywidget.h"
#include "layeritem.h"
#include "movehandleritem.h"
#include "pagegraphicsitem.h"
#include "pagegraphicsscene.h"

#include "runtime/courseware.h"
#include "runtime/dynamicpanelelement.h"
#include "runtime/effectlist.h"
#include "runtime/layer.h"
#include "runtime/page.h"

#include "model/effect.h"
#include "model/elementdynamicpanel.h"
#include "model/page.h"
#include "model/paneldata.h"

#include "textutility.h"
#include "utility.h"

#include <QBrush>
#include <QGraphicsRectItem>
#include <QGraphicsSceneWheelEvent>
#include <QPainter>
#include <QPen>
#include <QScrollBar>

namespace kivqplayer {

namespace {

const char kBarStyle[] = "QScrollBar::handle{background:#dfdfdf;}";

const kiv::ElementDynamicPanel *documentPanel(const Element *element)
{
    return dynamic_cast<const kiv::ElementDynamicPanel *>(element->coreElement);
}

// A picture of the resource tree at half its size, read once per process.
QPixmap halvedPicture(const QString &path)
{
    QPixmap picture(path);
    if (picture.isNull())
        return picture;
    // Integer division: a picture 25 pixels wide becomes 12 wide.
    return picture.scaled(picture.width() / 2, picture.height() / 2, Qt::KeepAspectRatio,
                          Qt::SmoothTransformation);
}

const QPixmap &closePicture()
{
    // Loaded on the first call rather than at program start, because a QPixmap needs the GUI
    // application to exist.
    static const QPixmap picture
        = halvedPicture(QStringLiteral(":/kivqplayer/style/images/player/dp/close.png"));
    return picture;
}

const QPixmap &movePicture()
{
    static const QPixmap picture
        = halvedPicture(QStringLiteral(":/kivqplayer/style/images/player/dp/move.png"));
    return picture;
}

GraphicsProxyWidget *embedBar(QScrollBar *bar, QGraphicsItem *parent)
{
    bar->setStyleSheet(QString::fromLatin1(kBarStyle));
    bar->setContextMenuPolicy(Qt::NoContextMenu);
    auto *proxy = new GraphicsProxyWidget(parent);
    proxy->setWidget(bar);
    proxy->setZValue(DynamicPanelElementItem::kBarZ);
    // Stays hidden until layOut finds a page larger than the panel.
    proxy->hide();
    return proxy;
}

bool isText(const Element *element)
{
    return element->type() == QLatin1String("text");
}

} // namespace

// The proxies are built from the bars, which works because the class declares the bars first:
// members are initialised in the order of declaration, not of this list.
DynamicPanelElementItem::DynamicPanelElementItem(LayerItem *layerItem, Element *element,
                                                 QGraphicsItem *parent)
    : ElementItem(layerItem, element, parent)
    , m_horizontalBar(new QScrollBar(Qt::Horizontal))
    , m_verticalBar(new QScrollBar(Qt::Vertical))
    , m_horizontalProxy(embedBar(m_horizontalBar, this))
    , m_verticalProxy(embedBar(m_verticalBar, this))
    , m_viewport(new QGraphicsRectItem(this))
{
    // Qt calls paint() only for items without this flag, and the background is drawn there.
    setFlag(ItemHasNoContents, false);
    m_horizontalBar->setObjectName(QStringLiteral("dp_horz_sb"));
    m_verticalBar->setObjectName(QStringLiteral("dp_vert_sb"));
    // The move handle hangs half outside the panel's corner, so the panel itself must not clip;
    // the viewport does that for the page.
    setFlag(ItemClipsChildrenToShape, false);
    setFlag(ItemClipsToShape, false);
    m_viewport->setFlag(ItemClipsChildrenToShape);
    m_viewport->setFlag(ItemClipsToShape);
    m_viewport->setZValue(0);
    // Without a pen the viewport's shape, and so its clip, is exactly its rectangle; a pen would
    // widen it.
    m_viewport->setPen(Qt::NoPen);
    m_viewport->setBrush(Qt::NoBrush);
    // Scrolling right moves the page left: at value 30 the page item stands 30 to the left of the
    // viewport's edge. The bars exist before the page item, hence the null test.
    QObject::connect(
        m_horizontalBar, &QScrollBar::valueChanged, m_horizontalBar,
        [this](int value) {
            if (m_pageItem)
                m_pageItem->setPos(m_viewport->rect().left() - value, m_pageItem->y());
        },
        Qt::DirectConnection);
    QObject::connect(
        m_verticalBar, &QScrollBar::valueChanged, m_verticalBar,
        [this](int value) {
            if (m_pageItem)
                m_pageItem->setPos(m_pageItem->x(), m_viewport->rect().top() - value);
        },
        Qt::DirectConnection);
}

DynamicPanelElementItem::~DynamicPanelElementItem()
{
    if (!m_pageItem)
        return;
    PageGraphicsItem *nested = m_pageItem;
    // Cleared first, so that a bar's handler or nestedPageItem() called during the teardown finds
    // no nested item.
    m_pageItem = nullptr;
    nested->hide();
    // Releases the page while the nested item is still connected to the scene, so that
    // elementItemsRemoved can still reach its listeners.
    nested->setPage(nullptr);
    nested->setParentItem(nullptr);
    delete nested;
}

void DynamicPanelElementItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (const kiv::ElementDynamicPanel *panel = documentPanel(element()))
        painter->fillRect(originRect(),
                          QColor(QString::fromStdString(panel->GetBackgroundColor())));
}

void DynamicPanelElementItem::wheelEvent(QGraphicsSceneWheelEvent *event)
{
    // With no vertical bar on show there is nothing to scroll, and the base class decides what
    // becomes of the event.
    if (!m_verticalProxy->isVisible()) {
        ElementItem::wheelEvent(event);
        return;
    }
    // A usual wheel notch of 120 moves the bar by 8, and turning up lowers the value. The bar
    // clamps at its ends, but the event is accepted there too, so what lies beneath does not start
    // to scroll.
    m_verticalBar->setValue(m_verticalBar->value() - event->delta() / 15);
    event->accept();
}

void DynamicPanelElementItem::pause()
{
    if (m_pageItem)
        m_pageItem->pause();
}

void DynamicPanelElementItem::stop()
{
    if (m_pageItem)
        m_pageItem->stop();
}

void DynamicPanelElementItem::onResourceReady()
{
    ElementItem::onResourceReady();
    if (m_pageItem)
        m_pageItem->refresh();
}

void DynamicPanelElementItem::onElementChanged(int code)
{
    if (code == Element::PanelChange)
        showCurrentPanel();
    else
        ElementItem::onElementChanged(code);
}

void DynamicPanelElementItem::updateCursor()
{
    ElementItem::updateCursor();
    if (m_pageItem)
        m_pageItem->updateCursor();
}

// May run many times: the null tests keep the close button, the handle and the border from being
// made twice.
void DynamicPanelElementItem::onUpdateFromElement()
{
    const QRectF area = originRect();
    const double x = area.x(), y = area.y(), w = area.width();
    m_viewport->setRect(area);
    const kiv::ElementDynamicPanel *panel = documentPanel(element());
    if (panel && panel->IsClosable() && !m_closeButton) {
        m_closeButton = new CloseButtonItem(closePicture(), this);
        m_closeButton->setZValue(kButtonZ);
        m_closeButton->setCursor(Qt::PointingHandCursor);
        // Leaves 12 units free at the top and the right: in a panel 400 wide at x 0, a picture 24
        // wide is placed at 364.
        m_closeButton->setPos(x + w - (m_closeButton->pixmap().width() + 12), y + 12);
    }
    if (panel && panel->IsMovable() && !m_moveHandle) {
        m_moveHandle = new MoveHandlerItem(movePicture(), this);
        m_moveHandle->setZValue(kButtonZ);
        m_moveHandle->setCursor(Qt::PointingHandCursor);
        // Centres the handle on the panel's top-left corner.
        m_moveHandle->setPos(x - m_moveHandle->pixmap().width() / 2,
                             y - m_moveHandle->pixmap().height() / 2);
    }
    const QColor borderColor(panel ? QString::fromStdString(panel->GetBorderColor()) : QString());
    if (panel && !m_border && panel->GetBorderLineType() != -1 && panel->GetBorderThickness() > 0
        && borderColor.alpha() > 0) {
        m_border = new QGraphicsRectItem(area, this);
        m_border->setFlag(ItemIsSelectable, false);
        m_border->setBrush(Qt::NoBrush);
        // Among the panel's children the viewport is at 0, the bars at 11, the border at 15 and
        // the buttons at 20, so the border covers the page and the bars but never a button.
        m_border->setZValue(kBorderZ);
        m_border->setPen(QPen(QBrush(borderColor), panel->GetBorderThickness(),
                              kivqbase::utility::toQtPenStyle(panel->GetBorderLineType()),
                              Qt::SquareCap, Qt::BevelJoin));
    }
    // Any update therefore also takes the sub-page back to its begin state.
    showCurrentPanel();
}

// Goes from the runtime element's current panel name to the document's panel data, and from the id
// of the page there to the runtime page of the same courseware.
Page *DynamicPanelElementItem::currentPanelPage() const
{
    const kiv::ElementDynamicPanel *panel = documentPanel(element());
    const auto *runtime = dynamic_cast<const DynamicPanelElement *>(element());
    const Page *own = element()->page();
    if (!panel || !runtime || !own || !own->courseware())
        return nullptr;
    const kiv::PanelData *data = panel->GetPanel(runtime->currentPanel().toUtf8().toStdString());
    if (!data || !data->page)
        return nullptr;
    return own->courseware()->pageById(data->page->id);
}

void DynamicPanelElementItem::createPageItem()
{
    // A child of the viewport, not of the panel, so that the viewport clips it; kPageZ orders it
    // among the viewport's children only.
    m_pageItem = new PageGraphicsItem(&layerItem()->factory(), layerItem()->host(), m_viewport);
    m_pageItem->setPos(0, 0);
    m_pageItem->setZValue(kPageZ);
    PageGraphicsScene *owner = pageScene();
    if (!owner)
        return;
    // Passed on under the same names, so that whoever listens to the scene hears the nested page
    // as well.
    QObject::connect(m_pageItem, &PageGraphicsItem::choiceItemClicked, owner,
                     &PageGraphicsScene::choiceItemClicked);
    QObject::connect(m_pageItem, &PageGraphicsItem::downloadResourceRequested, owner,
                     &PageGraphicsScene::downloadResourceRequested);
    QObject::connect(m_pageItem, &PageGraphicsItem::viewImageRequested, owner,
                     &PageGraphicsScene::viewImageRequested);
    QObject::connect(m_pageItem, &PageGraphicsItem::nextPageRequested, owner,
                     &PageGraphicsScene::nextPageRequested);
    QObject::connect(m_pageItem, &PageGraphicsItem::prevPageRequested, owner,
                     &PageGraphicsScene::prevPageRequested);
    QObject::connect(m_pageItem, &PageGraphicsItem::replayRequested, owner,
                     &PageGraphicsScene::replayRequested);
    QObject::connect(m_pageItem, &PageGraphicsItem::selectionChanged, owner,
                     &PageGraphicsScene::selectionChanged);
    QObject::connect(m_pageItem, &PageGraphicsItem::elementItemsRemoved, owner,
                     &PageGraphicsScene::elementItemsRemoved);
    // The one connection that changes its meaning: a recording about to start in the nested page
    // stops the whole owning scene.
    QObject::connect(m_pageItem, &PageGraphicsItem::aboutToRecord, owner, &PageGraphicsScene::stop);
}

void DynamicPanelElementItem::showCurrentPanel()
{
    Page *page = currentPanelPage();
    // The nested item is emptied and hidden but kept, ready for the next panel that has a page.
    if (!page) {
        m_horizontalProxy->hide();
        m_verticalProxy->hide();
        if (m_pageItem) {
            m_pageItem->hide();
            m_pageItem->setPage(nullptr);
        }
        return;
    }
    page->discard();
    if (!m_pageItem)
        createPageItem();
    m_pageItem->setPage(page);
    // Between setPage and show, so that elements waiting for a triggered entrance are hidden
    // before the page appears.
    initPanel();
    m_pageItem->show();
    layOut(*page);
}

void DynamicPanelElementItem::layOut(const Page &page)
{
    const QRectF area = originRect();
    const double x = area.x(), y = area.y(), W = area.width(), H = area.height();
    const int w = int(W), h = int(H);
    const int cw = page.contentWidth(), ch = page.contentHeight();
    // The whole page fits. The viewport is set back to the full area, because a larger page shown
    // before may have shrunk it.
    if (cw <= w && ch <= h) {
        m_viewport->setRect(area);
        m_pageItem->setPos(x, y);
        m_horizontalProxy->hide();
        m_verticalProxy->hide();
        return;
    }
    const int vw = m_verticalBar->width();
    const int hh = m_horizontalBar->height();
    bool horizontal = cw > W;
    const bool vertical = ch > H;
    if (vertical && !horizontal)
        horizontal = cw > w + 6 - vw;
    // A bar takes its own thickness and 3 units on either side. In a panel of 400 by 300 with bars
    // 12 thick and a page of 1000 by 800, the viewport is 382 by 282, the ranges end at 618 and
    // 518, and the horizontal bar lies at y 285.
    const int vpw = vertical ? w - 6 - vw : w;
    const int vph = horizontal ? h - 6 - hh : h;
    if (horizontal) {
        m_horizontalBar->setRange(0, cw - vpw);
        m_horizontalBar->setPageStep(vpw);
        m_horizontalProxy->setGeometry(QRectF(x, y + H - 3 - hh, vpw, hh));
    }
    if (vertical) {
        m_verticalBar->setRange(0, ch - vph);
        m_verticalBar->setPageStep(vph);
        m_verticalProxy->setGeometry(QRectF(x + W - 3 - vw, y, vw, vph));
    }
    m_viewport->setRect(x, y, vpw, vph);
    // Done after the ranges are set: setRange may clamp a value and fire its handler while the
    // viewport still has its old rectangle, and this puts the page right again.
    m_pageItem->setPos(x - m_horizontalBar->value(), y - m_verticalBar->value());
    m_horizontalProxy->setVisible(horizontal);
    m_verticalProxy->setVisible(vertical);
}

// Also called by the effect manager when a triggered entrance brings the panel in, so that its
// content starts afresh each time.
void DynamicPanelElementItem::initPanel()
{
    Page *page = m_pageItem ? m_pageItem->page() : nullptr;
    if (!page)
        return;
    QList<Element *> shown, hidden;
    QHash<Element *, QList<Effect>> fills;
    for (Layer *layer : page->layers()) {
        for (Element *element : layer->elements()) {
            shown.append(element);
            const EffectList effects(element);
            QList<Effect> textFills;
            for (const Effect &effect : effects) {
                // Timeline effects of the sub-page play no part in this first pass.
                if (effect.purpose() != kiv::Effect::Triggered)
                    continue;
                // An entrance of part of a text must not hide the whole element; its letters are
                // hidden further down.
                if (effect.type() == kiv::Effect::Enter
                    && effect.effectValue() != kiv::Effect::Unset
                    && !(isText(element)
                         && kivqbase::text_utility::isPartTextEnterEffect(*effect.value())))
                    hidden.append(element);
                if (isText(element) && effect.effectValue() == kiv::Effect::TextFill)
                    textFills.append(effect);
            }
            if (!textFills.isEmpty())
                fills.insert(element, textFills);
        }
    }
    // Everything is shown first and the waiting elements are hidden after it; the other way round
    // they would reappear.
    if (!shown.isEmpty())
        m_pageItem->setElementItemsVisible(shown, true);
    if (!hidden.isEmpty())
        m_pageItem->setElementItemsVisible(hidden, false);
    if (!fills.isEmpty())
        m_pageItem->setPartTextFill(fills, false);
    QHash<Element *, QList<Effect>> partTexts;
    // Unlike the loop over the layers above, this one also reaches text inside groups.
    for (Element *element : page->elementsWithGroupChildren()) {
        if (!isText(element))
            continue;
        QList<Effect> entrances;
        for (const Effect &effect : EffectList(element)) {
            if (kivqbase::text_utility::isPartTextEnterEffect(*effect.value()))
                entrances.append(effect);
        }
        if (!entrances.isEmpty())
            partTexts.insert(element, entrances);
    }
    if (!partTexts.isEmpty())
        m_pageItem->hidePartText(partTexts);
}

void DynamicPanelElementItem::closeByUser()
{
    pause();
    // State 1 makes the effect manager hide the panel at the begin state and on a seek, and leave
    // out its timeline effects. The item itself is not hidden here.
    if (auto *runtime = dynamic_cast<DynamicPanelElement *>(element()))
        runtime->panelVisibilityState = 1;
    if (Page *page = currentPanelPage())
        page->discard();
}

} // namespace kivqplayer
