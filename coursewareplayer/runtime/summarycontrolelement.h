#pragma once

#include "element.h"

#include <array>

namespace kiv {
class ElementGroup;
}

namespace kivqplayer {

// The summary page's control: it hides what the author put into its two groups, fills each
// with the player's own pictures, texts and restudy button, and lays out the group that fits
// the learner.
class SummaryControlElement : public Element
{
public:
    SummaryControlElement(kiv::Element *core, Element *parent, Layer *layer);

    // Places and shows the built elements of the learned or the not-learned group.
    void dispose(bool learned, bool allWidgetsDone);

private:
    // The built elements of one group, in the order of its table.
    using Built = std::array<kiv::Element *, 6>;

    Built build(kiv::ElementGroup *group, bool learned);
    void disposeLearned(bool accuracy);
    void disposeNotLearned(bool accuracy);

    Built m_learned {};
    Built m_notLearned {};
};

} // namespace kivqplayer
