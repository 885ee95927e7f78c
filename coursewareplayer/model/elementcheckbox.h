/*
 * Ties a check box element to one PropertyCheckBox that holds its checked state, with the
 * accessors passing straight through to it.
 */
#pragma once

#include "element.h"
#include "propertycheckbox.h"

namespace kiv {

// A check box.
class ElementCheckBox : public Element
{
public:
    static constexpr const char *kType = "checkBox";

    ElementCheckBox(int id, Element *parent)
        : Element(kType, id, parent)
        , m_checkBox(Own(new PropertyCheckBox))
    {
    }
    // Builds a second property object, so checking the copy leaves the original as it was; a
    // copied pointer would tie both together.
    ElementCheckBox(const ElementCheckBox &other)
        : Element(other)
        , m_checkBox(Own(new PropertyCheckBox(*other.m_checkBox)))
    {
    }

    Element *Clone() const override { return new ElementCheckBox(*this); }

    bool GetChecked() const { return m_checkBox->GetChecked(); }
    void SetChecked(bool checked) { m_checkBox->SetChecked(checked); }

private:
    PropertyCheckBox *m_checkBox;
};

} // namespace kiv
