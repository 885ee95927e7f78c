#include "elementxml_p.h"

#include "decimal_p.h"
#include "elementxml.h"
#include "utility.h"
#include "xmlbuild_p.h"
#include "xmlutility.h"

#include "model/choiceoption.h"
#include "model/elementaudio.h"
#include "model/elementcheckbox.h"
#include "model/elementchoiceexercise.h"
#include "model/elementdynamicpanel.h"
#include "model/elementfactorymanager.h"
#include "model/elementgroup.h"
#include "model/elementinputtext.h"
#include "model/elementlinebase.h"
#include "model/elementpic.h"
#include "model/elementradiobutton.h"
#include "model/elementshape.h"
#include "model/elementsummarycontrol.h"
#include "model/elementtable.h"
#include "model/elementtext.h"
#include "model/elementvideo.h"
#include "model/elementwhiteboard.h"
#include "model/elementwidget.h"
#include "model/page.h"
#include "model/pagemanager.h"
#include "model/paneldata.h"
#include "model/propertylayout.h"
#include "model/utility.h"

#include <tinyxml.h>

#include <string>

namespace kivparser {

namespace {

using X = XmlUtility;

enum ElementType {
    kGroup = 2,
    kChoiceQuestion = 4,
    kPaint = 5,
    kImage = 6,
    kTable = 7,
    kText = 8,
    kDynamicPanel = 9,
    kWhiteboard = 10,
    kWidget = 11,
    kSummaryControl = 12,
    kOralControl = 13,
    kInputText = 14,
    kRadioButton = 15,
    kCheckBox = 16,
    kVideo = 17,
    kAudio = 18,
};

// The readers only see an element that the registry made for its tag, so each kind is the
// class of its type name; the casts still check.
template<typename Kind> Kind *As(kiv::Element &element)
{
    return dynamic_cast<Kind *>(&element);
}

// A TinyXML boolean query: "true", "yes" or "1" at the start, in any case.
bool QueryBool(const TiXmlElement *xml, const char *name)
{
    bool value = false;
    xml->QueryBoolAttribute(name, &value);
    return value;
}

// The player keeps the content it has for an empty text; the editor takes it as it is.
void ReadText(const TiXmlElement *xml, kiv::ElementText &text, Dialect dialect)
{
    text.SetTextArea(X::GetAttrBoolean(xml, "isTextArea", false));
    text.SetLineLetters(X::GetAttrChar(xml, "lineLetters"));
    const std::string content = X::GetChildNodeChar(xml, "content");
    if (!content.empty() || dialect == Dialect::Editor)
        text.content = kiv::Utility::CompatibilityRTL(content);
}

// The player gets the content prepared for it, fixed up for right-to-left fonts; the editor
// gets the content unchanged.
void WriteText(const kiv::ElementText &text, TiXmlElement *xml, Dialect dialect)
{
    X::SetAttrBoolean(xml, "isTextArea", text.IsTextArea());
    xml->SetAttribute("lineLetters", text.GetLineLetters());
    const std::string content = dialect == Dialect::Editor
        ? text.content
        : kiv::Utility::CompatibilityRTL(text.playerContent);
    X::SetChildNode(xml, "content", content.c_str(), true);
}

void ReadChoice(const TiXmlElement *xml, kiv::ElementChoiceExercise &choice)
{
    choice.SetQuestionId(X::GetAttrChar(xml, "questionId"));
    choice.SetLangs(X::GetAttrChar(xml, "langs"));
    choice.SetContent(X::GetChildNodeChar(xml, "text"));
    if (const TiXmlElement *audio = xml->FirstChildElement("audio")) {
        choice.SetContentAudioRes(X::GetAttrChar(audio, "res"));
        choice.SetContentAudioResEnabled(QueryBool(audio, "enabled"));
    }
    if (const TiXmlElement *image = xml->FirstChildElement("image")) {
        choice.SetContentImageRes(X::GetAttrChar(image, "res"));
        choice.SetContentImageResEnabled(QueryBool(image, "enabled"));
    }
    choice.SetSolution(X::GetChildNodeChar(xml, "solution"));
    const TiXmlElement *options = xml->FirstChildElement("options");
    if (!options)
        return;
    choice.SetRandom(X::GetAttrInt(options, "isRandom", 0) != 0);
    choice.SetAnswer(X::GetAttrChar(options, "answerId"));
    for (const TiXmlElement *optionXml = options->FirstChildElement(); optionXml;
         optionXml = optionXml->NextSiblingElement()) {
        kiv::ChoiceOption option;
        option.SetId(X::GetAttrChar(optionXml, "id"));
        if (const TiXmlElement *audio = optionXml->FirstChildElement("audio")) {
            option.SetType(1);
            option.SetRes(X::GetAttrChar(audio, "res"));
            option.SetText(X::GetChildNodeChar(audio, "text"));
        } else if (const TiXmlElement *image = optionXml->FirstChildElement("image")) {
            option.SetType(2);
            option.SetRes(X::GetAttrChar(image, "res"));
        } else {
            option.SetType(0);
            option.SetText(X::GetChildNodeChar(optionXml, "text"));
        }
        choice.AppendOption(option);
    }
}

void WriteContentResource(TiXmlElement *xml, const char *tag, const std::string &res)
{
    TiXmlElement *child = AppendElement(xml, tag);
    child->SetAttribute("res", res);
    child->SetAttribute("enabled", 1);
}

void WriteChoice(const kiv::ElementChoiceExercise &choice, TiXmlElement *xml)
{
    xml->SetAttribute("questionId", choice.GetQuestionId());
    xml->SetAttribute("langs", choice.GetLangs());
    X::SetChildNode(xml, "text", choice.GetContent().c_str(), true);
    if (choice.IsContentImageResEnabled())
        WriteContentResource(xml, "image", choice.GetContentImageRes());
    if (choice.IsContentAudioResEnabled())
        WriteContentResource(xml, "audio", choice.GetContentAudioRes());
    X::SetChildNode(xml, "solution", choice.GetSolution().c_str(), true);
    TiXmlElement *options = AppendElement(xml, "options");
    options->SetAttribute("isRandom", choice.GetRandom() ? 1 : 0);
    options->SetAttribute("answerId", choice.GetAnswer());
    for (int i = 0; i < choice.GetOptionCount(); ++i) {
        const kiv::ChoiceOption &option = *choice.GetOptionAt(i);
        TiXmlElement *optionXml = AppendElement(options, "option");
        optionXml->SetAttribute("id", option.GetId());
        if (option.GetType() == 0 || option.GetType() == 1)
            X::SetChildNode(optionXml, "text", option.GetText().c_str(), true);
        if (option.GetType() == 1)
            AppendElement(optionXml, "audio")->SetAttribute("res", option.GetRes());
        else if (option.GetType() == 2)
            AppendElement(optionXml, "image")->SetAttribute("res", option.GetRes());
    }
}

// Overwrites the written frame with the layout grown by the margin on every side.
void WriteFrameMargin(const kiv::Element &element, TiXmlElement *xml, std::int64_t margin)
{
    TiXmlElement *style = xml->FirstChildElement("style");
    const kiv::PropertyLayout *layout = element.GetLayout();
    if (!style || !layout)
        return;
    style->SetAttribute("x", ClampToInt(layout->x - margin));
    style->SetAttribute("y", ClampToInt(layout->y - margin));
    style->SetAttribute("width", ClampToInt(layout->width + 2 * margin));
    style->SetAttribute("height", ClampToInt(layout->height + 2 * margin));
}

void WritePaintMargin(kiv::Element &element, TiXmlElement *xml)
{
    const std::string &name = element.GetTypeName();
    std::int64_t margin = 0;
    if (Utility::IsLineType(name)) {
        if (const auto *line = As<kiv::ElementLineBase>(element))
            margin = 2 * static_cast<std::int64_t>(line->GetThickness());
    } else if (Utility::IsShapeType(name)) {
        if (const auto *shape = As<kiv::ElementShape>(element))
            margin = shape->GetThickness();
    }
    if (margin > 0)
        WriteFrameMargin(element, xml, margin);
}

void ReadSummary(const TiXmlElement *xml, kiv::ElementFactoryManager &factories,
                 kiv::PageManager &pages, kiv::ElementSummaryControl &summary, Dialect dialect)
{
    const TiXmlElement *learned = xml->FirstChildElement("group");
    if (!learned)
        return;
    ReadElement(learned, factories, pages, *summary.GetLearnedGroup(), dialect);
    if (const TiXmlElement *unlearned = learned->NextSiblingElement())
        ReadElement(unlearned, factories, pages, *summary.GetUnlearnedGroup(), dialect);
}

void WriteSummary(kiv::ElementSummaryControl &summary, TiXmlElement *xml, Dialect dialect)
{
    xml->SetAttribute("isLearnGroupId", 1);
    xml->SetAttribute("unLearnGroupId", 2);
    int id = 1;
    for (kiv::ElementGroup *group : { summary.GetLearnedGroup(), summary.GetUnlearnedGroup() }) {
        // The player finds the two groups by these ids; they stay in the model.
        if (dialect == Dialect::Player) {
            group->id = id;
            group->GetTriggerList().SetOwnerId(id);
        }
        ++id;
        WriteElement(*group, AppendElement(xml, "group"), dialect);
    }
}

void ReadPanels(const TiXmlElement *xml, kiv::PageManager &pages, kiv::ElementDynamicPanel &panel,
                Dialect dialect)
{
    const TiXmlElement *states = xml->FirstChildElement("states");
    const TiXmlElement *first = states ? states->FirstChildElement("state") : nullptr;
    for (const TiXmlElement *state = first; state; state = state->NextSiblingElement()) {
        const kiv::SharedPtr<kiv::Page> page = pages.GetById(X::GetAttrInt(state, "ref", 0));
        if (!page)
            continue;
        kiv::PanelData *data = panel.AppendPanel(X::GetAttrChar(state, "name"), page);
        if (dialect == Dialect::Editor)
            data->snapshot = X::GetAttrChar(state, "snapshot");
    }
}

void WritePanels(const kiv::ElementDynamicPanel &panel, TiXmlElement *xml, Dialect dialect)
{
    TiXmlElement *states = AppendElement(xml, "states");
    for (int i = 0; i < panel.GetPanelCount(); ++i) {
        const kiv::PanelData &data = *panel.GetPanelAt(i);
        TiXmlElement *state = AppendElement(states, "state");
        state->SetAttribute("name", data.name);
        state->SetAttribute("ref", data.page ? data.page->id : 0);
        if (dialect == Dialect::Editor)
            state->SetAttribute("snapshot", data.snapshot);
    }
}

std::vector<kiv::Element *> Children(const kiv::Element &element)
{
    std::vector<kiv::Element *> children;
    for (int i = 0; i < element.GetChildCount(); ++i)
        children.push_back(element.GetChildAt(i));
    return children;
}

void ReadWidget(const TiXmlElement *xml, kiv::ElementWidget &widget)
{
    widget.key = X::GetAttrChar(xml, "key");
    widget.SetVerificatable(X::GetAttrBoolean(xml, "verificatable", false));
    widget.SetWidgetReady(X::GetAttrBoolean(xml, "widgetReady", false));
    widget.userData = X::GetAttrChar(xml, "user_data");
    kiv::PropertyLayout *layout = widget.GetLayout();
    if (layout->width == 0)
        layout->width = 1280;
    if (layout->height == 0)
        layout->height = 720;
}

void WriteWidget(const kiv::ElementWidget &widget, TiXmlElement *xml)
{
    xml->SetAttribute("key", widget.key);
    xml->SetAttribute("popup", "false");
    X::SetAttrBoolean(xml, "verificatable", widget.Verificatable());
    X::SetAttrBoolean(xml, "widgetReady", widget.GetWidgetReady());
    if (!widget.userData.empty())
        xml->SetAttribute("user_data", widget.userData);
}

void ReadInput(const TiXmlElement *xml, kiv::ElementInputText &input)
{
    input.SetPlaceholderText(X::GetAttrChar(xml, "placeholderText"));
    input.SetText(X::GetAttrChar(xml, "text"));
    input.SetMaxLength(X::GetAttrInt(xml, "maxLength", 0));
    input.SetDigitalOnly(std::string(X::GetAttrChar(xml, "contentType")) == "number");
    if (const TiXmlElement *format = xml->FirstChildElement("format"))
        input.SetFontSize(X::GetAttrInt(format, "fontSize", 0));
}

void SetToggleSize(kiv::Element &element)
{
    element.GetLayout()->width = 60;
    element.GetLayout()->height = 60;
}

void ReadMedia(const TiXmlElement *xml, std::string &resId, std::int64_t &duration,
               int defaultDuration)
{
    resId = X::GetAttrChar(xml, "res");
    duration = X::GetAttrInt(xml, "duration", defaultDuration);
}

} // namespace

void ReadKindData(int elementType, const TiXmlElement *xml, kiv::ElementFactoryManager &factories,
                  kiv::PageManager &pages, kiv::Element &element, Dialect dialect)
{
    const bool editor = dialect == Dialect::Editor;
    switch (elementType) {
    case kGroup:
        if (const TiXmlElement *elements = xml->FirstChildElement("elements"))
            ReadElements(elements, factories, pages, nullptr, &element, dialect);
        break;
    case kChoiceQuestion:
        if (auto *choice = As<kiv::ElementChoiceExercise>(element))
            ReadChoice(xml, *choice);
        break;
    case kPaint:
        if (auto *paint = As<kiv::ElementPaintBase>(element))
            paint->SetResId(X::GetAttrChar(xml, "res"));
        if (editor)
            ReadEditorPaint(xml, element);
        break;
    case kImage:
        if (editor)
            ReadEditorClip(xml, element);
        break;
    case kTable:
        if (auto *table = As<kiv::ElementTable>(element))
            table->SetResId(X::GetAttrChar(xml, "res"));
        if (editor)
            ReadEditorTable(xml, element);
        break;
    case kText:
        if (auto *text = As<kiv::ElementText>(element))
            ReadText(xml, *text, dialect);
        break;
    case kDynamicPanel:
        if (auto *panel = As<kiv::ElementDynamicPanel>(element))
            ReadPanels(xml, pages, *panel, dialect);
        break;
    case kWhiteboard:
        if (auto *board = As<kiv::ElementWhiteBoard>(element))
            board->SetResId(X::GetAttrChar(xml, "res"));
        break;
    case kWidget:
        if (auto *widget = As<kiv::ElementWidget>(element))
            ReadWidget(xml, *widget);
        break;
    case kSummaryControl:
        if (auto *summary = As<kiv::ElementSummaryControl>(element))
            ReadSummary(xml, factories, pages, *summary, dialect);
        break;
    case kInputText:
        if (auto *input = As<kiv::ElementInputText>(element))
            ReadInput(xml, *input);
        break;
    case kRadioButton:
        if (auto *radio = As<kiv::ElementRadioButton>(element)) {
            radio->SetRadioGroupId(X::GetAttrInt(xml, "radioGroupId", 0));
            radio->SetChecked(X::GetAttrBoolean(xml, "checked", false));
            SetToggleSize(element);
        }
        break;
    case kCheckBox:
        if (auto *box = As<kiv::ElementCheckBox>(element)) {
            box->SetChecked(X::GetAttrBoolean(xml, "checked", false));
            SetToggleSize(element);
        }
        break;
    case kVideo:
        if (auto *video = As<kiv::ElementVideo>(element)) {
            ReadMedia(xml, video->resId, video->duration, -1);
            video->snapshot = X::GetAttrChar(xml, "snapshot");
            video->converted = X::GetAttrBoolean(xml, "converted", true);
        }
        break;
    case kAudio:
        if (auto *audio = As<kiv::ElementAudio>(element))
            ReadMedia(xml, audio->resId, audio->duration, 0);
        break;
    default:
        break;
    }
}

void WriteKindData(int elementType, kiv::Element &element, TiXmlElement *xml, Dialect dialect)
{
    const bool editor = dialect == Dialect::Editor;
    switch (elementType) {
    case kGroup: {
        TiXmlElement *elements = AppendElement(xml, "elements");
        if (!editor) {
            WriteElements(Children(element), elements, true, dialect);
            break;
        }
        // The editor keeps the members in their own order.
        for (kiv::Element *child : Children(element))
            SerializeEditorElement(*child, AppendElement(elements, child->GetTypeName()));
        break;
    }
    case kChoiceQuestion:
        if (auto *choice = As<kiv::ElementChoiceExercise>(element))
            WriteChoice(*choice, xml);
        break;
    case kPaint:
        if (auto *paint = As<kiv::ElementPaintBase>(element))
            xml->SetAttribute("res", paint->GetResId());
        if (editor)
            WriteEditorPaint(element, xml);
        else
            WritePaintMargin(element, xml);
        break;
    case kImage:
        if (editor) {
            WriteEditorClip(element, xml);
        } else if (auto *picture = As<kiv::ElementPic>(element)) {
            // Room for the drop shadow around the picture.
            if (picture->GetShadow() != 0)
                WriteFrameMargin(element, xml, 20);
        }
        break;
    case kTable:
        if (auto *table = As<kiv::ElementTable>(element))
            xml->SetAttribute("res", table->GetResId());
        if (editor)
            WriteEditorTable(element, xml);
        break;
    case kText:
        if (auto *text = As<kiv::ElementText>(element))
            WriteText(*text, xml, dialect);
        break;
    case kDynamicPanel:
        if (auto *panel = As<kiv::ElementDynamicPanel>(element))
            WritePanels(*panel, xml, dialect);
        break;
    case kWidget:
        if (auto *widget = As<kiv::ElementWidget>(element))
            WriteWidget(*widget, xml);
        break;
    case kSummaryControl:
        if (auto *summary = As<kiv::ElementSummaryControl>(element))
            WriteSummary(*summary, xml, dialect);
        break;
    case kInputText:
        if (auto *input = As<kiv::ElementInputText>(element))
            xml->SetAttribute("contentType", input->GetDigitalOnly() ? "number" : "text");
        break;
    case kRadioButton:
        if (auto *radio = As<kiv::ElementRadioButton>(element)) {
            xml->SetAttribute("radioGroupId", radio->GetRadioGroupId());
            X::SetAttrBoolean(xml, "checked", radio->GetChecked());
        }
        break;
    case kCheckBox:
        if (auto *box = As<kiv::ElementCheckBox>(element))
            X::SetAttrBoolean(xml, "checked", box->GetChecked());
        break;
    case kVideo:
        if (auto *video = As<kiv::ElementVideo>(element)) {
            xml->SetAttribute("res", video->resId);
            xml->SetAttribute("snapshot", video->snapshot);
            xml->SetAttribute("duration", ClampToInt(video->duration));
            X::SetAttrBoolean(xml, "converted", video->converted);
        }
        break;
    case kAudio:
        if (auto *audio = As<kiv::ElementAudio>(element)) {
            xml->SetAttribute("res", audio->resId);
            xml->SetAttribute("duration", ClampToInt(audio->duration));
        }
        break;
    default:
        break;
    }
}

} // namespace kivparser
