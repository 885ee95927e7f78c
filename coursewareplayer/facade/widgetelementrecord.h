#pragma once

#include "elementkindrecord.h"

#include "runtime/widgetscore.h"

namespace kivqplayer {

// A web widget's score and flags. The score's own done flag is not kept.
class WidgetElementRecord : public ElementKindRecord<WidgetElementRecord>
{
public:
    using ElementKindRecord::ElementKindRecord;
    explicit WidgetElementRecord(const Element &element);

    void apply(Element &element) const override;

    WidgetScore score;
    // The widget reported its result.
    bool done = false;
    // The widget asked for the next page before it was done.
    bool skipped = false;
};

} // namespace kivqplayer
