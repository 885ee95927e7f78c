/*
 * Adds one checked flag to the shared element record; RecordStorage writes and reads it after the
 * plain element's keys.
 */
#pragma once

#include "elementkindrecord.h"

namespace kivqplayer {

// A radio button's recorded check.
class RadioButtonElementRecord : public ElementKindRecord<RadioButtonElementRecord>
{
public:
    using ElementKindRecord::ElementKindRecord;
    explicit RadioButtonElementRecord(const Element &element);

    void apply(Element &element) const override;

    bool checked = false;
};

} // namespace kivqplayer
