#pragma once

#include "effect.h"

#include <QList>

namespace kivqplayer {

class Element;

// The effects of one element by start time, made on demand and thrown away after use.
class EffectList : public QList<Effect>
{
public:
    explicit EffectList(const Element *element);

    void sortTime();
    // An empty effect when none has the id.
    Effect effectById(int id) const;
    // Whether an effect is a text fill, in any category.
    bool existTextFill() const;
};

} // namespace kivqplayer
