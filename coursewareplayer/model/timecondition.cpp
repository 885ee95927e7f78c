/*
 * Compares time conditions; one that is no TimeCondition never matches, its cast yielding null.
 */
#include "timecondition.h"

namespace kiv {

bool TimeCondition::IsMatched(const TriggerCondition &other) const
{
    const auto *timed = dynamic_cast<const TimeCondition *>(&other);
    return timed && TriggerCondition::IsMatched(other) && time == timed->time;
}

} // namespace kiv
