#include "elementxml.h"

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

int NormalisedRotation(int rotation)
{
    return rotation == 360 ? 360 : rotation % 360;
}

void ReadLayout(const TiXmlElement *style, kiv::PropertyLayout &layout)
{
    layout.x = X::GetAttrInt(style, "x", 0);
    layout.y = X::GetAttrInt(style, "y", 0);
    layout.width = X::GetAttrInt(style, "width", 0);
    layout.height = X::GetAttrInt(style, "height", 0);
    layout.rotation = NormalisedRotation(X::GetAttrInt(style, "rotation", 0));
    const int alpha = X::GetAttrInt(style, "alpha", 0);
    layout.alpha = alpha == 0 ? 1 : alpha;
    layout.isAutoAdjust = X::GetAttrBoolean(style, "isAutoAdjust", false);
}

bool ReadAccuracyVisible(const TiXmlElement *element)
{
    const TiXmlElement *group = element->FirstChildElement("group");
    const TiXmlElement *elements = group ? group->FirstChildElement("elements") : nullptr;
    if (!elements)
        return false;
    for (const TiXmlElement *text = elements->FirstChildElement("text"); text;
         text = text->NextSiblingElement("text")) {
        if (X::GetAttrInt(text, "id", 0) == kAccuracyTextId)
            return X::GetAttrBoolean(text, "visible", false);
    }
    return false;
}

void ReadBackgroundBorder(const TiXmlElement *style, const TiXmlElement *element,
                          kiv::PropertyBackgroundBorder &frame)
{
    if (X::ExistAttr(style, "backgroundColor"))
        frame.backgroundColor = X::GetAttrChar(style, "backgroundColor");
    if (const TiXmlElement *shape = element->FirstChildElement("shapeStyle")) {
        frame.borderLineType = X::GetAttrInt(shape, "lineType", 0);
        frame.borderColor = X::GetAttrChar(shape, "color");
        frame.borderThickness = X::GetAttrInt(shape, "thickness", 0);
    } else if (X::GetAttrBoolean(element, "hasBorder", false)) {
        frame.borderLineType = 0;
        frame.borderColor = "#ffdcdcdc";
        frame.borderThickness = 1;
    }
}

void ReadOral(const TiXmlElement *element, kiv::PropertyOral &oral)
{
    oral.SetShowReference(X::GetAttrBoolean(element, "showReference", true));
    oral.SetShowPronunciation(X::GetAttrBoolean(element, "showPronunciation", false));
    oral.SetAutoShowResult(X::ExistAttr(element, "autoShowResult")
                               ? X::GetAttrBoolean(element, "autoShowResult", true)
                               : X::GetAttrBoolean(element, "showResultWidget", true));
    const std::string reference = X::GetChildNodeChar(element, "reference");
    oral.SetReferenceText(reference);
    oral.SetPronunciationRes(reference, X::GetAttrChar(element, "res"));
}

void WriteOral(const kiv::PropertyOral &oral, TiXmlElement *element)
{
    X::SetAttrBoolean(element, "showReference", oral.IsShowReference());
    X::SetAttrBoolean(element, "showPronunciation", oral.IsShowPronunciation());
    X::SetAttrBoolean(element, "autoShowResult", oral.IsAutoShowResult());
    element->SetAttribute("res",
                          oral.IsCustomPronunciation() ? oral.CustomPronunciationRes()
                                                       : oral.GetPronunciationRes());
    X::SetChildNode(
        element, "reference",
        (oral.IsReferenceUseRef() ? oral.GetReferenceContent() : oral.GetReferenceText()).c_str(),
        true);
}

template<typename Kind> Kind *As(kiv::Property &property)
{
    return dynamic_cast<Kind *>(&property);
}

template<typename Kind> const Kind *As(const kiv::Property &property)
{
    return dynamic_cast<const Kind *>(&property);
}

} // namespace

