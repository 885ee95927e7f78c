#pragma once

#include "resource.h"

#include <map>
#include <memory>
#include <string>

namespace kiv {

class Courseware;

// The resource table: one record per id, ordered by byte-wise id comparison. A table that
// belongs to a courseware knows it as its owner, which the resource-use questions ask.
class ResourceManager
{
public:
    ResourceManager();
    // Copies the owner, the folders and every record.
    ResourceManager(const ResourceManager &other);
    ResourceManager &operator=(const ResourceManager &other);
    virtual ~ResourceManager();

    Courseware *GetOwner() const { return m_owner; }
    void SetOwner(Courseware *owner) { m_owner = owner; }
    // The local folders of the resource files; the runtime sets and reads them.
    const std::string &GetRootDir() const { return m_rootDir; }
    void SetRootDir(const std::string &rootDir) { m_rootDir = rootDir; }
    const std::string &GetTempDir() const { return m_tempDir; }
    void SetTempDir(const std::string &tempDir) { m_tempDir = tempDir; }

    // Deletes every record; owner and folders stay.
    void Clear() { m_records.clear(); }
    // Replaces the records by copies of the other's; owner and folders stay.
    void CopyResources(const ResourceManager &other);
    bool Contains(const std::string &id) const { return m_records.count(id) != 0; }
    Resource *GetById(const std::string &id) const;
    // The first record in id order with exactly this url.
    Resource *GetByUrl(const std::string &url) const;
    int GetCount() const { return static_cast<int>(m_records.size()); }
    // The record at that rank in id order; steps through the records.
    Resource *GetAt(int index) const;
    // The record with the id, created empty when absent.
    Resource *Append(const std::string &id);
    // Inserts or updates; the extension is stored in lower case.
    Resource *Append(const std::string &id, const std::string &extension, const std::string &name,
                     const std::string &url, int size, const std::string &tag,
                     const std::string &type, int location);
    // A copy with every field unchanged; null, and no change, when the id is taken.
    Resource *Append(const Resource &resource);
    void Remove(const std::string &id) { m_records.erase(id); }

    // Whether the owner still uses the resource: for the owner's primary resource table, the
    // stories' primary media by generated id; for another table, the style library, the
    // owner's media by referenced id and the stories (byGeneratedId picks how their slices are
    // matched). False without owner.
    bool IsUsed(const std::string &id, bool byGeneratedId) const;
    // Deletes every record the owner no longer uses, except records of the keep type.
    void Clean(const char *keepType, bool byGeneratedId);

protected:
    using Records = std::map<std::string, std::unique_ptr<Resource>>;
    const Records &GetRecords() const { return m_records; }

private:
    Courseware *m_owner = nullptr;
    std::string m_rootDir;
    std::string m_tempDir;
    Records m_records;
};

} // namespace kiv
