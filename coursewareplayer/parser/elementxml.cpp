/*
 * Moves elements between the model and XML in two dialects, player and editor. Reading runs from
 * ReadElements through ReadElement to the dialect's reader; the player's does the common part,
 * then the data of the kind. Writing mirrors this from WriteElements down. The common part handles
 * states, and these call ReadElements or WriteElements again, so the code recurses as deep as the
 * elements nest. While the player's form is written, the elements themselves carry temporary index
 * and frame values, so the model must not be used elsewhere meanwhile.
 */
#include "elementxml.h"

#include "effectxml.h"
#include "elementxml_p.h"
#include "triggerxml.h"
#include "utility.h"
#include "xmlbuild_p.h"
#include "xmlutility.h"

#include "model/element.h"
#include "model/elementfactorymanager.h"
#include "model/elementlist.h"
#include "model/propertylayout.h"
#include "model/state.h"

#include <tinyxml.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace kivparser {

namespace {

using X = XmlUtility;

// Must stay equal to the number that GetElementType gives for "whiteboard".
constexpr int kWhiteboard = 10;

// A full turn stays 360 instead of collapsing to 0; other values keep their remainder and sign:
// 450 gives 90, 720 gives 0 and -90 stays -90.
int NormalisedRotation(int rotation)
{
    return rotation == 360 ? 360 : rotation % 360;
}

} // namespace

namespace player {

// The kind comes from the element's own type name, not from the XML tag. An element of unknown
// kind is left as it was created. Without a "style" child the common pass reads nothing, yet
// ReadKindData still runs.
void DeserializeElement(const TiXmlElement *xml, kiv::ElementFactoryManager &factories,
                        kiv::PageManager &pages, kiv::Element &element)
{
    const int type = GetElementType(element.GetTypeName());
    if (type == 0)
        return;
    DeserializeElementCommon(xml, factories, pages, element);
    ReadKindData(type, xml, factories, pages, element, Dialect::Player);
}

void DeserializeElementCommon(const TiXmlElement *xml, kiv::ElementFactoryManager &factories,
                              kiv::PageManager &pages, kiv::Element &element)
{
    ReadCommon(xml, factories, pages, element, Dialect::Player);
}

void SerializeElement(kiv::Element &element, TiXmlElement *xml)
{
    // A whiteboard is written as an empty element: the player draws its recording over the
    // whole page.
    const int type = GetElementType(element.GetTypeName());
    if (type == 0 || type == kWhiteboard)
        return;
    // The common part goes first, so the "style" child already exists when the kind adds its data.
    SerializeElementCommon(element, xml);
    WriteKindData(type, element, xml, Dialect::Player);
}

void SerializeElementCommon(kiv::Element &element, TiXmlElement *xml)
{
    WriteCommon(element, xml, Dialect::Player);
}

void SerializeElementList(const kiv::ElementList &elements, TiXmlElement *parent,
                          bool localCoordinates)
{
    // The pointers are copied out because WriteElements sorts what it is given; the list keeps its
    // own order.
    std::vector<kiv::Element *> members;
    members.reserve(static_cast<std::size_t>(elements.GetElementCount()));
    for (int i = 0; i < elements.GetElementCount(); ++i)
        members.push_back(elements.GetElementAt(i));
    WriteElements(std::move(members), parent, localCoordinates, Dialect::Player);
}

// With a null list the children are still created and read, and stay with the parent alone.
void DeserializeChildElements(const TiXmlElement *xml, kiv::ElementFactoryManager &factories,
                              kiv::PageManager &pages, kiv::ElementList *list, kiv::Element *parent)
{
    ReadElements(xml, factories, pages, list, parent, Dialect::Player);
}

} // namespace player

void ReadElement(const TiXmlElement *xml, kiv::ElementFactoryManager &factories,
                 kiv::PageManager &pages, kiv::Element &element, Dialect dialect)
{
    if (dialect == Dialect::Editor)
        DeserializeEditorElement(xml, factories, pages, element);
    else
        player::DeserializeElement(xml, factories, pages, element);
}

void WriteElement(kiv::Element &element, TiXmlElement *xml, Dialect dialect)
{
    if (dialect == Dialect::Editor)
        SerializeEditorElement(element, xml);
    else
        player::SerializeElement(element, xml);
}

