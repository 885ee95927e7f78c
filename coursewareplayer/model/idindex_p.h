#pragma once

#include <unordered_map>

namespace kiv {

// The items of an ordered list by their public id, so that a reader appending a million of them
// checks each id in constant time. Ids are fields anyone may change: a hit is believed only
// while the item still has the id, else the caller's list is scanned; an item given a new id
// while listed is not found under it (take it out and put it back).
template<typename Item> class IdIndex
{
public:
    void Add(Item *item) { m_items[item->id] = item; }
    // Before the item leaves the list: no entry may outlive it.
    void Remove(const Item *item)
    {
        const auto found = m_items.find(item->id);
        if (found != m_items.end() && found->second == item) {
            m_items.erase(found);
            return;
        }
        for (auto it = m_items.begin(); it != m_items.end(); ++it) {
            if (it->second == item) {
                m_items.erase(it);
                return;
            }
        }
    }
    void Clear() { m_items.clear(); }

    // The listed item with the id; `scan` is the list's own search, called when the index
    // holds another item under it.
    template<typename Scan> Item *Find(int id, Scan scan) const
    {
        const auto found = m_items.find(id);
        if (found == m_items.end())
            return nullptr;
        return found->second->id == id ? found->second : scan(id);
    }

private:
    std::unordered_map<int, Item *> m_items;
};

} // namespace kiv
