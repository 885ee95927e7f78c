/*
 * Tracks the current sub-panel of a dynamic panel by name, starting with the document's first one.
 * Construction and discard both go through the setter, which ignores a repeated name and reports a
 * new one to the page.
 */
#include "dynamicpanelelement.h"

#include "model/elementdynamicpanel.h"
#include "model/paneldata.h"

namespace kivqplayer {

DynamicPanelElement::DynamicPanelElement(kiv::Element *core, Element *parent, Layer *layer)
    : Element(core, parent, layer)
{
    const QString first = firstPanel();
    if (!first.isNull()) {
        // The element passes itself as the trigger here, while discard passes null.
        setCurrentPanel(first, this);
        recordedPanel = m_currentPanel;
    }
}

void DynamicPanelElement::discard()
{
    Element::discard();
    const QString first = firstPanel();
    if (first.isNull())
        return;
    // Reset before the switch, so code reached through the notification already finds 0.
    panelVisibilityState = 0;
    setCurrentPanel(first, nullptr);
    recordedPanel = first;
}

void DynamicPanelElement::setCurrentPanel(const QString &name, void *trigger)
{
    if (name == m_currentPanel)
        return;
    m_currentPanel = name;
    notify(PanelChange, trigger);
}

QString DynamicPanelElement::firstPanel() const
{
    const auto *panel = dynamic_cast<const kiv::ElementDynamicPanel *>(coreElement);
    if (!panel || panel->GetPanelCount() == 0)
        return QString();
    return QString::fromStdString(panel->GetPanelAt(0)->name);
}

} // namespace kivqplayer