// Takes child elements in document order, looking each tag up in the registry. The XML element
// must not be null, but the list and the parent may be. With neither of them, each child is
// deleted again once it has been read.
void ReadElements(const TiXmlElement *xml, kiv::ElementFactoryManager &factories,
                  kiv::PageManager &pages, kiv::ElementList *list, kiv::Element *parent,
                  Dialect dialect)
{
    for (const TiXmlElement *child = xml->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        kiv::Element *created = factories.CreateElement(child->Value(), 0, parent);
        if (!created)
            continue;
        // Owned by the parent when there is one; otherwise ours until the list takes it.
        std::unique_ptr<kiv::Element> owned(parent ? nullptr : created);
        // Reading comes before appending because the id is set here, and the list decides by id
        // whether it takes the element.
        ReadElement(child, factories, pages, *created, dialect);
        if (!list)
            continue;
        // The list takes what it has no id of, so one search of it tells: it grew.
        const int count = list->GetElementCount();
        list->AppendElement(created);
        // If the list already holds id 7, a second child with id 7 leaves the count unchanged and
        // is deleted at the end of this pass. With a parent, the pointer is empty and release does
        // nothing.
        if (list->GetElementCount() > count)
            owned.release();
    }
}

void WriteElements(std::vector<kiv::Element *> elements, TiXmlElement *parent,
                   bool localCoordinates, Dialect dialect)
{
    // Elements with equal indexes keep the order they came in, so repeated saves give the same
    // result.
    std::stable_sort(
        elements.begin(), elements.end(),
        [](const kiv::Element *a, const kiv::Element *b) { return a->index < b->index; });
    // Hidden elements and gaps in the numbering survive in this form, and the local coordinates
    // flag is not looked at.
    if (dialect == Dialect::Editor) {
        for (kiv::Element *element : elements)
            SerializeEditorElement(*element, AppendElement(parent, element->GetTypeName()));
        return;
    }
    // Counts only the elements written: visible ones with indexes 2 and 9 around a hidden one with
    // 5 come out as 0 and 1.
    int counter = 0;
    for (kiv::Element *element : elements) {
        if (!element->visible)
            continue;
        // WriteCommon takes the number from the element, so the new one is put there for the
        // length of the call and the old one restored below.
        const int index = element->index;
        element->index = counter++;
        TiXmlElement *xml = AppendElement(parent, element->GetTypeName());
        kiv::PropertyLayout *layout = element->GetLayout();
        // The local values are copied into the frame fields while the element is written. With x
        // 300 and localX 20, x is 20 during the call and 300 again after it. An element without a
        // layout is written as it stands.
        if (localCoordinates && layout) {
            const int x = layout->x;
            const int y = layout->y;
            const int rotation = layout->rotation;
            layout->x = layout->localX;
            layout->y = layout->localY;
            layout->rotation = NormalisedRotation(layout->localRotation);
            player::SerializeElement(*element, xml);
            layout->x = x;
            layout->y = y;
            layout->rotation = NormalisedRotation(rotation);
        } else {
            player::SerializeElement(*element, xml);
        }
        element->index = index;
    }
}

// Fills what all kinds share. Missing attributes do not keep the element's earlier values but set
// defaults, for example visible to true and the index to 0; the id is the exception.
void ReadCommon(const TiXmlElement *xml, kiv::ElementFactoryManager &factories,
                kiv::PageManager &pages, kiv::Element &element, Dialect dialect)
{
    const TiXmlElement *style = xml->FirstChildElement("style");
    if (!style)
        return;
    const bool editor = dialect == Dialect::Editor;
    // Gathers the attributes of both XML elements once, so the property loop need not do so for
    // each property.
    const PropertySource source(style, xml);
    const XmlAttributes &attributes = source.element;
    const int id = attributes.Int("id", 0);
    // A missing or zero id keeps the one the element already has. A new id must also reach the
    // trigger list, which stores its owner's id separately.
    if (id != 0) {
        element.id = id;
        element.GetTriggerList().SetOwnerId(id);
    }
    element.index = attributes.Int("index", 0);
    element.visible = attributes.Boolean("visible", true);
    element.defaultStateName = attributes.Text("defaultStateName");
    element.stateMain = attributes.Boolean("isStateMain", false);
    element.stateId = attributes.Int("stateId", 0);
    const kiv::PropertyList &properties = element.GetPropertyList();
    for (int i = 0; i < properties.GetCount(); ++i) {
        if (editor)
            ReadEditorProperty(style, xml, *properties.GetAt(i));
        else
            ReadProperty(source, *properties.GetAt(i));
    }
    if (const TiXmlElement *effects = xml->FirstChildElement("effects")) {
        if (editor)
            DeserializeEditorEffects(effects, element.GetEffectList());
        else
            player::DeserializeEffects(effects, element.GetEffectList());
    }
    // A dynamic panel keeps its panels under "states".
    if (element.GetTypeName() != "dynamicPanel")
        ReadStates(xml, factories, pages, element, dialect);
    if (const TiXmlElement *triggers = xml->FirstChildElement("triggers")) {
        if (editor)
            DeserializeEditorTriggerList(triggers, element.GetTriggerList());
        else
            DeserializeTriggerList(triggers, element.GetTriggerList(), false);
    }
    if (editor) {
        element.name = attributes.Text("name");
        element.locked = attributes.Boolean("isLock", false);
    }
}

