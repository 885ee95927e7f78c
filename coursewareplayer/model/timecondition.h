#pragma once

#include "triggercondition.h"

#include <string>

namespace kiv {

// A time of the page: PageStart, PageEnd, PageTime (at time) or TimeSpan (within time +
// duration).
class TimeCondition : public TriggerCondition
{
public:
    TimeCondition(int eventType, int targetId, const std::string &time, int duration)
        : TriggerCondition(eventType, targetId)
        , time(time)
        , duration(duration)
    {
    }
    TriggerCondition *Clone() const override { return new TimeCondition(*this); }
    // Also compares the time text byte for byte; the duration is not compared.
    bool IsMatched(const TriggerCondition &other) const override;

    // A time text of the page, as written in the document.
    std::string time;
    // Milliseconds.
    int duration;
};

} // namespace kiv
