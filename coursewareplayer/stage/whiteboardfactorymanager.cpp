/*
 * Holds one factory per node class and asks them in the order they were added, so the first that
 * supports the kind makes the item. A new node class needs its own entry in the constructor.
 */
#include "whiteboardfactorymanager.h"
#include "whiteboardbrushitem.h"
#include "whiteboardellipseitem.h"
#include "whiteboardfactory.h"
#include "whiteboardlineitem.h"
#include "whiteboardrectitem.h"
#include "whiteboardtextitem.h"

#include "model/whitedata.h"

namespace kivqplayer {

WhiteBoardFactoryManager::WhiteBoardFactoryManager()
{
    m_factories.push_back(std::make_unique<WhiteBoardFactoryTmpl<WhiteBoardBrushItem>>());
    m_factories.push_back(std::make_unique<WhiteBoardFactoryTmpl<WhiteBoardLineItem>>());
    m_factories.push_back(std::make_unique<WhiteBoardFactoryTmpl<WhiteBoardRectItem>>());
    m_factories.push_back(std::make_unique<WhiteBoardFactoryTmpl<WhiteBoardEllipseItem>>());
    m_factories.push_back(std::make_unique<WhiteBoardFactoryTmpl<WhiteBoardTextItem>>());
}

// Defined here, where WhiteBoardFactory is a complete type, as the unique_ptr members need that to
// delete it.
WhiteBoardFactoryManager::~WhiteBoardFactoryManager() = default;

WhiteBoardBaseItem *WhiteBoardFactoryManager::createItem(kiv::WhiteData &node,
                                                         QGraphicsItem *parent) const
{
    for (const auto &factory : m_factories) {
        // Kind 2 matches the brush factory at once; a kind that none matches falls through to
        // null.
        if (factory->isSupportType(node.kind))
            return factory->createItem(node, parent);
    }
    return nullptr;
}

} // namespace kivqplayer
