#pragma once

class QGraphicsItem;

namespace kiv {
struct WhiteData;
}

namespace kivqplayer {

class WhiteBoardBaseItem;

// Makes the node items of one node kind.
class WhiteBoardFactory
{
public:
    virtual ~WhiteBoardFactory() = default;

    virtual bool isSupportType(int kind) const = 0;
    // A new item, owned by the parent, or by the caller without one.
    virtual WhiteBoardBaseItem *createItem(kiv::WhiteData &node, QGraphicsItem *parent) const = 0;
};

// The factory of one node class, for the kind in the class's kType.
template<typename Item> class WhiteBoardFactoryTmpl : public WhiteBoardFactory
{
public:
    bool isSupportType(int kind) const override { return kind == Item::kType; }

    WhiteBoardBaseItem *createItem(kiv::WhiteData &node, QGraphicsItem *parent) const override
    {
        return new Item(node, parent);
    }
};

} // namespace kivqplayer
