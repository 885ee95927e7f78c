/*
 * Reads and writes the data an element has beyond the part common to all kinds. ReadKindData and
 * WriteKindData look the type number up in kKinds and call the functions of its row, which first
 * cast the element to its class and do nothing if that fails. Groups and summary controls pass
 * their members back to the general element functions, with the same dialect. The caller has to
 * handle the common part first: some readers correct the layout, and some player writers overwrite
 * the "style" child. The dialect decides between the editor's own data and the player's prepared
 * text and wider frames.
 */
#include "elementxml_p.h"

#include "decimal_p.h"
#include "elementxml.h"
#include "utility.h"
#include "xmlattributes_p.h"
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

// The values are the type numbers callers pass to ReadKindData and WriteKindData, so they must not
// be renumbered here alone. A number without a row in kKinds, such as kOralControl, reads and
// writes nothing.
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
    // The pointer form of the cast gives null for another class instead of throwing; callers test
    // for that and skip the element's data.
    return dynamic_cast<Kind *>(&element);
}

// What a kind's reader needs besides the XML and the element.
struct ReadContext
{
    kiv::ElementFactoryManager &factories;
    // ReadPanels resolves page ids here, so the pages a panel shows must be in the store before
    // its element is read.
    kiv::PageManager &pages;
    Dialect dialect;
};

using KindReader
    = void (*)(const TiXmlElement *xml, kiv::Element &element, const ReadContext &context);
using KindWriter = void (*)(kiv::Element &element, TiXmlElement *xml, Dialect dialect);

// A kind's reader and writer take the element as their own class.
template<typename Kind, void (*Read)(const TiXmlElement *, Kind &, const ReadContext &)>
void ReadAs(const TiXmlElement *xml, kiv::Element &element, const ReadContext &context)
{
    if (auto *kind = As<Kind>(element))
        Read(xml, *kind, context);
}

template<typename Kind, void (*Write)(Kind &, TiXmlElement *, Dialect)>
void WriteAs(kiv::Element &element, TiXmlElement *xml, Dialect dialect)
{
    if (auto *kind = As<Kind>(element))
        Write(*kind, xml, dialect);
}

// A TinyXML boolean query: "true", "yes" or "1" at the start, in any case.
bool QueryBool(const TiXmlElement *xml, const char *name)
{
    // Stays false when the attribute is missing or is no boolean, because the query then leaves
    // the variable alone.
    bool value = false;
    xml->QueryBoolAttribute(name, &value);
    return value;
}

// The player keeps the content it has for an empty text; the editor takes it as it is.
void ReadText(const TiXmlElement *xml, kiv::ElementText &text, const ReadContext &context)
{
    const XmlAttributes attributes(xml);
    text.SetTextArea(attributes.Boolean("isTextArea", false));
    text.SetLineLetters(attributes.Text("lineLetters"));
    // Both dialects run a text through CompatibilityRTL; the dialect only matters when the text is
    // empty.
    const std::string content = X::GetChildNodeChar(xml, "content");
    if (!content.empty() || context.dialect == Dialect::Editor)
        text.content = kiv::Utility::CompatibilityRTL(content);
}

// The player gets the content prepared for it, fixed up for right-to-left fonts; the editor
// gets the content unchanged.
void WriteText(kiv::ElementText &text, TiXmlElement *xml, Dialect dialect)
{
    X::SetAttrBoolean(xml, "isTextArea", text.IsTextArea());
    xml->SetAttribute("lineLetters", text.GetLineLetters());
    // The player text comes from playerContent, which is not derived from content here, so it has
    // to be up to date before a player file is written.
    const std::string content = dialect == Dialect::Editor
        ? text.content
        : kiv::Utility::CompatibilityRTL(text.playerContent);
    X::SetChildNode(xml, "content", content.c_str(), true);
}

