#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QGraphicsItem;

namespace kivqplayer {

class Element;
class ElementItem;
class ElementItemFactory;
class LayerItem;

// Picks the item class of an element by its type name from one table: a row for every kind of
// the document model (elementitemfactorymanager.cpp), the kinds the stage shows nothing of
// among them, and rows added process-wide for kinds whose items are built above the stage,
// which fill only kinds the stage has no item of. Type names compare exactly; a type without
// a row, or with an empty one, gets no item.
class ElementItemFactoryManager
{
public:
    using FactoryMaker = std::function<std::unique_ptr<ElementItemFactory>()>;

    ElementItemFactoryManager();
    ElementItemFactoryManager(const ElementItemFactoryManager &) = delete;
    ElementItemFactoryManager &operator=(const ElementItemFactoryManager &) = delete;
    ~ElementItemFactoryManager();

    // Null when the element's type has no item.
    ElementItem *createItem(LayerItem *layerItem, Element *element, QGraphicsItem *parent) const;
    // The kinds with a row, with or without an item.
    QStringList kinds() const;

    // Adds the factory's row to every manager made afterwards. Called at library
    // initialisation, on the GUI thread.
    static void registerFactory(FactoryMaker maker);

private:
    using ItemMaker
        = ElementItem *(*)(LayerItem *layerItem, Element *element, QGraphicsItem *parent);
    struct Row
    {
        ItemMaker make = nullptr;
        const ElementItemFactory *factory = nullptr;
    };

    std::vector<std::unique_ptr<ElementItemFactory>> m_factories;
    QHash<QString, Row> m_rows;
};

} // namespace kivqplayer