void WriteCommon(kiv::Element &element, TiXmlElement *xml, Dialect dialect)
{
    const bool editor = dialect == Dialect::Editor;
    // A "style" child the caller has already made is reused, so there are not two of them;
    // ReadCommon looks only at the first.
    TiXmlElement *style = xml->FirstChildElement("style");
    if (!style)
        style = AppendElement(xml, "style");
    xml->SetAttribute("id", element.id);
    xml->SetAttribute("index", element.index);
    X::SetAttrBoolean(xml, "visible", element.visible);
    X::SetAttrBoolean(xml, "dragEnabled", element.dragEnabled);
    X::SetAttrBoolean(xml, "acceptDrops", element.acceptDrops);
    xml->SetAttribute("defaultStateName", element.defaultStateName);
    X::SetAttrBoolean(xml, "isStateMain", element.stateMain);
    xml->SetAttribute("stateId", element.stateId);
    // 0 stands for no parent. ReadCommon does not read this back, as the parent is given when the
    // element is created.
    if (!editor)
        xml->SetAttribute("groupId", element.GetParent() ? element.GetParent()->id : 0);
    // The editor saves every property; the player only those the kinds leave to this pass.
    const kiv::PropertyList &properties = element.GetPropertyList();
    for (int i = 0; i < properties.GetCount(); ++i) {
        if (editor)
            WriteEditorProperty(*properties.GetAt(i), style, xml);
        else if (properties.GetAt(i)->serializable)
            SerializeProperty(*properties.GetAt(i), style, xml);
    }
    // An element without effects gets no "effects" child, and the reader accepts its absence.
    if (element.GetEffectList().GetCount() > 0) {
        TiXmlElement *effects = AppendElement(xml, "effects");
        if (editor)
            SerializeEditorEffects(element.GetEffectList(), effects);
        else
            player::SerializeEffects(element.GetEffectList(), effects);
    }
    WriteStates(element, xml, dialect);
    // Unlike the effect writers, the trigger writers receive the element itself, not a child made
    // here for them.
    if (element.GetTriggerList().GetCount() > 0) {
        if (editor)
            SerializeEditorTriggerList(element.GetTriggerList(), xml, false);
        else
            player::SerializeTriggerList(element.GetTriggerList(), xml);
    }
    if (editor) {
        xml->SetAttribute("name", element.name);
        X::SetAttrBoolean(xml, "isLock", element.locked);
    }
}

// Adds a state for each entry, then fills that state's own list. Without a "states" child the loop
// does not run and the element's states stay as they are.
void ReadStates(const TiXmlElement *xml, kiv::ElementFactoryManager &factories,
                kiv::PageManager &pages, kiv::Element &element, Dialect dialect)
{
    const TiXmlElement *states = xml->FirstChildElement("states");
    const TiXmlElement *first = states ? states->FirstChildElement("state") : nullptr;
    for (const TiXmlElement *stateXml = first; stateXml;
         stateXml = stateXml->NextSiblingElement()) {
        const XmlAttributes attributes(stateXml);
        kiv::State *state = element.GetStateList().AppendById(attributes.Int("id", 0));
        state->name = attributes.Text("name");
        // No parent is passed, so the state's list is what takes ownership of these elements, and
        // those it refuses are deleted. A state without "elements" keeps its id and name and gains
        // no elements.
        if (const TiXmlElement *elements = stateXml->FirstChildElement("elements"))
            ReadElements(elements, factories, pages, &state->GetElementList(), nullptr, dialect);
    }
}

void WriteStates(const kiv::Element &element, TiXmlElement *xml, Dialect dialect)
{
    const kiv::StateList &states = element.GetStateList();
    if (states.GetCount() == 0)
        return;
    TiXmlElement *statesXml = AppendElement(xml, "states");
    for (int i = 0; i < states.GetCount(); ++i) {
        const kiv::State &state = *states.GetAt(i);
        TiXmlElement *stateXml = AppendElement(statesXml, "state");
        stateXml->SetAttribute("id", state.id);
        stateXml->SetAttribute("name", state.name);
        const kiv::ElementList &list = state.GetElementList();
        std::vector<kiv::Element *> members;
        for (int j = 0; j < list.GetElementCount(); ++j)
            members.push_back(list.GetElementAt(j));
        // Elements in a state are written in local coordinates in the player's form, and their
        // numbering starts from 0 again in each state.
        WriteElements(std::move(members), AppendElement(stateXml, "elements"), true, dialect);
    }
}

} // namespace kivparser
