#pragma once

#include "elementitem.h"

#include <QList>

namespace kivqplayer {

// The summary control: fills the summary's texts for the learner once, at construction, and
// shows the learned or the not-learned group through runtime elements and items of its own.
class SummaryControlItem : public ElementItem
{
public:
    static constexpr const char *kType = "summaryControl";

    SummaryControlItem(LayerItem *layerItem, Element *element, QGraphicsItem *parent);
    ~SummaryControlItem() override;

    const QList<Element *> &createdElements() const { return m_createdElements; }

private:
    QList<Element *> m_createdElements;
};

} // namespace kivqplayer
