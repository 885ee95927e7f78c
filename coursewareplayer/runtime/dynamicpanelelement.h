#pragma once

#include "element.h"

namespace kivqplayer {

// A dynamic panel with the name of the sub-panel it shows.
class DynamicPanelElement : public Element
{
public:
    DynamicPanelElement(kiv::Element *core, Element *parent, Layer *layer);

    void discard() override;

    QString currentPanel() const { return m_currentPanel; }
    void setCurrentPanel(const QString &name, void *trigger);

    // 0 follows its effects, 1 closed by its close button, 2 shown by a triggered enter
    // effect, 3 hidden by a triggered exit effect; kept by the effect engine.
    int panelVisibilityState = 0;
    QString recordedPanel;

private:
    // The first panel's name; null without panels.
    QString firstPanel() const;

    QString m_currentPanel;
};

} // namespace kivqplayer