void DeserializeProperty(const TiXmlElement *style, const TiXmlElement *element,
                         kiv::Property &property)
{
    if (auto *layout = As<kiv::PropertyLayout>(property)) {
        ReadLayout(style, *layout);
    } else if (auto *audio = As<kiv::PropertyAudio>(property)) {
        audio->modeType = X::GetAttrInt(element, "mode", 0) == 1 ? 1 : 0;
    } else if (auto *video = As<kiv::PropertyVideo>(property)) {
        video->autoFlip = X::GetAttrBoolean(element, "isAutoFlip", false);
        video->autoPlay = X::GetAttrBoolean(element, "isAutoPlay", false);
        video->autoPlayTime = X::GetAttrChar(element, "autoPlayTime");
    } else if (auto *picture = As<kiv::PropertyPicture>(property)) {
        picture->res = X::GetAttrChar(element, "res");
        picture->originRes = X::ExistAttr(element, "originRes")
            ? X::GetAttrChar(element, "originRes")
            : picture->res;
        picture->shadow = X::GetAttrInt(element, "shadow", 0);
        picture->enlargeable = X::GetAttrBoolean(element, "enlargeable", false);
    } else if (auto *shape = As<kiv::PropertyShape>(property)) {
        if (const TiXmlElement *child = element->FirstChildElement("shapeStyle")) {
            shape->lineType = X::GetAttrInt(child, "lineType", 0);
            shape->fillColor = X::GetAttrChar(child, "fillColor");
            shape->lineColor = X::GetAttrChar(child, "color");
            shape->thickness = X::GetAttrInt(child, "thickness", 0);
            shape->roundRadius = X::GetAttrInt(child, "roundRadius", 0);
        }
    } else if (auto *line = As<kiv::PropertyLineStyle>(property)) {
        if (const TiXmlElement *child = element->FirstChildElement("lineStyle")) {
            line->lineType = X::GetAttrInt(child, "lineType", 0);
            line->color = X::GetAttrChar(child, "color");
            line->thickness = X::GetAttrInt(child, "thickness", 0);
        }
    } else if (auto *panel = As<kiv::PropertyDynamicPanel>(property)) {
        panel->closable = X::GetAttrBoolean(element, "closable", false);
        panel->movable = X::GetAttrBoolean(element, "movable", false);
    } else if (auto *summary = As<kiv::PropertySummaryControl>(property)) {
        summary->accuracyVisible = ReadAccuracyVisible(element);
    } else if (auto *widget = As<kiv::PropertyWidget>(property)) {
        widget->interacted = !X::GetAttrBoolean(element, "canSkip", true);
        widget->pauseOnDisplay = X::GetAttrBoolean(element, "pauseOnDisplay", false);
        widget->hidePipViewOnDisplay = X::GetAttrBoolean(element, "hidePipViewOnDisplay", false);
        widget->hideHud = X::GetAttrBoolean(element, "hideControlHUD", false);
    } else if (auto *frame = As<kiv::PropertyBackgroundBorder>(property)) {
        ReadBackgroundBorder(style, element, *frame);
    } else if (auto *oral = As<kiv::PropertyOral>(property)) {
        ReadOral(element, *oral);
    }
}

void SerializeProperty(const kiv::Property &property, TiXmlElement *style, TiXmlElement *element)
{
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
        style->SetAttribute("backgroundColor", frame->backgroundColor);
        TiXmlElement *child = AppendElement(element, "shapeStyle");
        child->SetAttribute("lineType", frame->borderLineType);
        child->SetAttribute("color", frame->borderColor);
        child->SetAttribute("thickness", frame->borderThickness);
    } else if (const auto *oral = As<kiv::PropertyOral>(property)) {
        WriteOral(*oral, element);
    } else if (const auto *input = As<kiv::PropertyInputText>(property)) {
        element->SetAttribute("maxLength", input->maxLength);
        element->SetAttribute("placeholderText", input->placeholderText);
        element->SetAttribute("text", input->text);
        AppendElement(element, "format")->SetAttribute("fontSize", input->fontSize);
    }
}

} // namespace kivparser