void ReadChoice(const TiXmlElement *xml, kiv::ElementChoiceExercise &choice, const ReadContext &)
{
    choice.SetQuestionId(X::GetAttrChar(xml, "questionId"));
    choice.SetLangs(X::GetAttrChar(xml, "langs"));
    choice.SetContent(X::GetChildNodeChar(xml, "text"));
    // A missing "audio" or "image" child leaves the resource and its enabled flag as they were;
    // nothing is reset.
    if (const TiXmlElement *audio = xml->FirstChildElement("audio")) {
        choice.SetContentAudioRes(X::GetAttrChar(audio, "res"));
        choice.SetContentAudioResEnabled(QueryBool(audio, "enabled"));
    }
    if (const TiXmlElement *image = xml->FirstChildElement("image")) {
        choice.SetContentImageRes(X::GetAttrChar(image, "res"));
        choice.SetContentImageResEnabled(QueryBool(image, "enabled"));
    }
    choice.SetSolution(X::GetChildNodeChar(xml, "solution"));
    // Without "options", the random flag and the answer also stay as they were.
    const TiXmlElement *options = xml->FirstChildElement("options");
    if (!options)
        return;
    choice.SetRandom(X::GetAttrInt(options, "isRandom", 0) != 0);
    choice.SetAnswer(X::GetAttrChar(options, "answerId"));
    for (const TiXmlElement *optionXml = options->FirstChildElement(); optionXml;
         optionXml = optionXml->NextSiblingElement()) {
        kiv::ChoiceOption option;
        option.SetId(X::GetAttrChar(optionXml, "id"));
        // The type is not stored in the file but follows from the child found: "audio" gives 1,
        // "image" 2 and neither 0. With both present, "audio" wins.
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
        // Options are added to those the exercise has; none are cleared first.
        choice.AppendOption(option);
    }
}

// Writes the flag as a fixed 1 because it is called for enabled resources only. A disabled one is
// not written, so its resource id does not reach the file.
void WriteContentResource(TiXmlElement *xml, const char *tag, const std::string &res)
{
    TiXmlElement *child = AppendElement(xml, tag);
    child->SetAttribute("res", res);
    child->SetAttribute("enabled", 1);
}

void WriteChoice(kiv::ElementChoiceExercise &choice, TiXmlElement *xml, Dialect)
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
        // The type number itself is not written. An option of type 1 or 2 is recognised later by
        // its "audio" or "image" child, and one of any other type is read back as 0.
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
    // The "style" child must already be there, written with the common part; without it nothing
    // happens. The model keeps its layout. With margin 20, a frame at 100, 50 of 300 by 200 is
    // written as 80, 30 and 340 by 240.
    TiXmlElement *style = xml->FirstChildElement("style");
    const kiv::PropertyLayout *layout = element.GetLayout();
    if (!style || !layout)
        return;
    style->SetAttribute("x", ClampToInt(layout->x - margin));
    style->SetAttribute("y", ClampToInt(layout->y - margin));
    style->SetAttribute("width", ClampToInt(layout->width + 2 * margin));
    style->SetAttribute("height", ClampToInt(layout->height + 2 * margin));
}

// Lines get twice their thickness on each side, shapes once: a thickness of 3 makes a line's frame
// 12 wider and higher, a shape's 6. Other types and a thickness of 0 leave the frame as written.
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

void ReadSummary(const TiXmlElement *xml, kiv::ElementSummaryControl &summary,
                 const ReadContext &context)
{
    // Position decides, not an id: the first "group" is the learned one, and the element right
    // after it, whatever its tag, the unlearned one.
    const TiXmlElement *learned = xml->FirstChildElement("group");
    if (!learned)
        return;
    ReadElement(learned, context.factories, context.pages, *summary.GetLearnedGroup(),
                context.dialect);
    if (const TiXmlElement *unlearned = learned->NextSiblingElement()) {
        ReadElement(unlearned, context.factories, context.pages, *summary.GetUnlearnedGroup(),
                    context.dialect);
    }
}

void WriteSummary(kiv::ElementSummaryControl &summary, TiXmlElement *xml, Dialect dialect)
{
    xml->SetAttribute("isLearnGroupId", 1);
    // The two fixed numbers must agree with the ids the loop hands out, starting at 1 with the
    // learned group.
    xml->SetAttribute("unLearnGroupId", 2);
    int id = 1;
    // Learned comes first because ReadSummary tells the groups apart by their order.
    for (kiv::ElementGroup *group : { summary.GetLearnedGroup(), summary.GetUnlearnedGroup() }) {
        // The player finds the two groups by these ids; they stay in the model.
        if (dialect == Dialect::Player) {
            // The trigger list records the id of its owner, so it is changed along with the group.
            // The editor dialect leaves both as they are.
            group->id = id;
            group->GetTriggerList().SetOwnerId(id);
        }
        ++id;
        WriteElement(*group, AppendElement(xml, "group"), dialect);
    }
}

