#pragma once

#include <QString>

class QGraphicsItem;

namespace kivqplayer {

class Element;
class ElementItem;
class LayerItem;

// Makes the element items of the type names it supports.
class ElementItemFactory
{
public:
    virtual ~ElementItemFactory() = default;

    virtual bool isSupportType(const QString &type) const = 0;
    // A new item, not yet set up (the caller calls updateFromElement()); owned by the caller
    // and the parent item.
    virtual ElementItem *createItem(LayerItem *layerItem, Element *element,
                                    QGraphicsItem *parent) const = 0;
};

// The factory of one item class, for the one type name in the class's kType.
template<typename Item> class ElementItemFactoryTmpl : public ElementItemFactory
{
public:
    bool isSupportType(const QString &type) const override
    {
        return type == QLatin1String(Item::kType);
    }

    ElementItem *createItem(LayerItem *layerItem, Element *element,
                            QGraphicsItem *parent) const override
    {
        return new Item(layerItem, element, parent);
    }
};

} // namespace kivqplayer
