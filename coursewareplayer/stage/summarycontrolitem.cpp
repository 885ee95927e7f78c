/*
 * Passes the learner's state to the summary element at construction, picks one of two document
 * groups by it, and builds a runtime element and an item for each visible child of that group. The
 * runtime elements belong to this item, so its destructor takes down their items first and then
 * frees them.
 */
#include "summarycontrolitem.h"
#include "layeritem.h"
#include "stagehost.h"

#include "runtime/courseware.h"
#include "runtime/layer.h"
#include "runtime/page.h"
#include "runtime/summarycontrolelement.h"

#include "model/elementgroup.h"
#include "model/elementsummarycontrol.h"

namespace kivqplayer {

SummaryControlItem::SummaryControlItem(LayerItem *layerItem, Element *element,
                                       QGraphicsItem *parent)
    : ElementItem(layerItem, element, parent)
{
    // Without a host the learner counts as not learned.
    const bool learned = layerItem->host() && layerItem->host()->isLearned();
    const Page *page = element->page();
    const bool allDone
        = page && page->courseware() && page->courseware()->haveAllExerciseWidgetsDone();
    if (auto *summary = dynamic_cast<SummaryControlElement *>(element))
        summary->dispose(learned, allDone);
    const auto *core = dynamic_cast<const kiv::ElementSummaryControl *>(element->coreElement);
    const kiv::ElementGroup *group = !core ? nullptr
        : learned                          ? core->GetLearnedGroup()
                                           : core->GetUnlearnedGroup();
    if (!group)
        return;
    for (int i = 0; i < group->GetChildCount(); ++i) {
        kiv::Element *child = group->GetChildAt(i);
        if (!child->visible)
            continue;
        Element *made = Layer::createElement(child, nullptr, element->layer());
        // Entered in the list that the destructor frees from.
        m_createdElements.append(made);
        layerItem->addElementItem(made, this);
    }
}

SummaryControlItem::~SummaryControlItem()
{
    // The items go before the elements they show.
    for (Element *made : qAsConst(m_createdElements))
        layerItem()->removeElementItem(made);
    // Element items still parented here after the removal are deleted now, while their elements
    // exist. The loop runs over a copy, since deleting a child changes childItems().
    const QList<QGraphicsItem *> rest = childItems();
    for (QGraphicsItem *child : rest) {
        if (child->type() == ElementItem::Type)
            delete child;
    }
    qDeleteAll(m_createdElements);
}

} // namespace kivqplayer
