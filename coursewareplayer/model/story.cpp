/*
 * Holds a story's page references in playing order together with a map from page to position,
 * which answers lookups by page without a search. Each method that adds, removes or reorders
 * references must update the map in the same call, mostly through Renumber. Lookups by page id
 * scan the references instead. Time queries read the spans stored in the references, and the
 * controller state comes from one of three sources: the nodes, the story's primary media or the
 * page at that time.
 */
#include "story.h"

#include "courseware.h"
#include "layer.h"
#include "movetogap_p.h"
#include "ownedlist_p.h"
#include "page.h"
#include "pagemanager.h"
#include "resource.h"
#include "utility.h"

#include <algorithm>
#include <cassert>

namespace kiv {

Story::Story(Courseware *courseware, int id)
    : id(id)
    , m_courseware(courseware)
{
}

Story::Story(Courseware *courseware, const Story &other)
    : id(other.id)
    , isStart(other.isStart)
    , title(other.title)
    , sign(other.sign)
    , m_courseware(courseware)
    , m_primaryMedia(other.m_primaryMedia)
    , m_nodes(other.m_nodes)
{
    // Pages are found by id in the target's page manager, so the target must have its pages before
    // its stories are copied. Without a courseware the copy has no pages but keeps media and
    // nodes.
    const PageManager *pages = courseware ? courseware->GetPageManager() : nullptr;
    for (const PageRef &pr : other.m_pages) {
        assert(pr.GetPage());
        if (!pr.GetPage() || !pages)
            continue;
        PageRef copy { pages->GetById(pr.GetPage()->id), pr.startTime, pr.endTime, pr.extra };
        if (FitsStory(copy)) {
            // The count before push_back is the index the reference is about to take, and the page
            // must be read before copy is moved from.
            m_positions.emplace(copy.GetPage(), GetPageCount());
            m_pages.push_back(std::move(copy));
        }
    }
}

Story::~Story() = default;

PageRef Story::GetPageAt(int index) const
{
    if (index < 0 || index >= GetPageCount())
        return PageRef();
    return m_pages[static_cast<std::size_t>(index)];
}

// Scans the references because the map is keyed by page, not id. The page is used unchecked, as
// FitsStory lets no null page in.
int Story::IndexOfId(int pageId) const
{
    const auto it = std::find_if(m_pages.begin(), m_pages.end(), [pageId](const PageRef &ref) {
        return ref.GetPage()->id == pageId;
    });
    return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

PageRef Story::GetPageById(int pageId) const
{
    // An unknown id gives index -1, which GetPageAt answers with an empty reference.
    return GetPageAt(IndexOfId(pageId));
}

int Story::IndexOf(const Page *page) const
{
    const auto it = m_positions.find(page);
    return it == m_positions.end() ? -1 : it->second;
}

bool Story::Contains(const Page *page) const
{
    return m_positions.count(page) > 0;
}

// Both ends are limited to the list, so callers may pass an empty or overlong range. Removing the
// last of three pages calls this with 2 and 1, which does nothing.
void Story::Renumber(int first, int last)
{
    for (int i = std::max(first, 0); i <= last && i < GetPageCount(); ++i)
        m_positions[m_pages[static_cast<std::size_t>(i)].GetPage()] = i;
}

bool Story::Contains(int pageId) const
{
    return IndexOfId(pageId) >= 0;
}

// Guards the two rules the class relies on: no reference without a page, so the other methods use
// the page unchecked, and no page twice, so one position per page is enough.
bool Story::FitsStory(const PageRef &reference) const
{
    return reference.GetPage() && !Contains(reference.GetPage());
}

bool Story::Append(const PageRef &reference)
{
    if (!FitsStory(reference))
        return false;
    m_positions.emplace(reference.GetPage(), GetPageCount());
    m_pages.push_back(reference);
    return true;
}

bool Story::Insert(int index, const SharedPtr<Page> &page)
{
    return Insert(index, PageRef { page });
}

bool Story::Insert(int index, const PageRef &reference)
{
    if (!FitsStory(reference))
        return false;
    const int position = InsertPosition(m_pages, index);
    m_pages.insert(m_pages.begin() + position, reference);
    m_positions.emplace(reference.GetPage(), position);
    // The references behind the new one moved up by one: an insertion at 1 into three pages
    // renumbers 2 and 3.
    Renumber(position + 1, GetPageCount() - 1);
    return true;
}

void Story::RemoveAt(int index)
{
    if (index < 0 || index >= GetPageCount())
        return;
    // Out of the index while its reference still holds it: the release may delete the page.
    m_positions.erase(m_pages[static_cast<std::size_t>(index)].GetPage());
    RemoveItemAt(m_pages, index);
    Renumber(index, GetPageCount() - 1);
}

void Story::RemoveById(int pageId)
{
    // An unknown id becomes -1, which RemoveAt ignores.
    RemoveAt(IndexOfId(pageId));
}

bool Story::Move(int from, int to)
{
    if (!MoveToGap(m_pages, from, to))
        return false;
    // Only references between the two positions changed places. As to is a gap, it can equal the
    // count: moving 0 to gap 3 of three pages asks for 0 to 3, and Renumber stops at 2.
    Renumber(std::min(from, to), std::max(from, to));
    return true;
}

void Story::SwapPage(int a, int b)
{
    if (a == b || a < 0 || b < 0 || a >= GetPageCount() || b >= GetPageCount())
        return;
    std::swap(m_pages[static_cast<std::size_t>(a)], m_pages[static_cast<std::size_t>(b)]);
    Renumber(a, a);
    Renumber(b, b);
}

// std::sort is not stable, so pages with equal numbers may end up in any order among themselves.
void Story::SortPages()
{
    std::sort(m_pages.begin(), m_pages.end(), [](const PageRef &a, const PageRef &b) {
        return a.GetPage()->number < b.GetPage()->number;
    });
    Renumber(0, GetPageCount() - 1);
}

void Story::Clear()
{
    // The map's keys are plain pointers to pages that the references may release, so it is emptied
    // first. The id, title, sign and start flag stay, as do the pages' own media.
    m_positions.clear();
    m_pages.clear();
    m_primaryMedia.Clear();
    m_nodes.clear();
}

// The page has just one pair of times. If another story refers to the same page, the last call
// decides the page's times, while each reference keeps its own.
void Story::SetPageTime(int index, std::int64_t start, std::int64_t end)
{
    if (index < 0 || index >= GetPageCount())
        return;
    PageRef &ref = m_pages[static_cast<std::size_t>(index)];
    ref.startTime = start;
    ref.endTime = end;
    ref.GetPage()->startTime = start;
    ref.GetPage()->endTime = end;
}

// Adds up the spans only, so gaps between pages do not count: pages at 0 to 10 and 20 to 25 give
// 15.
std::int64_t Story::GetDuration() const
{
    std::int64_t duration = 0;
    for (const PageRef &ref : m_pages)
        duration = Utility::AddTimes(duration, Utility::SubtractTimes(ref.endTime, ref.startTime));
    return duration;
}

// The end is exclusive, so with pages at 0 to 10 and 10 to 20 the time 10 belongs to the second. A
// page of zero length is never found.
int Story::GetPageIndexAt(std::int64_t time) const
{
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        if (m_pages[i].startTime <= time && time < m_pages[i].endTime)
            return static_cast<int>(i);
    }
    return -1;
}

bool Story::ControlsFullScreenOfSinglePage() const
{
    if (m_pages.size() != 1)
        return false;
    const Page *page = m_pages.front().GetPage();
    return page->GetLayerCount() == 1
        && page->GetLayerAt(0)->GetElementList().GetElementCount() == 0;
}

// The sources are not mixed: once the story has nodes, a time outside all of them gives hidden and
// -1, without a look at the media or pages. What index counts depends on the source: nodes, media
// slices or pages. The start and end of the result are both the asked time, not the span of what
// was found.
ControllerNode Story::GetControllerNode(std::int64_t time, int &index) const
{
    ControllerNode result { time, time, false, false };
    index = -1;
    if (!m_nodes.empty()) {
        for (std::size_t i = 0; i < m_nodes.size(); ++i) {
            if (m_nodes[i].start <= time && time < m_nodes[i].end) {
                result.visible = m_nodes[i].visible;
                result.fullScreen = m_nodes[i].fullScreen;
                index = static_cast<int>(i);
                break;
            }
        }
        return result;
    }
    if (!m_primaryMedia.IsEmpty()) {
        // Slices are laid end to end from 0, whatever their own start: slices of 100 to 300 and 0
        // to 50 cover 0 to 200 and 200 to 250.
        std::int64_t begin = 0;
        for (int i = 0; i < m_primaryMedia.GetCount(); ++i) {
            const MediaResource &slice = *m_primaryMedia.GetAt(i);
            const std::int64_t end
                = Utility::AddTimes(begin, Utility::SubtractTimes(slice.endTime, slice.startTime));
            // The end is inclusive here, unlike for nodes and pages. A shared boundary goes to the
            // earlier slice, and the very end of the media still finds the last one.
            if (begin <= time && time <= end) {
                index = i;
                const Resource *resource = m_courseware
                    ? m_courseware->GetPrimaryResourceManager().GetById(slice.genRes)
                    : nullptr;
                // The comparison is exact, which works for extensions stored by AddPrimaryMedia
                // because it lowers their case. With another extension or no resource the result
                // stays hidden, though index names the slice.
                if (resource && (resource->extension == "mp4" || resource->extension.empty())) {
                    result.visible = true;
                    result.fullScreen = ControlsFullScreenOfSinglePage();
                }
                break;
            }
            begin = end;
        }
        return result;
    }
    index = GetPageIndexAt(time);
    if (index >= 0) {
        const PageRef &ref = m_pages[static_cast<std::size_t>(index)];
        // The page expects a time counted from its own start: 25 in a page that starts at 20 is
        // asked as 5. Full screen stays false on this path.
        result.visible
            = ref.GetPage()->IsPrimaryMediaVisible(Utility::SubtractTimes(time, ref.startTime));
    }
    return result;
}

std::vector<ControllerNode> Story::GetControllerNodes(std::int64_t from, std::int64_t to) const
{
    std::vector<ControllerNode> nodes;
    for (const ControllerNode &node : m_nodes) {
        if (node.start <= from && node.end >= to) {
            nodes.push_back({ from, to, node.visible, node.fullScreen });
            break;
        }
        if (from <= node.start && node.start < to) {
            // A node that runs past the range is cut at its end: for 0 to 20, nodes at 0 to 10 and
            // 10 to 30 give 0 to 10 and 10 to 20.
            if (node.end > to) {
                nodes.push_back({ node.start, to, node.visible, node.fullScreen });
                break;
            }
            nodes.push_back(node);
        }
    }
    return nodes;
}

void Story::AddControllerNode(std::int64_t start, std::int64_t end, bool visible, bool fullScreen)
{
    const auto sameFlags = [visible, fullScreen](const ControllerNode &node) {
        return node.visible == visible && node.fullScreen == fullScreen;
    };
    // After every node that does not start later: the end for nodes read in time order.
    const auto position = std::upper_bound(
        m_nodes.begin(), m_nodes.end(), start,
        [](std::int64_t value, const ControllerNode &node) { return value < node.start; });
    const bool mergesBefore
        = position != m_nodes.begin() && sameFlags(*(position - 1)) && (position - 1)->end == start;
    const bool mergesAfter
        = position != m_nodes.end() && sameFlags(*position) && position->start == end;
    // The new span fills the gap between two nodes of equal flags, so three become one: adding 10
    // to 20 between 0 to 10 and 20 to 30 leaves 0 to 30. Only exactly touching ends merge;
    // overlapping nodes stay separate.
    if (mergesBefore && mergesAfter) {
        (position - 1)->end = position->end;
        m_nodes.erase(position);
    } else if (mergesBefore) {
        (position - 1)->end = end;
    } else if (mergesAfter) {
        // An earlier start keeps the order the binary search needs, since every node before this
        // one starts no later than the new start.
        position->start = start;
    } else {
        m_nodes.insert(position, ControllerNode { start, end, visible, fullScreen });
    }
}

bool Story::IsResourceUsed(const std::string &resId, bool byGeneratedId) const
{
    return std::any_of(m_pages.begin(), m_pages.end(), [&](const PageRef &ref) {
        return ref.GetPage()->IsResourceUsed(resId, byGeneratedId);
    });
}

void Story::GetHtmlList(std::vector<std::string> &texts, bool alternate) const
{
    for (const PageRef &ref : m_pages)
        ref.GetPage()->GetHtmlList(texts, alternate);
}

bool Story::SetPrimaryMediaUrl(const std::string &resId, const std::string &url,
                               const std::string &tag)
{
    if (!m_primaryMedia.IsResourceUsed(resId) || !m_courseware)
        return false;
    Resource *resource = m_courseware->GetPrimaryResourceManager().GetById(resId);
    if (!resource)
        return false;
    // The url and tag go to the courseware's resource, not to the slice, so every story that looks
    // up this resource there sees the change.
    resource->url = url;
    resource->tag = tag;
    return true;
}

void Story::AddPrimaryMedia(const std::string &genResId, const std::string &resId,
                            const std::string &url, const std::string &content,
                            const std::string &extension, std::int64_t start, std::int64_t end)
{
    if (m_courseware) {
        Resource *resource = m_courseware->GetPrimaryResourceManager().Append(resId);
        resource->url = url;
        // GetControllerNode compares with a lower-case extension, so "MP4" has to be stored as
        // "mp4" to count as video.
        resource->extension = Utility::ToLower(extension);
    }
    MediaResource slice;
    slice.res = resId;
    slice.genRes = genResId;
    slice.content = content;
    slice.startTime = start;
    slice.endTime = end;
    slice.maxEndTime = end;
    m_primaryMedia.Append(slice);
}

// Page i plays from i to i + 1, so three pages cover 0 to 3 without gaps. The slices are added to
// the pages only; UpdatePrimaryMediasFromPages carries them over to the story.
void Story::AddPlaceholderPrimaryMedia()
{
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        const auto start = static_cast<std::int64_t>(i);
        SetPageTime(static_cast<int>(i), start, start + 1);
        m_pages[i].GetPage()->GetPrimaryMedia().AppendPlaceholder(1);
    }
}

void Story::ClearPagePrimaryMediaSlices()
{
    for (const PageRef &ref : m_pages)
        ref.GetPage()->GetPrimaryMedia().Clear();
}

void Story::UpdatePrimaryMediasFromPages()
{
    m_primaryMedia.Clear();
    for (const PageRef &ref : m_pages) {
        const MediaResourceManager &slices = ref.GetPage()->GetPrimaryMedia();
        for (int i = 0; i < slices.GetCount(); ++i)
            m_primaryMedia.Append(*slices.GetAt(i));
    }
    // Runs once on the full list, so that neighbouring slices from different pages are also seen
    // together.
    m_primaryMedia.Combine();
}

} // namespace kiv
