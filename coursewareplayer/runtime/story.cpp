/*
 * Gives the player's view of one story in the courseware model. The constructor looks up the
 * player's page for each model page once, and m_pages keeps them in the model's order, so one
 * index serves both. Questions of time, media and controller nodes go to the model, while
 * resources and file paths are found through the courseware. Places in m_pages may be null, so the
 * loops over pages skip those.
 */
#include "story.h"

#include "courseware.h"
#include "page.h"
#include "pagemanager.h"

#include "model/courseware.h"
#include "model/mediaresource.h"
#include "model/page.h"
#include "model/resourcemanager.h"
#include "model/story.h"

#include <algorithm>

namespace kivqplayer {

Story::Story(PageManager *store, Courseware *courseware, kiv::Story *story)
    : m_courseware(courseware)
    , m_story(story)
{
    for (int i = 0; i < story->GetPageCount(); ++i) {
        const kiv::Page *page = story->GetPageAt(i).GetPage();
        // A null is kept where there is no page; leaving it out would shift the later indexes away
        // from the model's.
        m_pages.append(page ? store->pageById(page->id) : nullptr);
    }
}

int Story::id() const
{
    return m_story->id;
}
QString Story::title() const
{
    return QString::fromStdString(m_story->title);
}
bool Story::isStart() const
{
    return m_story->isStart;
}
int Story::index() const
{
    return m_courseware->storyIndexOf(this);
}

// An index out of range, -1 included, gives null.
Page *Story::pageAt(int index) const
{
    return m_pages.value(index, nullptr);
}

int Story::pageIndexOf(const Page *page) const
{
    return page ? m_story->IndexOf(page->value()) : -1;
}

// Returns the first match, or -1 when no page has the id.
int Story::pageIndexById(int pageId) const
{
    for (int i = 0; i < m_pages.size(); ++i) {
        if (m_pages[i] && m_pages[i]->id() == pageId)
            return i;
    }
    return -1;
}

Page *Story::pageById(int pageId) const
{
    // An unknown id becomes -1, which pageAt() turns into null.
    return pageAt(pageIndexById(pageId));
}

// Returns -1 for an index outside the story, so the model is asked for existing pages only.
qint64 Story::pageStartTime(int index) const
{
    if (index < 0 || index >= pageCount())
        return -1;
    return m_story->GetPageAt(index).startTime;
}

int Story::pageIndexAt(qint64 time) const
{
    const int n = m_story->GetPageCount();
    if (n <= 0)
        return -1;
    // The last page keeps the clock from its end on.
    if (time >= m_story->GetPageAt(n - 1).endTime)
        return n - 1;
    return m_story->GetPageIndexAt(time);
}

// Adds up the pages' own durations, not the start and end times in the model.
qint64 Story::duration() const
{
    qint64 sum = 0;
    for (const Page *page : m_pages) {
        if (page)
            sum += page->duration();
    }
    return sum;
}

int Story::primaryMediaCount() const
{
    return m_story->GetPrimaryMedia().GetCount();
}

kiv::MediaResource *Story::primaryMediaAt(int index) const
{
    return m_story->GetPrimaryMedia().GetAt(index);
}

// Looks up the entry's res, where primaryMediaResource() uses its genRes. Without an entry the
// Resource holds null.
Resource Story::primaryMediaRefResource(int index) const
{
    const kiv::MediaResource *entry = primaryMediaAt(index);
    return Resource(entry ? m_courseware->primaryResource(QString::fromStdString(entry->res))
                          : nullptr);
}

Resource Story::primaryMediaResource(int index) const
{
    const kiv::MediaResource *entry = primaryMediaAt(index);
    return Resource(entry ? m_courseware->primaryResource(QString::fromStdString(entry->genRes))
                          : nullptr);
}

// The path belongs to the genRes record; it is empty when the entry or its record is missing.
QString Story::primaryMediaAbsoluteFilePath(int index) const
{
    const Resource record = primaryMediaResource(index);
    if (!record.value())
        return QString();
    return m_courseware->resourceAbsoluteFilePath(record.id(), record.extension());
}

// Several entries may share one resource, so the loop goes on after a match and fills each of
// them. The result is false when none matched, and then nothing was changed.
bool Story::setPrimaryMediaContent(const QString &resourceId, const QString &address,
                                   const QString &courseId, const QByteArray &content)
{
    const std::string id = resourceId.toStdString();
    bool matched = false;
    kiv::MediaResourceManager &entries = m_story->GetPrimaryMedia();
    for (int i = 0; i < entries.GetCount(); ++i) {
        kiv::MediaResource *entry = entries.GetAt(i);
        if (entry->genRes != id)
            continue;
        entry->content = address.toStdString();
        entry->contentTag = courseId.toStdString();
        entry->contentData.assign(content.begin(), content.end());
        matched = true;
    }
    return matched;
}

void Story::addPrimaryMedia(const QString &resourceId, const QString &refResourceId,
                            const QString &url, const QString &address, const QString &extension,
                            qint64 start, qint64 end)
{
    m_story->AddPrimaryMedia(resourceId.toLatin1().toStdString(),
                             refResourceId.toLatin1().toStdString(), url.toStdString(),
                             address.toStdString(), extension.toStdString(), start, end);
}

// Does nothing when the story has primary media, so a placeholder is not added beside them.
void Story::addPlaceholderPrimaryMedia()
{
    if (!hasPrimaryMedia())
        m_story->AddPlaceholderPrimaryMedia();
}

kiv::ControllerNode Story::controllerNode(qint64 time, int &index) const
{
    return m_story->GetControllerNode(time, index);
}

void Story::addControllerNode(qint64 start, qint64 end, bool visible, bool fullScreen)
{
    m_story->AddControllerNode(start, end, visible, fullScreen);
}

QString Story::resourceAbsoluteFilePath(const QString &id) const
{
    return m_courseware->resourceAbsoluteFilePath(id);
}

// An id that is not in this story is ignored.
void Story::resetProhibitSkipPage(int pageId)
{
    if (Page *page = pageById(pageId))
        page->setCurrentProhibitSkip(false);
}

void Story::discard()
{
    for (Page *page : m_pages) {
        if (page)
            page->discard();
    }
}

// The model and the page list are emptied together, since indexes are used for both.
void Story::clear()
{
    m_story->Clear();
    m_pages.clear();
}

bool Story::containExerciseWidget() const
{
    return std::any_of(m_pages.begin(), m_pages.end(),
                       [](const Page *page) { return page && page->containExerciseWidget(); });
}

// A story without exercises gives false, not true. Otherwise only pages that currently prohibit
// skipping must be done: if just the second of three exercise pages does, the other two may be
// unfinished and the result is still true.
bool Story::haveAllExerciseWidgetsDone() const
{
    if (!containExerciseWidget())
        return false;
    for (const Page *page : m_pages) {
        if (page && page->currentProhibitSkip() && !page->haveAllExerciseWidgetsDone())
            return false;
    }
    return true;
}

} // namespace kivqplayer
