/*
 * Owns the stories, pages, resources and other data of one courseware and keeps them consistent
 * when they are added, copied or cleared. New stories, apart from those made by Clone(), go
 * through InsertOwned(), and ids that are not given come from GenStoryId(). Stories refer to pages
 * held by the page manager, which sets the order in Clear() and Clone().
 */
#include "courseware.h"

#include "idcounter_p.h"
#include "lasermanager.h"
#include "movetogap_p.h"
#include "ownedlist_p.h"
#include "page.h"
#include "pagemanager.h"
#include "story.h"
#include "utility.h"

#include <algorithm>

namespace kiv {

namespace {

IdCounter &StoryIds()
{
    // One counter for the whole process, seeded on first use. Coursewares share it, so generated
    // ids go on from one courseware to the next.
    static IdCounter s_counter = [] {
        IdCounter counter;
        counter.Set(Utility::GenUniqueId());
        return counter;
    }();
    return s_counter;
}

} // namespace

Courseware::Courseware(ElementFactoryManager *factories)
    : m_factories(factories)
    , m_laser(std::make_unique<LaserManager>())
    , m_pages(std::make_unique<PageManager>(factories))
{
    m_resources.SetOwner(this);
    m_primaryResources.SetOwner(this);
}

Courseware::~Courseware()
{
    // Set before Clear(), so it is already in force while stories and pages are removed.
    m_pages->SetAutoRelease(false);
    Clear();
}

void Courseware::Clear()
{
    // Stories go before the pages they refer to. The id, version, size and merge fields are not
    // touched.
    m_stories.clear();
    m_media.Clear();
    m_resources.Clear();
    m_primaryResources.Clear();
    m_pages->Clear();
    m_laser->Clear();
    m_variables.Clear();
    m_styles.Clear();
    m_knowledgePoints.Clear();
}

Story *Courseware::GetStoryAt(int index) const
{
    return ItemAt(m_stories, index);
}

Story *Courseware::GetStoryById(int id) const
{
    for (const auto &story : m_stories) {
        if (story->id == id)
            return story.get();
    }
    return nullptr;
}

int Courseware::GetStoryIndex(const Story *story) const
{
    return IndexOfItem(m_stories, story);
}

bool Courseware::HasStartStory() const
{
    return std::any_of(m_stories.begin(), m_stories.end(),
                       [](const auto &story) { return story->isStart; });
}

Story *Courseware::AppendStory(int id)
{
    // A non-zero id that is already in use returns the existing story instead of adding a second
    // one; 0 asks for a generated id.
    if (id != 0) {
        if (Story *existing = GetStoryById(id))
            return existing;
    } else {
        id = GenStoryId();
    }
    return InsertOwned(GetStoryCount(), std::make_unique<Story>(this, id));
}

int Courseware::GenStoryId() const
{
    IdCounter &counter = StoryIds();
    int candidate = IdCounter::After(counter.Value());
    // Ids given by callers may lie ahead of the counter. If the candidate is 42 and a story
    // already has 42, the value after 42 is tried, until one is free in this courseware.
    while (GetStoryById(candidate))
        candidate = IdCounter::After(candidate);
    counter.Set(candidate);
    return candidate;
}

Story *Courseware::InsertStory(int index)
{
    // An index equal to the count is also outside this range and appends, as does a negative one.
    if (index < 0 || index >= GetStoryCount())
        return AppendStory(0);
    return InsertOwned(index, std::make_unique<Story>(this, GenStoryId()));
}

Story *Courseware::InsertStory(int index, const Story &story)
{
    // The id is whatever Story's copying constructor sets; it is not checked against the other
    // stories here.
    return InsertOwned(index, std::make_unique<Story>(this, story));
}

Story *Courseware::InsertOwned(int index, std::unique_ptr<Story> story)
{
    // The vector moves only the owning pointers, so the returned Story and earlier ones keep their
    // addresses when more are inserted.
    return m_stories.insert(m_stories.begin() + InsertPosition(m_stories, index), std::move(story))
        ->get();
}

bool Courseware::MoveStory(int from, int to)
{
    return MoveToGap(m_stories, from, to);
}

void Courseware::RemoveStory(int index)
{
    RemoveItemAt(m_stories, index);
}

std::int64_t Courseware::GetDuration() const
{
    std::int64_t duration = 0;
    for (const auto &story : m_stories)
        duration = Utility::AddTimes(duration, story->GetDuration());
    return duration;
}

Courseware *Courseware::Clone(bool withMedia) const
{
    // The caller owns the result. The clone keeps the new LaserManager from its constructor, as
    // laser data is not copied, and without withMedia its media and styles stay as constructed.
    auto *clone = new Courseware(m_factories);
    clone->id = id;
    clone->versionName = versionName;
    clone->versionCode = versionCode;
    clone->width = width;
    clone->height = height;
    clone->merge = merge;
    if (withMedia) {
        clone->m_media = m_media;
        clone->m_styles = m_styles;
    }
    clone->m_pages.reset(m_pages->Clone());
    clone->m_resources = m_resources;
    // Set again after the assignment, so the list points to the clone whatever the assignment
    // copied.
    clone->m_resources.SetOwner(clone);
    clone->m_primaryResources = m_primaryResources;
    clone->m_primaryResources.SetOwner(clone);
    clone->m_variables = m_variables;
    clone->m_knowledgePoints = m_knowledgePoints;
    // Copied last, so the clone's pages and resources are in place when each story is built for
    // it.
    for (const auto &story : m_stories)
        clone->m_stories.emplace_back(story->Clone(clone));
    return clone;
}

void Courseware::GetHtmlList(std::vector<std::string> &texts, bool alternate) const
{
    for (int i = 0; i < m_pages->GetCount(); ++i) {
        if (const Page *page = m_pages->GetPageAt(i))
            page->GetHtmlList(texts, alternate);
    }
}

void Courseware::GetPageIds(std::set<int> &pageIds) const
{
    for (const auto &story : m_stories) {
        for (int i = 0; i < story->GetPageCount(); ++i) {
            const Page *page = story->GetPageAt(i).GetPage();
            // A story entry without a page adds 0. Ids are added to what the caller's set already
            // holds, and a page used twice appears once.
            pageIds.insert(page ? page->id : 0);
        }
    }
}

void Courseware::ResetPonits(int pageId, double scaleX, double scaleY, double offsetX,
                             double offsetY)
{
    for (int i = 0; i < m_pages->GetCount(); ++i) {
        const Page *page = m_pages->GetPageAt(i);
        if (page && page->id == pageId) {
            // The laser data is addressed by page position, not id: if page 70 is at index 2,
            // index 2 is passed. An unknown id changes nothing.
            m_laser->ResetPonits(i, scaleX, scaleY, offsetX, offsetY);
            return;
        }
    }
}

bool Courseware::SetStoryPrimaryMediaUrl(const std::string &resId, const std::string &url,
                                         const std::string &tag)
{
    // Stops at the first story that accepts the URL, so later stories are not asked; false means
    // that none did.
    return std::any_of(m_stories.begin(), m_stories.end(), [&](const auto &story) {
        return story->SetPrimaryMediaUrl(resId, url, tag);
    });
}

} // namespace kiv
