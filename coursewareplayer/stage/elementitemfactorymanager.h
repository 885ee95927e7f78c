#pragma once

#include <functional>
#include <memory>
#include <vector>

class QGraphicsItem;

namespace kivqplayer {

class Element;
class ElementItem;
class ElementItemFactory;
class LayerItem;

// Picks the item class of an element by its type name: the stage's own factories first, then
// those registered process-wide for the kinds built above the stage. Type names compare
// exactly; a type no factory supports gets no item.
class ElementItemFactoryManager
{
public:
    using FactoryMaker = std::function<std::unique_ptr<ElementItemFactory>()>;

    ElementItemFactoryManager();
    ElementItemFactoryManager(const ElementItemFactoryManager &) = delete;
    ElementItemFactoryManager &operator=(const ElementItemFactoryManager &) = delete;
    ~ElementItemFactoryManager();

    // Null when no factory supports the element's type.
    ElementItem *createItem(LayerItem *layerItem, Element *element, QGraphicsItem *parent) const;

    // Adds a factory to every manager made afterwards, after the stage's own. Called at library
    // initialisation, on the GUI thread.
    static void registerFactory(FactoryMaker maker);

private:
    std::vector<std::unique_ptr<ElementItemFactory>> m_factories;
};

} // namespace kivqplayer
