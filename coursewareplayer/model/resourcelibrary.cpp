/*
 * Keeps a resource table and its folder tree in step: assignment, Clear and Merge treat the table
 * first, then the tree, and Clean drops records the tree does not name.
 */
#include "resourcelibrary.h"

#include <string>
#include <vector>

namespace kiv {

ResourceLibrary &ResourceLibrary::operator=(const ResourceLibrary &other)
{
    if (this != &other) {
        ResourceManager::operator=(other);
        m_root = other.m_root;
    }
    return *this;
}

ResourceLibrary::~ResourceLibrary() = default;

void ResourceLibrary::Clear()
{
    ResourceManager::Clear();
    m_root.Clear();
}

void ResourceLibrary::Merge(const ResourceLibrary &other)
{
    for (const auto &record : other.GetRecords())
        Append(*record.second);
    m_root.Merge(other.m_root);
}

void ResourceLibrary::Clean()
{
    // Ids are collected first, because removing a record inside the loop would invalidate the
    // iterator the loop stands on.
    std::vector<std::string> unused;
    for (const auto &record : GetRecords()) {
        if (!m_root.IsResourceUsed(record.first))
            unused.push_back(record.first);
    }
    for (const std::string &id : unused)
        Remove(id);
}

} // namespace kiv
