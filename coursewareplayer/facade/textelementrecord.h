#pragma once

#include "elementkindrecord.h"

#include <QList>

namespace kivqplayer {

// A text element's recorded rich text and the ids of the text fills already performed on it.
class TextElementRecord : public ElementKindRecord<TextElementRecord>
{
public:
    using ElementKindRecord::ElementKindRecord;
    explicit TextElementRecord(const Element &element);

    void apply(Element &element) const override;

    QString html;
    QList<int> effects;
};

} // namespace kivqplayer
