#pragma once

#include "pooled.h"

#include <cstdint>

namespace kiv {

// The kinds of element property. 5 and 6 are not used.
enum class PropertyType : std::int32_t {
    Layout = 1,
    Audio = 2,
    Video = 3,
    Picture = 4,
    Text = 7,
    Shape = 8,
    Table = 9,
    BorderTable = 10,
    LineStyle = 11,
    DynamicPanel = 12,
    SummaryControl = 13,
    Widget = 14,
    BackgroundBorder = 15,
    Oral = 16,
    InputText = 17,
    RadioButton = 18,
    CheckBox = 19,
};

// Codes the model stores and copies without interpreting them.
using LineType = std::int32_t;
using TextHAlign = std::int32_t;
using TextVAlign = std::int32_t;
using TextScript = std::int32_t;
using PictureShadowType = std::int32_t;
using AudioModeType = std::int32_t;

// Base of every property kind. Clone returns an owned copy of the same kind with every field.
class Property : public Pooled
{
public:
    virtual ~Property() = default;
    virtual Property *Clone() const = 0;

    PropertyType type;
    // Set when the common property pass of the element writer writes this property.
    bool serializable = true;

protected:
    explicit Property(PropertyType kind)
        : type(kind)
    {
    }
    Property(const Property &) = default;
    Property &operator=(const Property &) = default;
};

} // namespace kiv
