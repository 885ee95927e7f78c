/*
 * Builds the table that maps a type name to an item maker and answers lookups from it. The
 * constructor writes the built-in rows first, then runs the registered makers, whose factories
 * fill a row only while it has neither maker nor factory. createItem() reads the finished table
 * and never changes it, so a registration has to happen before the manager is constructed. The new
 * item comes back without geometry or content, which updateFromElement() brings.
 */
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

#include "model/elementkinds.h"
#include "runtime/element.h"

#include <QtGlobal>

namespace kivqplayer {

namespace {

using Makers = std::vector<ElementItemFactoryManager::FactoryMaker>;
// The list is created on first use, so a registration from another translation unit's static
// initialiser finds it ready whatever the initialisation order.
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
        { QLatin1String(kiv::ElementArc::kType), { &make<ShapeElementItem> } },
        { QLatin1String(kiv::ElementArrow::kType), { &make<ShapeElementItem> } },
        { QLatin1String(kiv::ElementAudio::kType), { &make<AudioElementItem> } },
        { QLatin1String(kiv::ElementBidirectionalArrow::kType), { &make<ShapeElementItem> } },
        { QLatin1String(kiv::ElementBlankFillingExercise::kType), { nullptr } },
        { QLatin1String(kiv::ElementBracket::kType), { &make<ShapeElementItem> } },
        { QLatin1String(kiv::ElementCheckBox::kType), { &make<CheckBoxElementItem> } },
        { QLatin1String(kiv::ElementChoiceExercise::kType), { nullptr } },
        { QLatin1String(kiv::ElementCircle::kType), { &make<ShapeElementItem> } },
        { QLatin1String(kiv::ElementCircleHint::kType), { &make<ShapeElementItem> } },
        { QLatin1String(kiv::ElementDynamicPanel::kType), { &make<DynamicPanelElementItem> } },
        { QLatin1String(kiv::ElementGroup::kType), { &make<GroupElementItem> } },
        { QLatin1String(kiv::ElementPic::kType), { &make<ImageElementItem> } },
        { QLatin1String(kiv::ElementInputText::kType), { &make<InputTextElementItem> } },
        { QLatin1String(kiv::ElementLine::kType), { &make<ShapeElementItem> } },
        { QLatin1String(kiv::ElementLineSegment::kType), { &make<ShapeElementItem> } },
        { QLatin1String(kiv::ElementOneArrowArc::kType), { &make<ShapeElementItem> } },
        { QLatin1String(kiv::ElementOneArrowLine::kType), { &make<ShapeElementItem> } },
        { QLatin1String(kiv::ElementOneSegmentLine::kType), { &make<ShapeElementItem> } },
        { QLatin1String(kiv::ElementRadioButton::kType), { &make<RadioButtonElementItem> } },
        { QLatin1String(kiv::ElementRect::kType), { &make<ShapeElementItem> } },
        { QLatin1String(kiv::ElementRectHint::kType), { &make<ShapeElementItem> } },
        { QLatin1String(kiv::ElementRoundRect::kType), { &make<ShapeElementItem> } },
        { QLatin1String(kiv::ElementRoundRectHint::kType), { &make<ShapeElementItem> } },
        { QLatin1String(kiv::ElementStar::kType), { &make<ShapeElementItem> } },
        { QLatin1String(kiv::ElementSummaryControl::kType), { &make<SummaryControlItem> } },
        { QLatin1String(kiv::ElementTable::kType), { &make<TableElementItem> } },
        { QLatin1String(kiv::ElementText::kType), { &make<TextElementItem> } },
        { QLatin1String(kiv::ElementTriangle::kType), { &make<ShapeElementItem> } },
        { QLatin1String(kiv::ElementTwoArrowArc::kType), { &make<ShapeElementItem> } },
        { QLatin1String(kiv::ElementTwoArrowLine::kType), { &make<ShapeElementItem> } },
        { QLatin1String(kiv::ElementTwoSegmentLine::kType), { &make<ShapeElementItem> } },
        { QLatin1String(kiv::ElementVideo::kType), { &make<VideoElementItem> } },
        { QLatin1String(kiv::ElementWhiteBoard::kType), { &make<WhiteBoardContainerItem> } },
    };
    // The makers run anew for each manager, so each one owns its factories. A maker must not
    // register another one, as growing the list would invalidate this loop.
    for (const FactoryMaker &maker : *registeredMakers()) {
        std::unique_ptr<ElementItemFactory> factory = maker();
        if (!factory)
            continue;
        // operator[] adds an empty row for a kind the table lacks, so a registered kind appears in
        // kinds() too. With two factories for one kind, the first registered gets the row; a kind
        // with a built-in maker keeps that maker.
        Row &row = m_rows[factory->kind()];
        if (!row.make && !row.factory)
            row.factory = factory.get();
        // The row holds a bare pointer, so the factory has to live as long as the table. Moving
        // the unique_ptr, or the vector growing later, leaves the factory object at its address. A
        // factory that got no row is kept as well.
        m_factories.push_back(std::move(factory));
    }
}

// Defined here because the header only forward-declares ElementItemFactory, which unique_ptr needs
// complete to delete.
ElementItemFactoryManager::~ElementItemFactoryManager() = default;

ElementItem *ElementItemFactoryManager::createItem(LayerItem *layerItem, Element *element,
                                                   QGraphicsItem *parent) const
{
    // constFind() looks without inserting, so an unknown type leaves no empty row behind.
    const auto row = m_rows.constFind(element->type());
    if (row == m_rows.constEnd())
        return nullptr;
    if (row->make)
        return row->make(layerItem, element, parent);
    return row->factory ? row->factory->createItem(layerItem, element, parent) : nullptr;
}

QStringList ElementItemFactoryManager::kinds() const
{
    // The order is that of the hash, so callers must not rely on it.
    return m_rows.keys();
}

void ElementItemFactoryManager::registerFactory(FactoryMaker maker)
{
    registeredMakers()->push_back(std::move(maker));
}

} // namespace kivqplayer
