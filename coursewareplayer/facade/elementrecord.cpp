#include "elementrecord.h"

#include "checkboxelementrecord.h"
#include "inputtextelementrecord.h"
#include "oralcontrolelementrecord.h"
#include "radiobuttonelementrecord.h"
#include "recordstorage.h"
#include "textelementrecord.h"
#include "widgetelementrecord.h"

#include "model/elementcheckbox.h"
#include "model/elementdynamicpanel.h"
#include "model/elementinputtext.h"
#include "model/elementoralcontrol.h"
#include "model/elementradiobutton.h"
#include "model/elementtext.h"
#include "model/elementwidget.h"
#include "runtime/dynamicpanelelement.h"
#include "runtime/element.h"

#include <cmath>
#include <limits>

namespace kivqplayer {

namespace {

// Cut toward zero; a position beyond the int range keeps the nearest end.
int wholePixels(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double cut = std::trunc(value);
    if (cut <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (cut >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(cut);
}

bool isDynamicPanel(const QString &type)
{
    return type == QLatin1String(kiv::ElementDynamicPanel::kType);
}

template<typename Record> std::unique_ptr<ElementRecord> make(int id, const QString &type)
{
    return std::make_unique<Record>(id, type);
}

} // namespace

ElementRecord::ElementRecord(int id, const QString &type)
    : id(id)
    , type(type)
{
}

ElementRecord::ElementRecord(const Element &element)
    : id(element.id())
    , type(element.type())
    , visible(element.recordedVisible)
    , x(wholePixels(element.recordedX))
    , y(wholePixels(element.recordedY))
    , width(element.recordedWidth)
    , height(element.recordedHeight)
    , rotation(element.recordedRotation)
    , opacity(element.recordedAlpha)
    , state(element.recordedState)
{
    if (const auto *panel = dynamic_cast<const DynamicPanelElement *>(&element))
        state = panel->recordedPanel;
}

void ElementRecord::write(RecordStorage *storage) const
{
    storage->write(*this);
}

void ElementRecord::read(RecordStorage *storage)
{
    storage->read(*this);
}

void ElementRecord::apply(Element &element) const
{
    element.recordedVisible = visible;
    element.recordedX = x;
    element.recordedY = y;
    element.recordedWidth = width;
    element.recordedHeight = height;
    element.recordedAlpha = opacity;
    element.recordedRotation = rotation;
    if (auto *panel = dynamic_cast<DynamicPanelElement *>(&element);
        panel && isDynamicPanel(element.type())) {
        panel->setCurrentPanel(state, nullptr);
        panel->recordedPanel = state;
        return;
    }
    element.setCurrentState(state, nullptr);
    element.recordedState = state;
}

bool ElementRecord::isKindOf(const Element &element) const
{
    return element.type() == type;
}

std::unique_ptr<ElementRecord> ElementRecord::create(int id, const QString &type)
{
    using Factory = std::unique_ptr<ElementRecord> (*)(int, const QString &);
    static const struct
    {
        const char *kind;
        Factory make;
    } kinds[] = {
        { kiv::ElementText::kType, &make<TextElementRecord> },
        { kiv::ElementInputText::kType, &make<InputTextElementRecord> },
        { kiv::ElementRadioButton::kType, &make<RadioButtonElementRecord> },
        { kiv::ElementCheckBox::kType, &make<CheckBoxElementRecord> },
        { kiv::ElementWidget::kType, &make<WidgetElementRecord> },
        { kiv::ElementOralControl::kType, &make<OralControlElementRecord> },
    };
    for (const auto &kind : kinds) {
        if (type == QLatin1String(kind.kind))
            return kind.make(id, type);
    }
    return std::make_unique<ElementRecord>(id, type);
}

std::unique_ptr<ElementRecord> ElementRecord::take(const Element &element)
{
    const QString type = element.type();
    if (type == QLatin1String(kiv::ElementText::kType))
        return std::make_unique<TextElementRecord>(element);
    if (type == QLatin1String(kiv::ElementInputText::kType))
        return std::make_unique<InputTextElementRecord>(element);
    if (type == QLatin1String(kiv::ElementRadioButton::kType))
        return std::make_unique<RadioButtonElementRecord>(element);
    if (type == QLatin1String(kiv::ElementCheckBox::kType))
        return std::make_unique<CheckBoxElementRecord>(element);
    if (type == QLatin1String(kiv::ElementWidget::kType))
        return std::make_unique<WidgetElementRecord>(element);
    if (type == QLatin1String(kiv::ElementOralControl::kType))
        return std::make_unique<OralControlElementRecord>(element);
    return std::make_unique<ElementRecord>(element);
}

} // namespace kivqplayer
