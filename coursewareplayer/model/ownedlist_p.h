#pragma once

#include <algorithm>
#include <memory>
#include <vector>

namespace kiv {

// Helpers for the model's ordered lists, held as vectors of owning or plain pointers.

// The item at the index, or null when the index is out of range.
template<typename Items> auto ItemAt(const Items &items, int index) -> decltype(&*items.front())
{
    if (index < 0 || index >= static_cast<int>(items.size()))
        return nullptr;
    return &*items[static_cast<std::size_t>(index)];
}

// The position of this very item, or -1.
template<typename Items, typename T> int IndexOfItem(const Items &items, const T *item)
{
    const auto it = std::find_if(items.begin(), items.end(),
                                 [item](const auto &listed) { return &*listed == item; });
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

// Erases the entry at the index; false when the index is out of range.
template<typename Items> bool RemoveItemAt(Items &items, int index)
{
    if (index < 0 || index >= static_cast<int>(items.size()))
        return false;
    items.erase(items.begin() + index);
    return true;
}

// Where an insertion at the index goes when an index outside 0 to size - 1 appends.
template<typename Items> int InsertPosition(const Items &items, int index)
{
    const int size = static_cast<int>(items.size());
    return index < 0 || index >= size ? size : index;
}

// Deletes the items of a list that owns them through plain pointers. The list is empty before
// the first item goes, so destructors that look back into it find nothing.
template<typename Items> void DeleteAll(Items &items)
{
    Items owned;
    owned.swap(items);
    for (auto *item : owned)
        delete item;
}

// Deep copies of owned items, by copy construction, in a list of the same kind.
template<typename Items> Items CopyItems(const Items &items)
{
    Items copies;
    copies.reserve(items.size());
    for (const auto &item : items)
        copies.push_back(std::make_unique<typename Items::value_type::element_type>(*item));
    return copies;
}

} // namespace kiv
