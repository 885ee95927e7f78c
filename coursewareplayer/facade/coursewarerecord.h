#pragma once

#include "storyrecord.h"

#include <QHash>
#include <QString>

#include <map>
#include <memory>

namespace kivqplayer {

class Courseware;
class ScriptInterpreter;

// One learner's changes to a courseware: a record of each story and the values of the
// persistent variables as text. A snapshot: reset() takes it anew, never merging. GUI thread
// only.
class CoursewareRecord
{
public:
    CoursewareRecord() = default;
    CoursewareRecord(const CoursewareRecord &) = delete;
    CoursewareRecord &operator=(const CoursewareRecord &) = delete;

    void clear();
    void reset(const Courseware &courseware, const ScriptInterpreter &interpreter);
    // Stories by id; a courseware of one story takes the record of its own id, else the one
    // of the lowest id, since its story id may have changed since. Then the variables:
    // texts as strings, numbers and truth values only from literals, nothing evaluated.
    void apply(Courseware &courseware, ScriptInterpreter &interpreter) const;

    std::map<int, std::unique_ptr<StoryRecord>> stories;
    QHash<int, QString> variables;
};

} // namespace kivqplayer