void ReadPanels(const TiXmlElement *xml, kiv::ElementDynamicPanel &panel,
                const ReadContext &context)
{
    const TiXmlElement *states = xml->FirstChildElement("states");
    const TiXmlElement *first = states ? states->FirstChildElement("state") : nullptr;
    for (const TiXmlElement *state = first; state; state = state->NextSiblingElement()) {
        const XmlAttributes attributes(state);
        // A state whose page is not in the store is dropped, so the panel can end up with fewer
        // states than the file has.
        const kiv::SharedPtr<kiv::Page> page = context.pages.GetById(attributes.Int("ref", 0));
        if (!page)
            continue;
        kiv::PanelData *data = panel.AppendPanel(attributes.Text("name"), page);
        if (context.dialect == Dialect::Editor)
            data->snapshot = attributes.Text("snapshot");
    }
}

void WritePanels(kiv::ElementDynamicPanel &panel, TiXmlElement *xml, Dialect dialect)
{
    TiXmlElement *states = AppendElement(xml, "states");
    for (int i = 0; i < panel.GetPanelCount(); ++i) {
        const kiv::PanelData &data = *panel.GetPanelAt(i);
        TiXmlElement *state = AppendElement(states, "state");
        state->SetAttribute("name", data.name);
        // Only the id of the page is stored, and the page itself is not written here; a state
        // without a page gets 0.
        state->SetAttribute("ref", data.page ? data.page->id : 0);
        if (dialect == Dialect::Editor)
            state->SetAttribute("snapshot", data.snapshot);
    }
}

// A copy of the child pointers in their order; the vector owns nothing.
std::vector<kiv::Element *> Children(const kiv::Element &element)
{
    std::vector<kiv::Element *> children;
    for (int i = 0; i < element.GetChildCount(); ++i)
        children.push_back(element.GetChildAt(i));
    return children;
}

void ReadWidget(const TiXmlElement *xml, kiv::ElementWidget &widget, const ReadContext &)
{
    widget.key = X::GetAttrChar(xml, "key");
    widget.SetVerificatable(X::GetAttrBoolean(xml, "verificatable", false));
    widget.SetWidgetReady(X::GetAttrBoolean(xml, "widgetReady", false));
    widget.userData = X::GetAttrChar(xml, "user_data");
    // Needs the layout already read. The sides are filled in separately: 0 by 600 becomes 1280 by
    // 600, and 0 by 0 becomes 1280 by 720.
    kiv::PropertyLayout *layout = widget.GetLayout();
    if (layout->width == 0)
        layout->width = 1280;
    if (layout->height == 0)
        layout->height = 720;
}

void WriteWidget(kiv::ElementWidget &widget, TiXmlElement *xml, Dialect)
{
    xml->SetAttribute("key", widget.key);
    xml->SetAttribute("popup", "false");
    X::SetAttrBoolean(xml, "verificatable", widget.Verificatable());
    X::SetAttrBoolean(xml, "widgetReady", widget.GetWidgetReady());
    if (!widget.userData.empty())
        xml->SetAttribute("user_data", widget.userData);
}

void ReadInput(const TiXmlElement *xml, kiv::ElementInputText &input, const ReadContext &)
{
    input.SetPlaceholderText(X::GetAttrChar(xml, "placeholderText"));
    input.SetText(X::GetAttrChar(xml, "text"));
    input.SetMaxLength(X::GetAttrInt(xml, "maxLength", 0));
    // Just the exact word "number" turns digits-only input on; WriteInput writes "text" otherwise.
    // The std::string makes this compare characters, not pointers.
    input.SetDigitalOnly(std::string(X::GetAttrChar(xml, "contentType")) == "number");
    if (const TiXmlElement *format = xml->FirstChildElement("format"))
        input.SetFontSize(X::GetAttrInt(format, "fontSize", 0));
}

// Replaces the width and height the common part has read, while the position stays. The layout
// must exist, as it is used without a test.
void SetToggleSize(kiv::Element &element)
{
    element.GetLayout()->width = 60;
    element.GetLayout()->height = 60;
}

// The defaults differ: a video without a duration gets -1, an audio 0. The value is read as an
// int, the same range the writers clamp the 64-bit field to.
void ReadMedia(const TiXmlElement *xml, std::string &resId, std::int64_t &duration,
               int defaultDuration)
{
    resId = X::GetAttrChar(xml, "res");
    duration = X::GetAttrInt(xml, "duration", defaultDuration);
}

void ReadGroup(const TiXmlElement *xml, kiv::Element &group, const ReadContext &context)
{
    // A group without an "elements" child is left as it is; otherwise its members are read in the
    // dialect of the group.
    if (const TiXmlElement *elements = xml->FirstChildElement("elements"))
        ReadElements(elements, context.factories, context.pages, nullptr, &group, context.dialect);
}

