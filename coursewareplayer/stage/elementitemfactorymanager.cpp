#include "elementitemfactorymanager.h"
#include "audioelementitem.h"
#include "checkboxelementitem.h"
#include "dynamicpanelelementitem.h"
#include "elementitemfactory.h"
#include "groupelementitem.h"
#include "imageelementitem.h"
#include "inputtextelementitem.h"
#include "radiobuttonelementitem.h"
#include "shapeelementitem.h"
#include "summarycontrolitem.h"
#include "tableelementitem.h"
#include "textelementitem.h"
#include "videoelementitem.h"
#include "whiteboardcontaineritem.h"

#include "runtime/element.h"

#include <QtGlobal>

namespace kivqplayer {

namespace {

using Makers = std::vector<ElementItemFactoryManager::FactoryMaker>;
Q_GLOBAL_STATIC(Makers, registeredMakers)

template<typename Item>
ElementItem *make(LayerItem *layerItem, Element *element, QGraphicsItem *parent)
{
    return new Item(layerItem, element, parent);
}

} // namespace

ElementItemFactoryManager::ElementItemFactoryManager()
{
    // The item class of every kind of the document model but those whose items are built above
    // the stage (the web widget and the speaking item, registered by the exercises at library
    // initialisation); a new kind adds its row. Null: the stage shows nothing of the kind.
    m_rows = {
        { QStringLiteral("arc"), { &make<ShapeElementItem> } },
        { QStringLiteral("arrow"), { &make<ShapeElementItem> } },
        { QStringLiteral("audio"), { &make<AudioElementItem> } },
        { QStringLiteral("bidirectionalArrow"), { &make<ShapeElementItem> } },
        { QStringLiteral("blankFilling"), { nullptr } },
        { QStringLiteral("bracket"), { &make<ShapeElementItem> } },
        { QStringLiteral("checkBox"), { &make<CheckBoxElementItem> } },
        { QStringLiteral("choiceQuestion"), { nullptr } },
        { QStringLiteral("circle"), { &make<ShapeElementItem> } },
        { QStringLiteral("circleHint"), { &make<ShapeElementItem> } },
        { QStringLiteral("dynamicPanel"), { &make<DynamicPanelElementItem> } },
        { QStringLiteral("group"), { &make<GroupElementItem> } },
        { QStringLiteral("image"), { &make<ImageElementItem> } },
        { QStringLiteral("inputText"), { &make<InputTextElementItem> } },
        { QStringLiteral("line"), { &make<ShapeElementItem> } },
        { QStringLiteral("lineSegment"), { &make<ShapeElementItem> } },
        { QStringLiteral("oneArrowArc"), { &make<ShapeElementItem> } },
        { QStringLiteral("oneArrowLine"), { &make<ShapeElementItem> } },
        { QStringLiteral("oneSegmentLine"), { &make<ShapeElementItem> } },
        { QStringLiteral("radioButton"), { &make<RadioButtonElementItem> } },
        { QStringLiteral("rect"), { &make<ShapeElementItem> } },
        { QStringLiteral("rectHint"), { &make<ShapeElementItem> } },
        { QStringLiteral("roundRect"), { &make<ShapeElementItem> } },
        { QStringLiteral("roundRectHint"), { &make<ShapeElementItem> } },
        { QStringLiteral("star"), { &make<ShapeElementItem> } },
        { QStringLiteral("summaryControl"), { &make<SummaryControlItem> } },
        { QStringLiteral("table"), { &make<TableElementItem> } },
        { QStringLiteral("text"), { &make<TextElementItem> } },
        { QStringLiteral("triangle"), { &make<ShapeElementItem> } },
        { QStringLiteral("twoArrowArc"), { &make<ShapeElementItem> } },
        { QStringLiteral("twoArrowLine"), { &make<ShapeElementItem> } },
        { QStringLiteral("twoSegmentLine"), { &make<ShapeElementItem> } },
        { QStringLiteral("video"), { &make<VideoElementItem> } },
        { QStringLiteral("whiteboard"), { &make<WhiteBoardContainerItem> } },
    };
    for (const FactoryMaker &maker : *registeredMakers()) {
        std::unique_ptr<ElementItemFactory> factory = maker();
        if (!factory)
            continue;
        Row &row = m_rows[factory->kind()];
        if (!row.make && !row.factory)
            row.factory = factory.get();
        m_factories.push_back(std::move(factory));
    }
}

ElementItemFactoryManager::~ElementItemFactoryManager() = default;

ElementItem *ElementItemFactoryManager::createItem(LayerItem *layerItem, Element *element,
                                                   QGraphicsItem *parent) const
{
    const auto row = m_rows.constFind(element->type());
    if (row == m_rows.constEnd())
        return nullptr;
    if (row->make)
        return row->make(layerItem, element, parent);
    return row->factory ? row->factory->createItem(layerItem, element, parent) : nullptr;
}

QStringList ElementItemFactoryManager::kinds() const
{
    return m_rows.keys();
}

void ElementItemFactoryManager::registerFactory(FactoryMaker maker)
{
    registeredMakers()->push_back(std::move(maker));
}

} // namespace kivqplayer
