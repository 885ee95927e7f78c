#pragma once

#include "knowledgepointlist.h"
#include "mediaresourcemanager.h"
#include "resourcemanager.h"
#include "stylelibrary.h"
#include "variablemanager.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kiv {

class ElementFactoryManager;
class LaserManager;
class PageManager;
class Story;

// The root of the document model of one courseware: stories, the page store with all pages,
// the resource tables, variables, knowledge points, text styles and the laser track.
class Courseware
{
public:
    explicit Courseware(ElementFactoryManager *factories);
    Courseware(const Courseware &) = delete;
    Courseware &operator=(const Courseware &) = delete;
    ~Courseware();

    // Empties everything but the id, version and size.
    void Clear();

    int GetStoryCount() const { return static_cast<int>(m_stories.size()); }
    Story *GetStoryAt(int index) const;
    Story *GetStoryById(int id) const;
    int GetStoryIndex(const Story *story) const;
    bool HasStartStory() const;
    // The story with the id, else a new one (a generated id for 0).
    Story *AppendStory(int id);
    // The next story id that no story of this courseware has.
    int GenStoryId() const;
    // A new story with a generated id before the one at the index; an index outside 0 to
    // count - 1 appends.
    Story *InsertStory(int index);
    // A copy of the story made into this courseware, keeping its id.
    Story *InsertStory(int index, const Story &story);
    // to is a gap position 0 to count before the move.
    bool MoveStory(int from, int to);
    void RemoveStory(int index);

    // The sum of the stories' durations, saturating.
    std::int64_t GetDuration() const;
    // Copies with the same page ids; the media and text styles only when withMedia. The laser
    // track is not copied.
    Courseware *Clone(bool withMedia) const;
    // The pages of the store in store order.
    void GetHtmlList(std::vector<std::string> &texts, bool alternate) const;
    // The page ids the stories refer to.
    void GetPageIds(std::set<int> &pageIds) const;
    // Maps the laser strokes of the page with that id, by its position in the store.
    void ResetPonits(int pageId, double scaleX, double scaleY, double offsetX, double offsetY);
    // SetPrimaryMediaUrl on each story until one takes it.
    bool SetStoryPrimaryMediaUrl(const std::string &resId, const std::string &url,
                                 const std::string &tag);

    ElementFactoryManager *GetElementFactoryManager() const { return m_factories; }
    MediaResourceManager &GetMediaResourceManager() { return m_media; }
    const MediaResourceManager &GetMediaResourceManager() const { return m_media; }
    StyleLibrary &GetStyleLibrary() { return m_styles; }
    const StyleLibrary &GetStyleLibrary() const { return m_styles; }
    ResourceManager &GetResourceManager() { return m_resources; }
    const ResourceManager &GetResourceManager() const { return m_resources; }
    ResourceManager &GetPrimaryResourceManager() { return m_primaryResources; }
    const ResourceManager &GetPrimaryResourceManager() const { return m_primaryResources; }
    LaserManager *GetLaserManager() const { return m_laser.get(); }
    VariableManager &GetVariableManager() { return m_variables; }
    const VariableManager &GetVariableManager() const { return m_variables; }
    PageManager *GetPageManager() const { return m_pages.get(); }
    KnowledgePointList &GetKnowledgePointList() { return m_knowledgePoints; }
    const KnowledgePointList &GetKnowledgePointList() const { return m_knowledgePoints; }

    // Set by the player from the content service.
    std::string id;
    std::string versionName;
    int versionCode = 0;
    int width = 1280;
    int height = 720;
    bool merge = false;

private:
    Story *InsertOwned(int index, std::unique_ptr<Story> story);

    ElementFactoryManager *m_factories;
    MediaResourceManager m_media;
    StyleLibrary m_styles;
    ResourceManager m_resources;
    ResourceManager m_primaryResources;
    std::unique_ptr<LaserManager> m_laser;
    VariableManager m_variables;
    std::unique_ptr<PageManager> m_pages;
    KnowledgePointList m_knowledgePoints;
    std::vector<std::unique_ptr<Story>> m_stories;
};

} // namespace kiv
