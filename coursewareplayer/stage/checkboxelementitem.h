#pragma once

#include "toggleelementitem.h"

namespace kivqplayer {

// A check box: a click flips it.
class CheckBoxElementItem : public ToggleElementItem
{
public:
    static constexpr const char *kType = "checkBox";

    CheckBoxElementItem(LayerItem *layerItem, Element *element, QGraphicsItem *parent);

protected:
    bool isChecked() const override;
    void toggle() override;
    const QImage &picture(bool checked) const override;
};

} // namespace kivqplayer
