#pragma once

#include "toggleelementitem.h"

namespace kivqplayer {

// A radio button: a click checks it; only checking another radio of its group unchecks it.
class RadioButtonElementItem : public ToggleElementItem
{
public:
    static constexpr const char *kType = "radioButton";

    RadioButtonElementItem(LayerItem *layerItem, Element *element, QGraphicsItem *parent);

protected:
    bool isChecked() const override;
    void toggle() override;
    const QImage &picture(bool checked) const override;
};

} // namespace kivqplayer
