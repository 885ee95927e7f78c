/*
 * Adds the typed text to an input box's plain element values, for saving and for putting back.
 */
#pragma once

#include "elementkindrecord.h"

namespace kivqplayer {

// An input box's recorded text.
class InputTextElementRecord : public ElementKindRecord<InputTextElementRecord>
{
public:
    using ElementKindRecord::ElementKindRecord;
    explicit InputTextElementRecord(const Element &element);

    void apply(Element &element) const override;

    QString text;
};

} // namespace kivqplayer
