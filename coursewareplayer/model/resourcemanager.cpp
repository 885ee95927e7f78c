/*
 * Holds the resource records in a map from id to an individually allocated record. Callers get
 * plain pointers into the table, which stay valid while other records come and go, but end when
 * their own record is removed or the table is cleared or assigned to. The Append overloads differ
 * in how they treat a taken id: two return the existing record, the third refuses.
 */
#include "resourcemanager.h"

#include "utility.h"

#include <iterator>

namespace kiv {

ResourceManager::ResourceManager() = default;

ResourceManager::ResourceManager(const ResourceManager &other)
    : m_owner(other.m_owner)
    , m_rootDir(other.m_rootDir)
    , m_tempDir(other.m_tempDir)
{
    CopyResources(other);
}

ResourceManager &ResourceManager::operator=(const ResourceManager &other)
{
    if (this == &other)
        return *this;
    m_owner = other.m_owner;
    m_rootDir = other.m_rootDir;
    m_tempDir = other.m_tempDir;
    CopyResources(other);
    return *this;
}

ResourceManager::~ResourceManager() = default;

void ResourceManager::CopyResources(const ResourceManager &other)
{
    // Without this test Clear would empty the very records about to be copied.
    if (this == &other)
        return;
    Clear();
    for (const auto &entry : other.m_records)
        m_records.emplace(entry.first, std::make_unique<Resource>(*entry.second));
}

Resource *ResourceManager::GetById(const std::string &id) const
{
    const auto it = m_records.find(id);
    return it == m_records.end() ? nullptr : it->second.get();
}

Resource *ResourceManager::GetByUrl(const std::string &url) const
{
    // The map is ordered by id, not url, so this is a linear search.
    for (const auto &entry : m_records) {
        if (entry.second->url == url)
            return entry.second.get();
    }
    return nullptr;
}

Resource *ResourceManager::GetAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    // Map iterators move one step at a time, so visiting the whole table by index takes quadratic
    // time.
    return std::next(m_records.begin(), index)->second.get();
}

Resource *ResourceManager::Append(const std::string &id)
{
    // Indexing the map inserts a null pointer for a new id, which is how a missing record is
    // recognised and then filled.
    std::unique_ptr<Resource> &record = m_records[id];
    if (!record) {
        record = std::make_unique<Resource>();
        record->id = id;
    }
    return record.get();
}

Resource *ResourceManager::Append(const std::string &id, const std::string &extension,
                                  const std::string &name, const std::string &url, int size,
                                  const std::string &tag, const std::string &type, int location)
{
    // An existing record is overwritten in place, so pointers to it stay valid and show the new
    // values.
    Resource *resource = Append(id);
    resource->extension = Utility::ToLower(extension);
    resource->name = name;
    resource->url = url;
    resource->size = size;
    resource->tag = tag;
    resource->type = type;
    resource->location = location;
    return resource;
}

Resource *ResourceManager::Append(const Resource &resource)
{
    if (Contains(resource.id))
        return nullptr;
    return m_records.emplace(resource.id, std::make_unique<Resource>(resource)).first->second.get();
}

} // namespace kiv