void WriteGroup(kiv::Element &group, TiXmlElement *xml, Dialect dialect)
{
    TiXmlElement *elements = AppendElement(xml, "elements");
    // The player writer takes all members in one call, while the editor branch writes them singly,
    // with the type name as the tag.
    if (dialect == Dialect::Player) {
        WriteElements(Children(group), elements, true, dialect);
        return;
    }
    // The editor keeps the members in their own order.
    for (kiv::Element *child : Children(group))
        SerializeEditorElement(*child, AppendElement(elements, child->GetTypeName()));
}

// Shapes, lines and tables name their resource; the editor keeps data of its own beside it,
// the player room for the outline of shapes and lines.
template<typename Kind, void (*ReadEditor)(const TiXmlElement *, kiv::Element &)>
void ReadResourceKind(const TiXmlElement *xml, kiv::Element &element, const ReadContext &context)
{
    // Has its own cast, so it stands in the table without ReadAs. The player dialect reads the
    // resource id and nothing else here.
    Kind *kind = As<Kind>(element);
    if (!kind)
        return;
    kind->SetResId(X::GetAttrChar(xml, "res"));
    if (context.dialect == Dialect::Editor)
        ReadEditor(xml, *kind);
}

template<typename Kind, void (*WriteEditor)(const kiv::Element &, TiXmlElement *),
         void (*WritePlayer)(kiv::Element &, TiXmlElement *)>
void WriteResourceKind(kiv::Element &element, TiXmlElement *xml, Dialect dialect)
{
    Kind *kind = As<Kind>(element);
    if (!kind)
        return;
    // The resource id is written for both dialects; then exactly one of the two functions adds the
    // rest. WritePaintMargin, given as WritePlayer, changes the frame already in the XML.
    xml->SetAttribute("res", kind->GetResId());
    if (dialect == Dialect::Editor)
        WriteEditor(*kind, xml);
    else
        WritePlayer(*kind, xml);
}

// Fills the WritePlayer place for tables. WriteResourceKind calls that argument without a null
// test, so a real function is needed.
void NothingMore(kiv::Element &, TiXmlElement *) { }

void ReadImage(const TiXmlElement *xml, kiv::ElementPic &picture, const ReadContext &context)
{
    if (context.dialect == Dialect::Editor)
        ReadEditorClip(xml, picture);
}

void WriteImage(kiv::ElementPic &picture, TiXmlElement *xml, Dialect dialect)
{
    // Only the player file gets the wider frame: with a shadow, a picture 200 wide is written 240
    // wide.
    if (dialect == Dialect::Editor)
        WriteEditorClip(picture, xml);
    else if (picture.GetShadow() != 0)
        WriteFrameMargin(picture, xml, 20); // room for the drop shadow around the picture
}

void ReadWhiteboard(const TiXmlElement *xml, kiv::ElementWhiteBoard &board, const ReadContext &)
{
    board.SetResId(X::GetAttrChar(xml, "res"));
}

void WriteInput(kiv::ElementInputText &input, TiXmlElement *xml, Dialect)
{
    xml->SetAttribute("contentType", input.GetDigitalOnly() ? "number" : "text");
}

void ReadRadio(const TiXmlElement *xml, kiv::ElementRadioButton &radio, const ReadContext &)
{
    radio.SetRadioGroupId(X::GetAttrInt(xml, "radioGroupId", 0));
    radio.SetChecked(X::GetAttrBoolean(xml, "checked", false));
    SetToggleSize(radio);
}

void WriteRadio(kiv::ElementRadioButton &radio, TiXmlElement *xml, Dialect)
{
    xml->SetAttribute("radioGroupId", radio.GetRadioGroupId());
    X::SetAttrBoolean(xml, "checked", radio.GetChecked());
}

void ReadCheckBox(const TiXmlElement *xml, kiv::ElementCheckBox &box, const ReadContext &)
{
    box.SetChecked(X::GetAttrBoolean(xml, "checked", false));
    SetToggleSize(box);
}

void WriteCheckBox(kiv::ElementCheckBox &box, TiXmlElement *xml, Dialect)
{
    X::SetAttrBoolean(xml, "checked", box.GetChecked());
}

void ReadVideo(const TiXmlElement *xml, kiv::ElementVideo &video, const ReadContext &)
{
    ReadMedia(xml, video.resId, video.duration, -1);
    video.snapshot = X::GetAttrChar(xml, "snapshot");
    // A file without the attribute counts as converted.
    video.converted = X::GetAttrBoolean(xml, "converted", true);
}

