/*
 * Declares a record with one flag, built from an element and applied to one, on a base templated
 * on the record itself.
 */
#pragma once

#include "elementkindrecord.h"

namespace kivqplayer {

// A check box's recorded check.
class CheckBoxElementRecord : public ElementKindRecord<CheckBoxElementRecord>
{
public:
    using ElementKindRecord::ElementKindRecord;
    explicit CheckBoxElementRecord(const Element &element);

    void apply(Element &element) const override;

    // Stays false when an inherited constructor is used.
    bool checked = false;
};

} // namespace kivqplayer
