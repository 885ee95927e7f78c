#pragma once

#include <QString>

class QGraphicsItem;

namespace kivqplayer {

class Element;
class ElementItem;
class LayerItem;

// Makes the element items of one type name, for a kind whose items are built above the stage.
class ElementItemFactory
{
public:
    virtual ~ElementItemFactory() = default;

    virtual QString kind() const = 0;
    // A new item, not yet set up (the caller calls updateFromElement()); owned by the caller
    // and the parent item.
    virtual ElementItem *createItem(LayerItem *layerItem, Element *element,
                                    QGraphicsItem *parent) const = 0;
};

// The factory of one item class, for the one type name in the class's kType.
template<typename Item> class ElementItemFactoryTmpl : public ElementItemFactory
{
public:
    QString kind() const override { return QString::fromLatin1(Item::kType); }

    ElementItem *createItem(LayerItem *layerItem, Element *element,
                            QGraphicsItem *parent) const override
    {
        return new Item(layerItem, element, parent);
    }
};

} // namespace kivqplayer
