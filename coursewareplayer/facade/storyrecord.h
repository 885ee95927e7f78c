#pragma once

#include "pagerecord.h"

#include <map>
#include <memory>

namespace kivqplayer {

class Story;

// What the learning records keep of one story: a record of every page whose states are kept,
// which is a page that keeps its leaving state and was left, or a page with a web widget.
class StoryRecord
{
public:
    explicit StoryRecord(int id);
    explicit StoryRecord(const Story &story);
    StoryRecord(const StoryRecord &) = delete;
    StoryRecord &operator=(const StoryRecord &) = delete;

    // Each such page that has a record is marked as saved, so the stage shows it from the
    // recorded values, and gets its record; other pages stay as they are.
    void apply(Story &story) const;

    int id;
    std::map<int, std::unique_ptr<PageRecord>> pages;
};

} // namespace kivqplayer
