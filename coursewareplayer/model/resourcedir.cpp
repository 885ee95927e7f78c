/*
 * Keeps a tree of folders: each folder owns its sub-folders through unique pointers and points
 * back to its parent without owning it. Entries sit in a vector in the order they were added, with
 * a set of their res ids beside it; AddFile and RemoveFile change both together, so the set alone
 * can decide about duplicates. Copying a folder copies the whole tree below it. The questions
 * about use and types start at the asked folder and go down by recursion.
 */
#include "resourcedir.h"

#include "ownedlist_p.h"

#include <algorithm>

namespace kiv {

// The parent is left null, since the other's parent owns only the other; a copy belongs to nobody
// until AppendSub takes it over.
ResourceDir::ResourceDir(const ResourceDir &other)
    : m_name(other.m_name)
    , m_expanded(other.m_expanded)
{
    CopyContent(other);
}

ResourceDir &ResourceDir::operator=(const ResourceDir &other)
{
    if (this == &other)
        return *this;
    // Copied first: the other folder may lie below this one.
    ResourceDir copy(other);
    Clear();
    m_parent = nullptr;
    m_name = copy.m_name;
    m_fileIds.swap(copy.m_fileIds);
    m_files.swap(copy.m_files);
    // The moved sub-folders still point to the local copy, which dies at the end of this method,
    // so each gets this folder as its parent.
    for (auto &sub : copy.m_subs) {
        sub->m_parent = this;
        m_subs.push_back(std::move(sub));
    }
    return *this;
}

ResourceDir::~ResourceDir() = default;

void ResourceDir::CopyContent(const ResourceDir &other)
{
    m_fileIds = other.m_fileIds;
    m_files = other.m_files;
    // Copying a sub-folder runs the copy constructor again, which brings along the levels below
    // it. The copy has no parent yet, so AppendSub has nothing to detach.
    for (const auto &sub : other.m_subs)
        AppendSub(new ResourceDir(*sub));
}

void ResourceDir::Clear()
{
    m_subs.clear();
    m_fileIds.clear();
    m_files.clear();
}

ResourceDir *ResourceDir::GetSubAt(int index) const
{
    return ItemAt(m_subs, index);
}

ResourceDir *ResourceDir::GetSub(const std::string &name) const
{
    const auto it = std::find_if(m_subs.begin(), m_subs.end(),
                                 [&name](const auto &sub) { return sub->m_name == name; });
    return it == m_subs.end() ? nullptr : it->get();
}

ResourceDir *ResourceDir::AppendSub(const std::string &name)
{
    if (ResourceDir *existing = GetSub(name))
        return existing;
    return AppendSub(new ResourceDir(name));
}

ResourceDir *ResourceDir::AppendSub(ResourceDir *folder)
{
    // Starts at this folder and climbs to the top. A folder put below itself would make a ring of
    // owners that nothing outside holds.
    for (const ResourceDir *ancestor = this; ancestor; ancestor = ancestor->m_parent) {
        if (ancestor == folder)
            return nullptr;
    }
    if (!folder)
        return nullptr;
    // A folder in another tree is owned there; it moves rather than gaining a second owner.
    if (ResourceDir *former = folder->m_parent) {
        const int index = IndexOfItem(former->m_subs, folder);
        // Gives up ownership before the slot is erased; erasing a unique pointer that still held
        // the folder would delete the folder being moved.
        if (index >= 0)
            former->m_subs[static_cast<std::size_t>(index)].release();
        RemoveItemAt(former->m_subs, index);
    }
    folder->m_parent = this;
    m_subs.emplace_back(folder);
    return folder;
}

void ResourceDir::RemoveSub(const std::string &name)
{
    RemoveItemAt(m_subs, IndexOfItem(m_subs, GetSub(name)));
}

bool ResourceDir::AddFile(const ResourceFile &file)
{
    // The insert both tests and records the res, so a second entry with it is refused and the
    // first stays as it was.
    if (!m_fileIds.insert(file.res).second)
        return false;
    m_files.push_back(file);
    return true;
}

bool ResourceDir::IsFile(const std::string &res) const
{
    const auto it = std::find_if(m_files.begin(), m_files.end(),
                                 [&res](const ResourceFile &file) { return file.res == res; });
    return it != m_files.end() && it->type == 0;
}

ResourceFile ResourceDir::GetFile(const std::string &res) const
{
    const auto it = std::find_if(m_files.begin(), m_files.end(),
                                 [&res](const ResourceFile &file) { return file.res == res; });
    return it == m_files.end() ? ResourceFile() : *it;
}

void ResourceDir::RemoveFile(const std::string &res)
{
    if (!m_fileIds.erase(res))
        return;
    m_files.erase(std::remove_if(m_files.begin(), m_files.end(),
                                 [&res](const ResourceFile &file) { return file.res == res; }),
                  m_files.end());
}

// The related resources are searched as plain text, so id "12" also counts as used where the text
// holds only "123". Sub-folders are asked only if no entry here matches.
bool ResourceDir::IsResourceUsed(const std::string &id) const
{
    const bool here = std::any_of(m_files.begin(), m_files.end(), [&id](const ResourceFile &file) {
        return file.snapshot == id || (file.type == 0 && file.res == id)
            || file.relatedResources.find(id) != std::string::npos;
    });
    return here || std::any_of(m_subs.begin(), m_subs.end(), [&id](const auto &sub) {
               return sub->IsResourceUsed(id);
           });
}

bool ResourceDir::AreSameFiles(int type) const
{
    return std::all_of(m_files.begin(), m_files.end(),
                       [type](const ResourceFile &file) { return file.type == type; });
}

// Tests the folders below, not this one. With type 1, a folder A holding types 0 and 1 fails
// itself, but a folder B inside A holding only type 1 makes the answer true for A and for A's
// parent.
bool ResourceDir::ContainsSameSubDir(int type) const
{
    return std::any_of(m_subs.begin(), m_subs.end(), [type](const auto &sub) {
        return sub->AreSameFiles(type) || sub->ContainsSameSubDir(type);
    });
}

void ResourceDir::Merge(const ResourceDir &other)
{
    for (const auto &sub : other.m_subs) {
        if (ResourceDir *same = GetSub(sub->m_name))
            same->Merge(*sub);
        else
            AppendSub(new ResourceDir(*sub));
    }
    // Works on a copy of each entry, as the other folder must stay unchanged. An entry already
    // here wins: if "a" is here with type 1 and the other has "a" with type 2 and "b" with type 3,
    // "a" keeps type 1 and "b" arrives with type 0.
    for (ResourceFile file : other.m_files) {
        // A merged entry is a plain file entry, so its resource counts as used.
        file.type = 0;
        AddFile(file);
    }
}

} // namespace kiv