void WriteVideo(kiv::ElementVideo &video, TiXmlElement *xml, Dialect)
{
    xml->SetAttribute("res", video.resId);
    xml->SetAttribute("snapshot", video.snapshot);
    // The duration is a 64-bit value; one beyond the int range is written as the nearest limit.
    xml->SetAttribute("duration", ClampToInt(video.duration));
    X::SetAttrBoolean(xml, "converted", video.converted);
}

void ReadAudio(const TiXmlElement *xml, kiv::ElementAudio &audio, const ReadContext &)
{
    ReadMedia(xml, audio.resId, audio.duration, 0);
}

void WriteAudio(kiv::ElementAudio &audio, TiXmlElement *xml, Dialect)
{
    xml->SetAttribute("res", audio.resId);
    xml->SetAttribute("duration", ClampToInt(audio.duration));
}

struct KindData
{
    int elementType;
    KindReader read;
    KindWriter write; // null: nothing is written
};

// The reader and writer of every kind with data beyond the common part. A whiteboard is
// never written with its data, an oral control has none.
const KindData kKinds[] = {
    { kGroup, ReadAs<kiv::Element, ReadGroup>, WriteAs<kiv::Element, WriteGroup> },
    { kChoiceQuestion, ReadAs<kiv::ElementChoiceExercise, ReadChoice>,
      WriteAs<kiv::ElementChoiceExercise, WriteChoice> },
    { kPaint, ReadResourceKind<kiv::ElementPaintBase, ReadEditorPaint>,
      WriteResourceKind<kiv::ElementPaintBase, WriteEditorPaint, WritePaintMargin> },
    { kImage, ReadAs<kiv::ElementPic, ReadImage>, WriteAs<kiv::ElementPic, WriteImage> },
    { kTable, ReadResourceKind<kiv::ElementTable, ReadEditorTable>,
      WriteResourceKind<kiv::ElementTable, WriteEditorTable, NothingMore> },
    { kText, ReadAs<kiv::ElementText, ReadText>, WriteAs<kiv::ElementText, WriteText> },
    { kDynamicPanel, ReadAs<kiv::ElementDynamicPanel, ReadPanels>,
      WriteAs<kiv::ElementDynamicPanel, WritePanels> },
    { kWhiteboard, ReadAs<kiv::ElementWhiteBoard, ReadWhiteboard>, nullptr },
    { kWidget, ReadAs<kiv::ElementWidget, ReadWidget>, WriteAs<kiv::ElementWidget, WriteWidget> },
    { kSummaryControl, ReadAs<kiv::ElementSummaryControl, ReadSummary>,
      WriteAs<kiv::ElementSummaryControl, WriteSummary> },
    { kInputText, ReadAs<kiv::ElementInputText, ReadInput>,
      WriteAs<kiv::ElementInputText, WriteInput> },
    { kRadioButton, ReadAs<kiv::ElementRadioButton, ReadRadio>,
      WriteAs<kiv::ElementRadioButton, WriteRadio> },
    { kCheckBox, ReadAs<kiv::ElementCheckBox, ReadCheckBox>,
      WriteAs<kiv::ElementCheckBox, WriteCheckBox> },
    { kVideo, ReadAs<kiv::ElementVideo, ReadVideo>, WriteAs<kiv::ElementVideo, WriteVideo> },
    { kAudio, ReadAs<kiv::ElementAudio, ReadAudio>, WriteAs<kiv::ElementAudio, WriteAudio> },
};

const KindData *FindKind(int elementType)
{
    for (const KindData &entry : kKinds) {
        if (entry.elementType == elementType)
            return &entry;
    }
    return nullptr;
}

} // namespace

void ReadKindData(int elementType, const TiXmlElement *xml, kiv::ElementFactoryManager &factories,
                  kiv::PageManager &pages, kiv::Element &element, Dialect dialect)
{
    // Call this after the layout has been read: ReadWidget fills in sizes of 0 and the radio
    // buttons and check boxes replace theirs, and a later read would undo that.
    const KindData *kind = FindKind(elementType);
    if (kind && kind->read)
        kind->read(xml, element, ReadContext { factories, pages, dialect });
}

void WriteKindData(int elementType, kiv::Element &element, TiXmlElement *xml, Dialect dialect)
{
    // Call this after the common part is written, since the player's frame margins are applied to
    // the "style" child and are skipped when it is missing. A whiteboard has a row but a null
    // writer and stops here.
    const KindData *kind = FindKind(elementType);
    if (kind && kind->write)
        kind->write(element, xml, dialect);
}

} // namespace kivparser
