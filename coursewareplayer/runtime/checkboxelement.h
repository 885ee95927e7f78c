/*
 * Declares a check box element with a current and a recorded checked state, set independently and
 * brought back together by discard().
 */
#pragma once

#include "element.h"

namespace kivqplayer {

// A check box.
class CheckBoxElement : public Element
{
public:
    CheckBoxElement(kiv::Element *core, Element *parent, Layer *layer);

    void discard() override;

    bool isCurrentChecked() const { return m_currentChecked; }
    void setCurrentChecked(bool checked, void *trigger);
    bool recordedChecked() const { return m_recordedChecked; }
    void setRecordedChecked(bool checked) { m_recordedChecked = checked; }

private:
    bool documentChecked() const;

    // Must stay declared before m_recordedChecked, whose initializer reads it.
    bool m_currentChecked;
    bool m_recordedChecked;
};

} // namespace kivqplayer
