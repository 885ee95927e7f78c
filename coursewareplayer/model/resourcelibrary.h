#pragma once

#include "resourcedir.h"
#include "resourcemanager.h"

namespace kiv {

// The editor's resource library: a resource table whose records are arranged in a tree of
// folders below the root folder "root".
class ResourceLibrary : public ResourceManager
{
public:
    ResourceLibrary()
        : m_root("root")
    {
    }
    ResourceLibrary(const ResourceLibrary &other) = default;
    ResourceLibrary &operator=(const ResourceLibrary &other);
    ~ResourceLibrary() override;

    ResourceDir &GetRoot() { return m_root; }
    const ResourceDir &GetRoot() const { return m_root; }

    // Clears the table and the root folder.
    void Clear();
    // Adds the other's records whose ids are new here, then merges the other root folder.
    void Merge(const ResourceLibrary &other);
    // Deletes every record that no folder uses.
    void Clean();

private:
    ResourceDir m_root;
};

} // namespace kiv
