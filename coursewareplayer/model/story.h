#pragma once

#include "controllernode.h"
#include "mediaresourcemanager.h"
#include "pageref.h"

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace kiv {

class Courseware;
class Page;

// One playable sequence of a courseware: page references in playing order, the primary media
// and the controller nodes. Every reference holds a page, and no page is referred to twice;
// where a page stands is kept in an index beside the references.
class Story
{
public:
    Story(Courseware *courseware, int id);
    // A copy that refers to the pages of the target courseware with the same ids; references
    // whose page the target lacks, or whose page the copy holds already, are left out.
    Story(Courseware *courseware, const Story &other);
    Story(const Story &) = delete;
    Story &operator=(const Story &) = delete;
    ~Story();

    Story *Clone(Courseware *courseware) const { return new Story(courseware, *this); }
    Courseware *GetCourseware() const { return m_courseware; }

    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    // A copy; an empty reference when out of range.
    PageRef GetPageAt(int index) const;
    PageRef GetPageById(int pageId) const;
    int IndexOf(const Page *page) const;
    bool Contains(const Page *page) const;
    bool Contains(int pageId) const;
    // False for a null page or one the story holds already.
    bool Append(const PageRef &reference);
    // Before the reference at the index; an index outside 0 to count - 1 appends.
    bool Insert(int index, const SharedPtr<Page> &page);
    bool Insert(int index, const PageRef &reference);
    void RemoveAt(int index);
    void RemoveById(int pageId);
    // to is a gap position 0 to count before the move.
    bool Move(int from, int to);
    void SwapPage(int a, int b);
    // By page number.
    void SortPages();
    // Removes the references, primary media and controller nodes.
    void Clear();
    // The reference and its page get the times.
    void SetPageTime(int index, std::int64_t start, std::int64_t end);

    // The sum of the references' spans, saturating.
    std::int64_t GetDuration() const;
    // The first reference with start <= time < end, or -1.
    int GetPageIndexAt(std::int64_t time) const;
    // How the primary video shows at the time: from the controller nodes, else from the primary
    // media, else from the page playing then. index gets what decided, or -1.
    ControllerNode GetControllerNode(std::int64_t time, int &index) const;
    // The nodes cut to the range from to to, for writing.
    std::vector<ControllerNode> GetControllerNodes(std::int64_t from, std::int64_t to) const;
    const std::vector<ControllerNode> &GetAllControllerNodes() const { return m_nodes; }
    // Keeps the nodes in order of start and merges a node into a touching one of equal flags.
    void AddControllerNode(std::int64_t start, std::int64_t end, bool visible, bool fullScreen);

    bool IsResourceUsed(const std::string &resId, bool byGeneratedId) const;
    void GetHtmlList(std::vector<std::string> &texts, bool alternate) const;

    // Gives the primary resource of the first slice with that genRes the url and the tag. False
    // when no slice has it or the courseware has no such resource, and nothing was stored.
    bool SetPrimaryMediaUrl(const std::string &resId, const std::string &url,
                            const std::string &tag);
    void AddPrimaryMedia(const std::string &genResId, const std::string &resId,
                         const std::string &url, const std::string &content,
                         const std::string &extension, std::int64_t start, std::int64_t end);
    // Every page lasts one millisecond, with a placeholder slice of that length.
    void AddPlaceholderPrimaryMedia();
    void ClearPagePrimaryMediaSlices();
    // The story's primary media becomes the pages' slices in order, combined.
    void UpdatePrimaryMediasFromPages();

    MediaResourceManager &GetPrimaryMedia() { return m_primaryMedia; }
    const MediaResourceManager &GetPrimaryMedia() const { return m_primaryMedia; }

    int id;
    // Played first.
    bool isStart = false;
    std::string title;
    std::string sign;

private:
    int IndexOfId(int pageId) const;
    // The index learns the positions from first to last, after the references moved.
    void Renumber(int first, int last);
    bool FitsStory(const PageRef &reference) const;
    bool ControlsFullScreenOfSinglePage() const;

    Courseware *m_courseware;
    std::vector<PageRef> m_pages;
    std::unordered_map<const Page *, int> m_positions;
    MediaResourceManager m_primaryMedia;
    std::vector<ControllerNode> m_nodes;
};

} // namespace kiv
