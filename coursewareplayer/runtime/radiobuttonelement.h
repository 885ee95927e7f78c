#pragma once

#include "element.h"

namespace kivqplayer {

// A radio button: checking it unchecks the others of its group on the layer.
class RadioButtonElement : public Element
{
public:
    RadioButtonElement(kiv::Element *core, Element *parent, Layer *layer);

    void discard() override;

    bool isCurrentChecked() const { return m_currentChecked; }
    void setCurrentChecked(bool checked, void *trigger);
    bool recordedChecked() const { return m_recordedChecked; }
    void setRecordedChecked(bool checked) { m_recordedChecked = checked; }
    int radioGroupId() const;

private:
    void uncheckOthers();
    bool documentChecked() const;

    bool m_currentChecked;
    bool m_recordedChecked;
};

} // namespace kivqplayer
