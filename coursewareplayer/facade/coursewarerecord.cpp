/*
 * Copies a learner's stories and persistent variables out of a courseware and puts them back
 * later. reset() empties the record, takes one StoryRecord per story, then asks the interpreter
 * for each persistent variable and keeps its value as text. apply() goes the other way: stories
 * first, then variables, which are looked up again in the current courseware and converted by
 * their declared type before the interpreter gets them.
 */
#include "coursewarerecord.h"

#include "model/variable.h"
#include "model/variablemanager.h"
#include "runtime/courseware.h"
#include "runtime/page.h"
#include "runtime/scriptinterpreter.h"
#include "runtime/story.h"

#include <QScriptValue>

namespace kivqplayer {

namespace {

enum VariableType { TextVariable = 0 };

// A stored number or truth value, when the text is a literal of one; stored text is never
// evaluated, so a record cannot run script.
QScriptValue literalValue(const QString &text)
{
    if (text == QLatin1String("true"))
        return QScriptValue(true);
    // The match is exact, so "True" is not a truth value and falls through to the number test,
    // which fails too.
    if (text == QLatin1String("false"))
        return QScriptValue(false);
    bool ok = false;
    const double number = text.toDouble(&ok);
    // "1e3" gives the number 1000; an empty text or "abc" gives an invalid value, which apply()
    // skips.
    return ok ? QScriptValue(number) : QScriptValue();
}

} // namespace

void CoursewareRecord::clear()
{
    stories.clear();
    variables.clear();
}

void CoursewareRecord::reset(const Courseware &courseware, const ScriptInterpreter &interpreter)
{
    clear();
    for (int i = 0; i < courseware.storyCount(); ++i) {
        const Story *story = courseware.storyAt(i);
        stories[story->id()] = std::make_unique<StoryRecord>(*story);
    }
    const kiv::VariableManager *manager = courseware.variableManager();
    if (!manager)
        return;
    for (int i = 0; i < manager->GetCount(); ++i) {
        const kiv::Variable *variable = manager->GetAt(i);
        if (!variable || !variable->persistent)
            continue;
        const QScriptValue value = interpreter.variableValue(variable->id);
        // An undefined variable gets no entry, so apply() leaves it as the courseware set it.
        if (!value.isUndefined())
            variables.insert(variable->id, value.toString());
    }
}

void CoursewareRecord::apply(Courseware &courseware, ScriptInterpreter &interpreter) const
{
    if (courseware.storyCount() == 1 && !stories.empty()) {
        Story *story = courseware.storyAt(0);
        // With records for stories 3 and 7 and a single story 5, the map's order makes begin() the
        // record of 3.
        const auto own = stories.find(story->id());
        (own != stories.end() ? own : stories.begin())->second->apply(*story);
    } else {
        for (int i = 0; i < courseware.storyCount(); ++i) {
            Story *story = courseware.storyAt(i);
            const auto found = stories.find(story->id());
            if (found != stories.end())
                found->second->apply(*story);
        }
    }
    const kiv::VariableManager *manager = courseware.variableManager();
    if (!manager)
        return;
    for (auto it = variables.cbegin(); it != variables.cend(); ++it) {
        const kiv::Variable *variable = manager->GetById(it.key());
        // The variable may be gone or no longer persistent since the record was taken; its entry
        // is then ignored.
        if (!variable || !variable->persistent)
            continue;
        // A text variable holding "12" must stay the string "12"; through literalValue() it would
        // come back as the number 12.
        if (variable->type == TextVariable) {
            interpreter.setVariableValue(variable->id, QScriptValue(it.value()));
            continue;
        }
        const QScriptValue value = literalValue(it.value());
        if (value.isValid())
            interpreter.setVariableValue(variable->id, value);
    }
}

} // namespace kivqplayer
