/*
 * Moves the values of element properties between the model and XML, where geometry sits on a style
 * element and most other values on the element itself or a child of it. Reading picks the branch
 * by the property's type tag and then confirms the class with a checked cast; writing goes by the
 * class alone. Both work on one property per call, so an element with several properties needs a
 * call for each. Reading fills in defaults for many missing values, but leaves some fields
 * untouched when their child element is absent.
 */
#include "elementxml.h"

#include "elementxml_p.h"
#include "xmlbuild_p.h"
#include "xmlutility.h"

#include "model/propertyaudio.h"
#include "model/propertybackgroundborder.h"
#include "model/propertydynamicpanel.h"
#include "model/propertyinputtext.h"
#include "model/propertylayout.h"
#include "model/propertylinestyle.h"
#include "model/propertyoral.h"
#include "model/propertypicture.h"
#include "model/propertyshape.h"
#include "model/propertysummarycontrol.h"
#include "model/propertyvideo.h"
#include "model/propertywidget.h"

#include <tinyxml.h>

#include <string>

namespace kivparser {

namespace {

using X = XmlUtility;
using kiv::PropertyType;

// The text element of a summary control's learned group that carries the accuracy flag.
constexpr int kAccuracyTextId = 1515049930;

// Folds whole turns away but keeps exactly 360, which the remainder would turn into 0. So 450
// becomes 90, 720 becomes 0 and 360 stays; a negative angle keeps its sign, -450 giving -90.
int NormalisedRotation(int rotation)
{
    return rotation == 360 ? 360 : rotation % 360;
}

// Every field is overwritten, so a style without attributes gives a box of zero size at the
// origin.
void ReadLayout(const XmlAttributes &style, kiv::PropertyLayout &layout)
{
    layout.x = style.Int("x", 0);
    layout.y = style.Int("y", 0);
    layout.width = style.Int("width", 0);
    layout.height = style.Int("height", 0);
    layout.rotation = NormalisedRotation(style.Int("rotation", 0));
    // Zero, whether written or missing, is replaced by 1, so a layout read from text never has
    // alpha 0. Other values, negative ones included, pass unchanged.
    const int alpha = style.Int("alpha", 0);
    layout.alpha = alpha == 0 ? 1 : alpha;
    layout.isAutoAdjust = style.Boolean("isAutoAdjust", false);
}

// Follows the path group, elements, text and takes the visible flag of the first text that has the
// known id. A missing step on that path, or no text with that id, gives false.
bool ReadAccuracyVisible(const TiXmlElement *element)
{
    const TiXmlElement *group = element->FirstChildElement("group");
    const TiXmlElement *elements = group ? group->FirstChildElement("elements") : nullptr;
    if (!elements)
        return false;
    // Only the first group and its first elements child are searched; deeper nesting is not
    // followed.
    for (const TiXmlElement *text = elements->FirstChildElement("text"); text;
         text = text->NextSiblingElement("text")) {
        if (X::GetAttrInt(text, "id", 0) == kAccuracyTextId)
            return X::GetAttrBoolean(text, "visible", false);
    }
    return false;
}

// Colour and border are read independently, and what the text does not mention keeps the value the
// property already had.
void ReadBackgroundBorder(const PropertySource &source, kiv::PropertyBackgroundBorder &frame)
{
    if (const char *color = source.style.Find("backgroundColor"))
        frame.backgroundColor = color;
    // An explicit shapeStyle wins over the hasBorder flag. With the flag alone the border becomes
    // line type 0, thickness 1 and a fixed grey; with neither, the border fields are not touched.
    if (const TiXmlElement *shape = source.xml->FirstChildElement("shapeStyle")) {
        const XmlAttributes attributes(shape);
        frame.borderLineType = attributes.Int("lineType", 0);
        frame.borderColor = attributes.Text("color");
        frame.borderThickness = attributes.Int("thickness", 0);
    } else if (source.element.Boolean("hasBorder", false)) {
        frame.borderLineType = 0;
        frame.borderColor = "#ffdcdcdc";
        frame.borderThickness = 1;
    }
}

// Fills the property through its setters; the reference text comes from a child node, everything
// else from attributes.
void ReadOral(const PropertySource &source, kiv::PropertyOral &oral)
{
    const XmlAttributes &element = source.element;
    oral.SetShowReference(element.Boolean("showReference", true));
    oral.SetShowPronunciation(element.Boolean("showPronunciation", false));
    // autoShowResult decides whenever it is present, and showResultWidget is looked at only
    // without it. With neither, the result is shown automatically: autoShowResult="false" next to
    // showResultWidget="true" gives false.
    oral.SetAutoShowResult(element.Has("autoShowResult")
                               ? element.Boolean("autoShowResult", true)
                               : element.Boolean("showResultWidget", true));
    const std::string reference = X::GetChildNodeChar(source.xml, "reference");
    // The same reference string goes to both setters, the second pairing it with the resource id.
    oral.SetReferenceText(reference);
    oral.SetPronunciationRes(reference, element.Text("res"));
}

// Text and pronunciation each have two possible sources, and the property's own flags choose which
// one is written. The text carries no trace of the choice, so a reader sees a plain resource id
// and a plain reference.
void WriteOral(const kiv::PropertyOral &oral, TiXmlElement *element)
{
    X::SetAttrBoolean(element, "showReference", oral.IsShowReference());
    X::SetAttrBoolean(element, "showPronunciation", oral.IsShowPronunciation());
    X::SetAttrBoolean(element, "autoShowResult", oral.IsAutoShowResult());
    element->SetAttribute("res",
                          oral.IsCustomPronunciation() ? oral.CustomPronunciationRes()
                                                       : oral.GetPronunciationRes());
    // The pointer from c_str() may belong to a temporary string; that string lives until the call
    // returns, so the call must not be split into a stored pointer and a later use.
    X::SetChildNode(
        element, "reference",
        (oral.IsReferenceUseRef() ? oral.GetReferenceContent() : oral.GetReferenceText()).c_str(),
        true);
}

// Gives null instead of failing when the object is of another class, which lets callers test and
// use the result in one condition.
template<typename Kind> Kind *As(kiv::Property &property)
{
    return dynamic_cast<Kind *>(&property);
}

// The same for constant properties, as the writing side never changes the model.
template<typename Kind> const Kind *As(const kiv::Property &property)
{
    return dynamic_cast<const Kind *>(&property);
}

} // namespace

// Wraps the two elements for ReadProperty, which does the work; the wrapper lasts for this one
// call. Code reading several properties of one element can build a PropertySource once and call
// ReadProperty directly.
void DeserializeProperty(const TiXmlElement *style, const TiXmlElement *element,
                         kiv::Property &property)
{
    ReadProperty(PropertySource(style, element), property);
}

// A property whose type has no case here, or whose class does not match its type tag, is left as
// it was, without any error.
void ReadProperty(const PropertySource &source, kiv::Property &property)
{
    const XmlAttributes &element = source.element;
    switch (property.type) {
    case PropertyType::Layout:
        if (auto *layout = As<kiv::PropertyLayout>(property))
            ReadLayout(source.style, *layout);
        break;
    case PropertyType::Audio:
        // Any mode other than 1 falls back to 0, so a value of 2 reads as 0.
        if (auto *audio = As<kiv::PropertyAudio>(property))
            audio->modeType = element.Int("mode", 0) == 1 ? 1 : 0;
        break;
    case PropertyType::Video:
        if (auto *video = As<kiv::PropertyVideo>(property)) {
            video->autoFlip = element.Boolean("isAutoFlip", false);
            video->autoPlay = element.Boolean("isAutoPlay", false);
            video->autoPlayTime = element.Text("autoPlayTime");
        }
        break;
    case PropertyType::Picture:
        if (auto *picture = As<kiv::PropertyPicture>(property)) {
            // res has to be read before originRes, since it stands in when that attribute is
            // missing: res="7" alone gives 7 for both.
            picture->res = element.Text("res");
            const char *origin = element.Find("originRes");
            picture->originRes = origin ? origin : picture->res;
            picture->shadow = element.Int("shadow", 0);
            picture->enlargeable = element.Boolean("enlargeable", false);
        }
        break;
    case PropertyType::Shape:
        if (auto *shape = As<kiv::PropertyShape>(property)) {
            // Without the child the shape keeps its present values. With it all five fields are
            // replaced, a missing attribute giving 0 or an empty text.
            if (const TiXmlElement *child = source.xml->FirstChildElement("shapeStyle")) {
                const XmlAttributes attributes(child);
                shape->lineType = attributes.Int("lineType", 0);
                shape->fillColor = attributes.Text("fillColor");
                shape->lineColor = attributes.Text("color");
                shape->thickness = attributes.Int("thickness", 0);
                shape->roundRadius = attributes.Int("roundRadius", 0);
            }
        }
        break;
    case PropertyType::LineStyle:
        if (auto *line = As<kiv::PropertyLineStyle>(property)) {
            // As with shapes, an absent child changes nothing, while a present one overwrites all
            // three fields.
            if (const TiXmlElement *child = source.xml->FirstChildElement("lineStyle")) {
                const XmlAttributes attributes(child);
                line->lineType = attributes.Int("lineType", 0);
                line->color = attributes.Text("color");
                line->thickness = attributes.Int("thickness", 0);
            }
        }
        break;
    case PropertyType::DynamicPanel:
        if (auto *panel = As<kiv::PropertyDynamicPanel>(property)) {
            panel->closable = element.Boolean("closable", false);
            panel->movable = element.Boolean("movable", false);
        }
        break;
    case PropertyType::SummaryControl:
        // The flag lies deep in the control's own content, so the element is searched and not its
        // attributes.
        if (auto *summary = As<kiv::PropertySummaryControl>(property))
            summary->accuracyVisible = ReadAccuracyVisible(source.xml);
        break;
    case PropertyType::Widget:
        if (auto *widget = As<kiv::PropertyWidget>(property)) {
            // Stored the other way round: canSkip="false" makes the widget interacted. A missing
            // canSkip counts as true, so such a widget is not interacted.
            widget->interacted = !element.Boolean("canSkip", true);
            widget->pauseOnDisplay = element.Boolean("pauseOnDisplay", false);
            widget->hidePipViewOnDisplay = element.Boolean("hidePipViewOnDisplay", false);
            widget->hideHud = element.Boolean("hideControlHUD", false);
        }
        break;
    case PropertyType::BackgroundBorder:
        if (auto *frame = As<kiv::PropertyBackgroundBorder>(property))
            ReadBackgroundBorder(source, *frame);
        break;
    case PropertyType::Oral:
        if (auto *oral = As<kiv::PropertyOral>(property))
            ReadOral(source, *oral);
        break;
    default:
        break;
    }
}

// Tries the classes in turn and stops at the first match; the type tag plays no part. A property
// of a class not listed writes nothing. Nested styles are appended as new children, so writing the
// same property twice into one element would leave two of them.
void SerializeProperty(const kiv::Property &property, TiXmlElement *style, TiXmlElement *element)
{
    // Layout values go to the style element, where ReadLayout looks for them; the rotation and
    // alpha are written as the model holds them, without the adjustments made on reading.
    if (const auto *layout = As<kiv::PropertyLayout>(property)) {
        style->SetAttribute("x", layout->x);
        style->SetAttribute("y", layout->y);
        style->SetAttribute("width", layout->width);
        style->SetAttribute("height", layout->height);
        style->SetAttribute("rotation", layout->rotation);
        style->SetAttribute("alpha", layout->alpha);
        X::SetAttrBoolean(style, "isAutoAdjust", layout->isAutoAdjust);
    } else if (const auto *audio = As<kiv::PropertyAudio>(property)) {
        element->SetAttribute("mode", audio->modeType);
    } else if (const auto *video = As<kiv::PropertyVideo>(property)) {
        X::SetAttrBoolean(element, "isAutoFlip", video->autoFlip);
    } else if (const auto *picture = As<kiv::PropertyPicture>(property)) {
        element->SetAttribute("res", picture->res);
        element->SetAttribute("originRes", picture->originRes);
        element->SetAttribute("shadow", picture->shadow);
        X::SetAttrBoolean(element, "enlargeable", picture->enlargeable);
    } else if (const auto *shape = As<kiv::PropertyShape>(property)) {
        // The outline colour is named color in the text and lineColor in the model; reading uses
        // the same pairing, and the two must change together.
        TiXmlElement *child = AppendElement(element, "shapeStyle");
        child->SetAttribute("lineType", shape->lineType);
        child->SetAttribute("color", shape->lineColor);
        child->SetAttribute("fillColor", shape->fillColor);
        child->SetAttribute("thickness", shape->thickness);
        child->SetAttribute("roundRadius", shape->roundRadius);
    } else if (const auto *line = As<kiv::PropertyLineStyle>(property)) {
        TiXmlElement *child = AppendElement(element, "lineStyle");
        child->SetAttribute("lineType", line->lineType);
        child->SetAttribute("color", line->color);
        child->SetAttribute("thickness", line->thickness);
    } else if (const auto *panel = As<kiv::PropertyDynamicPanel>(property)) {
        X::SetAttrBoolean(element, "closable", panel->closable);
        X::SetAttrBoolean(element, "movable", panel->movable);
    } else if (const auto *widget = As<kiv::PropertyWidget>(property)) {
        X::SetAttrBoolean(element, "pauseOnDisplay", widget->pauseOnDisplay);
        X::SetAttrBoolean(element, "hidePipViewOnDisplay", widget->hidePipViewOnDisplay);
        X::SetAttrBoolean(element, "hideControlHUD", widget->hideHud);
    } else if (const auto *frame = As<kiv::PropertyBackgroundBorder>(property)) {
        // The one property split over both elements: the colour goes on the style, the border in a
        // shapeStyle child. That child is written even for a border that was read from hasBorder,
        // so it returns as explicit values: 0, #ffdcdcdc and 1.
        style->SetAttribute("backgroundColor", frame->backgroundColor);
        TiXmlElement *child = AppendElement(element, "shapeStyle");
        child->SetAttribute("lineType", frame->borderLineType);
        child->SetAttribute("color", frame->borderColor);
        child->SetAttribute("thickness", frame->borderThickness);
    } else if (const auto *oral = As<kiv::PropertyOral>(property)) {
        WriteOral(*oral, element);
    } else if (const auto *input = As<kiv::PropertyInputText>(property)) {
        // Plain values sit on the element, but the font size goes into a format child of its own.
        element->SetAttribute("maxLength", input->maxLength);
        element->SetAttribute("placeholderText", input->placeholderText);
        element->SetAttribute("text", input->text);
        AppendElement(element, "format")->SetAttribute("fontSize", input->fontSize);
    }
}

} // namespace kivparser
