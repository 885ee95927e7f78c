#pragma once

#include <memory>
#include <vector>

class QGraphicsItem;

namespace kiv {
struct WhiteData;
}

namespace kivqplayer {

class WhiteBoardBaseItem;
class WhiteBoardFactory;

// Picks the item class of a drawing node by its kind: brush, line, rectangle, ellipse, text.
class WhiteBoardFactoryManager
{
public:
    WhiteBoardFactoryManager();
    WhiteBoardFactoryManager(const WhiteBoardFactoryManager &) = delete;
    WhiteBoardFactoryManager &operator=(const WhiteBoardFactoryManager &) = delete;
    ~WhiteBoardFactoryManager();

    // Null for a kind no factory supports.
    WhiteBoardBaseItem *createItem(kiv::WhiteData &node, QGraphicsItem *parent) const;

private:
    std::vector<std::unique_ptr<WhiteBoardFactory>> m_factories;
};

} // namespace kivqplayer
