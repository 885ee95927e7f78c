/*
 * Takes page states out of a story and puts them back, matching pages by id. Constructing from a
 * story makes the page records; apply walks a story's pages and hands each kept page its record.
 */
#include "storyrecord.h"

#include "runtime/page.h"
#include "runtime/story.h"

namespace kivqplayer {

namespace {

// A page whose states a record may hold.
bool isKept(const Page &page)
{
    return page.isRecordLeavingStateEnabled() || page.containExerciseWidget();
}

} // namespace

StoryRecord::StoryRecord(int id)
    : id(id)
{
}

StoryRecord::StoryRecord(const Story &story)
    : id(story.id())
{
    for (int i = 0; i < story.pageCount(); ++i) {
        const Page *page = story.pageAt(i);
        // Stricter than isKept: a page that keeps its leaving state gets a record once
        // recordsSaved is set.
        if (page->containExerciseWidget()
            || (page->isRecordLeavingStateEnabled() && page->recordsSaved)) {
            pages[page->id()] = std::make_unique<PageRecord>(*page);
        }
    }
}

void StoryRecord::apply(Story &story) const
{
    for (int i = 0; i < story.pageCount(); ++i) {
        Page *page = story.pageAt(i);
        if (!isKept(*page))
            continue;
        // A kept page has no record if it was not yet left when this was made.
        const auto found = pages.find(page->id());
        if (found == pages.end())
            continue;
        page->recordsSaved = true;
        found->second->apply(*page);
    }
}

} // namespace kivqplayer
