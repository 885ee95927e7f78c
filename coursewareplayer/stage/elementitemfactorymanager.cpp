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
#include "runtime/utility.h"

#include <QtGlobal>

namespace kivqplayer {

namespace {

using Makers = std::vector<ElementItemFactoryManager::FactoryMaker>;
Q_GLOBAL_STATIC(Makers, registeredMakers)

// One item class for every shape and line kind.
class ShapeElementItemFactory : public ElementItemFactory
{
public:
    bool isSupportType(const QString &type) const override
    {
        return utility::isShapeElementType(type) || utility::isLineElementType(type);
    }

    ElementItem *createItem(LayerItem *layerItem, Element *element,
                            QGraphicsItem *parent) const override
    {
        return new ShapeElementItem(layerItem, element, parent);
    }
};

} // namespace

ElementItemFactoryManager::ElementItemFactoryManager()
{
    m_factories.push_back(std::make_unique<ElementItemFactoryTmpl<AudioElementItem>>());
    m_factories.push_back(std::make_unique<ElementItemFactoryTmpl<ImageElementItem>>());
    m_factories.push_back(std::make_unique<ElementItemFactoryTmpl<TableElementItem>>());
    m_factories.push_back(std::make_unique<ElementItemFactoryTmpl<TextElementItem>>());
    m_factories.push_back(std::make_unique<ElementItemFactoryTmpl<VideoElementItem>>());
    m_factories.push_back(std::make_unique<ShapeElementItemFactory>());
    m_factories.push_back(std::make_unique<ElementItemFactoryTmpl<GroupElementItem>>());
    m_factories.push_back(std::make_unique<ElementItemFactoryTmpl<WhiteBoardContainerItem>>());
    m_factories.push_back(std::make_unique<ElementItemFactoryTmpl<DynamicPanelElementItem>>());
    m_factories.push_back(std::make_unique<ElementItemFactoryTmpl<SummaryControlItem>>());
    m_factories.push_back(std::make_unique<ElementItemFactoryTmpl<RadioButtonElementItem>>());
    m_factories.push_back(std::make_unique<ElementItemFactoryTmpl<CheckBoxElementItem>>());
    m_factories.push_back(std::make_unique<ElementItemFactoryTmpl<InputTextElementItem>>());
    for (const FactoryMaker &maker : *registeredMakers())
        m_factories.push_back(maker());
}

ElementItemFactoryManager::~ElementItemFactoryManager() = default;

ElementItem *ElementItemFactoryManager::createItem(LayerItem *layerItem, Element *element,
                                                   QGraphicsItem *parent) const
{
    const QString type = element->type();
    for (const auto &factory : m_factories) {
        if (factory && factory->isSupportType(type))
            return factory->createItem(layerItem, element, parent);
    }
    return nullptr;
}

void ElementItemFactoryManager::registerFactory(FactoryMaker maker)
{
    registeredMakers()->push_back(std::move(maker));
}

} // namespace kivqplayer
