#pragma once

#include "elementkindrecord.h"

#include "runtime/oralresult.h"

namespace kivqplayer {

// A speaking exercise's recorded result; -1 in a score means none.
class OralControlElementRecord : public ElementKindRecord<OralControlElementRecord>
{
public:
    using ElementKindRecord::ElementKindRecord;
    explicit OralControlElementRecord(const Element &element);

    void apply(Element &element) const override;

    OralResult result;
};

} // namespace kivqplayer
