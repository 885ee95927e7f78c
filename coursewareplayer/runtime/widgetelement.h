#pragma once

#include "element.h"
#include "widgetscore.h"

namespace kivqplayer {

// A web widget with its score. An interacting widget keeps its page from being skipped until
// it is done.
class WidgetElement : public Element
{
public:
    WidgetElement(kiv::Element *core, Element *parent, Layer *layer);

    void discard() override;

    // Files the score in the courseware; the element keeps its own.
    void setScore(const WidgetScore &score);
    // The widget reported its result.
    void done(const WidgetScore &score);
    // Restores a learning record.
    void init(const WidgetScore &score, bool done, bool skipped);

    // Set by the widget item when its page has loaded.
    bool loaded = false;
    bool isDone = false;
    // The learner went on before the widget was done.
    bool skipped = false;
    WidgetScore score;
};

} // namespace kivqplayer
