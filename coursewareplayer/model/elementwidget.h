#pragma once

#include "element.h"
#include "propertywidget.h"

#include <string>

namespace kiv {

// A place holder for an interactive web widget that the player loads by its key. It is ready
// only once the widget says so.
class ElementWidget : public Element
{
public:
    static constexpr const char *kType = "widget";

    ElementWidget(int id, Element *parent)
        : Element(kType, id, parent)
        , m_widget(Own(new PropertyWidget))
    {
    }
    ElementWidget(const ElementWidget &other)
        : Element(other)
        , key(other.key)
        , userData(other.userData)
        , m_widget(Own(new PropertyWidget(*other.m_widget)))
        , m_verificatable(other.m_verificatable)
    {
    }

    bool IsReady() const override { return m_widget->widgetReady; }
    Element *Clone() const override { return new ElementWidget(*this); }

    bool GetInteracted() const { return m_widget->interacted; }
    void SetInteracted(bool interacted) { m_widget->interacted = interacted; }
    bool GetPauseOnDisplay() const { return m_widget->pauseOnDisplay; }
    void SetPauseOnDisplay(bool pause) { m_widget->pauseOnDisplay = pause; }
    bool GetHidePipViewOnDisplay() const { return m_widget->hidePipViewOnDisplay; }
    void SetHidePipViewOnDisplay(bool hide) { m_widget->hidePipViewOnDisplay = hide; }
    bool GetHideHud() const { return m_widget->hideHud; }
    void SetHideHud(bool hide) { m_widget->hideHud = hide; }
    bool GetWidgetReady() const { return m_widget->widgetReady; }
    void SetWidgetReady(bool ready) { m_widget->widgetReady = ready; }
    // The widget service verifies the widget before it is shown.
    bool Verificatable() const { return m_verificatable; }
    void SetVerificatable(bool verificatable) { m_verificatable = verificatable; }

    std::string key;
    // Handed to the widget unchanged.
    std::string userData;

private:
    PropertyWidget *m_widget;
    bool m_verificatable = false;
};

} // namespace kiv
