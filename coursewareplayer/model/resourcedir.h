#pragma once

#include "resourcefile.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kiv {

// A folder of the editor's resource library: entries, at most one per res, and owned
// sub-folders.
class ResourceDir
{
public:
    ResourceDir() = default;
    explicit ResourceDir(const std::string &name)
        : m_name(name)
    {
    }
    // A top folder with the other's name, expanded flag, entries and copies of its sub-folders.
    ResourceDir(const ResourceDir &other);
    // As the copy, but the expanded flag stays.
    ResourceDir &operator=(const ResourceDir &other);
    ~ResourceDir();

    ResourceDir *GetParent() const { return m_parent; }
    const std::string &GetName() const { return m_name; }
    void SetName(const std::string &name) { m_name = name; }
    bool IsExpanded() const { return m_expanded; }
    void SetExpanded(bool expanded) { m_expanded = expanded; }
    // Deletes the sub-folders and the entries; name, parent and expanded flag stay.
    void Clear();

    int GetSubCount() const { return static_cast<int>(m_subs.size()); }
    ResourceDir *GetSubAt(int index) const;
    ResourceDir *GetSub(const std::string &name) const;
    // The first sub-folder of that name, else a new one.
    ResourceDir *AppendSub(const std::string &name);
    // Takes the folder over, also beside one of the same name, and moves it out of a former
    // parent. Null, and no change, for null, for this folder and for one of its ancestors.
    ResourceDir *AppendSub(ResourceDir *folder);
    void RemoveSub(const std::string &name);

    const std::vector<ResourceFile> &GetFiles() const { return m_files; }
    // Adds the entry unless its res has one here already.
    bool AddFile(const ResourceFile &file);
    bool IsFile(const std::string &res) const;
    // A copy; an entry with all defaults when there is none.
    ResourceFile GetFile(const std::string &res) const;
    void RemoveFile(const std::string &res);

    // Whether an entry here or below names the resource: as snapshot, as res of a file entry,
    // or inside its related resources.
    bool IsResourceUsed(const std::string &id) const;
    // Whether every entry has the type (also without entries).
    bool AreSameFiles(int type) const;
    // Whether some folder below has no entries or only entries of the type.
    bool ContainsSameSubDir(int type) const;
    // Merges the other's sub-folders by name and adds its entries as file entries.
    void Merge(const ResourceDir &other);

private:
    void CopyContent(const ResourceDir &other);

    ResourceDir *m_parent = nullptr;
    std::string m_name;
    std::vector<std::unique_ptr<ResourceDir>> m_subs;
    std::set<std::string> m_fileIds;
    std::vector<ResourceFile> m_files;
    bool m_expanded = false;
};

} // namespace kiv
