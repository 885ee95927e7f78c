#pragma once

#include "element.h"
#include "oralresult.h"

namespace kivqplayer {

// A speaking exercise with its result. Its click triggers fire on the start of a recording.
class OralControlElement : public Element
{
public:
    OralControlElement(kiv::Element *core, Element *parent, Layer *layer);

    void discard() override;

    OralResult currentResult() const { return m_currentResult; }
    // A result that differs only in its content text is no change.
    void setCurrentResult(const OralResult &result, void *trigger);

    OralResult recordedResult;

private:
    OralResult m_currentResult;
};

} // namespace kivqplayer
