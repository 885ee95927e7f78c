// What a courseware still uses of its resource tables.
#include "courseware.h"
#include "resourcemanager.h"
#include "story.h"

#include <algorithm>
#include <cstring>

namespace kiv {

// Chooses the question by the table's address, not its content: a copy of the primary table has
// the same owner but is judged like other tables. The search through the stories stops at the
// first use.
bool ResourceManager::IsUsed(const std::string &id, bool byGeneratedId) const
{
    const Courseware *owner = m_owner;
    if (!owner)
        return false;
    const auto stories = [owner](const auto &uses) {
        for (int i = 0; i < owner->GetStoryCount(); ++i) {
            if (uses(*owner->GetStoryAt(i)))
                return true;
        }
        return false;
    };
    if (this == &owner->GetPrimaryResourceManager())
        return stories(
            [&id](const Story &story) { return story.GetPrimaryMedia().IsResourceUsed(id); });
    return owner->GetStyleLibrary().IsResourceUsed(id)
        || owner->GetMediaResourceManager().IsRefResourceUsed(id)
        || stories([&](const Story &story) { return story.IsResourceUsed(id, byGeneratedId); });
}

void ResourceManager::Clean(const char *keepType, bool byGeneratedId)
{
    for (auto it = m_records.begin(); it != m_records.end();) {
        // A null keep type exempts nothing. Without an owner no record counts as used, so only
        // records of the keep type survive.
        const bool kept = keepType && it->second->type == keepType;
        if (kept || IsUsed(it->first, byGeneratedId))
            ++it;
        else
            it = m_records.erase(it);
    }
}

} // namespace kiv
