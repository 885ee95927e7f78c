/*
 * Moves one layer between its XML element and the model, with a shared pair of functions that do
 * the work and two player functions that call them with Dialect::Player. The content takes one of
 * two forms. A choiceQuestion child stands alone and ends the reading or writing there; otherwise
 * the elements list comes first, then the drag-and-drop exercise and the triggers. The attributes
 * are read before the content because baseLayer decides whether triggers are read at all.
 */
#include "layerxml.h"

#include "dragdropxml.h"
#include "elementxml.h"
#include "elementxml_p.h"
#include "layerxml_p.h"
#include "triggerxml.h"
#include "xmlattributes_p.h"
#include "xmlbuild_p.h"
#include "xmlutility.h"

#include "model/element.h"
#include "model/elementfactorymanager.h"
#include "model/layer.h"
#include "model/propertylayout.h"

#include <tinyxml.h>

#include <memory>
#include <utility>
#include <vector>

namespace kivparser {

namespace {

using X = XmlUtility;

// Replaces whatever index the XML gave a whiteboard, before the z values are repaired.
constexpr int kWhiteboardIndex = 10000;

// Overwrites the position and size that came from the XML, so it has to run after the element has
// been read. The element must have a layout.
void CoverPage(kiv::Element &element, int pageWidth, int pageHeight)
{
    kiv::PropertyLayout *layout = element.GetLayout();
    layout->x = 0;
    layout->y = 0;
    layout->width = pageWidth;
    layout->height = pageHeight;
}

} // namespace

void ReadLayerBody(const TiXmlElement *xml, kiv::ElementFactoryManager &factories,
                   kiv::PageManager &pages, kiv::Layer &layer, int pageWidth, int pageHeight,
                   Dialect dialect)
{
    const XmlAttributes attributes(xml);
    // A missing attribute makes this a base layer, which in turn means its triggers are skipped
    // further down.
    layer.baseLayer = attributes.Boolean("isBaseLayer", true);
    // For other layers sceneVisible keeps the value it had before the call.
    if (layer.baseLayer)
        layer.sceneVisible = true;
    layer.id = attributes.Int("id", 0);
    // Has to follow the reading of the id, since the trigger list is given that value as its
    // owner.
    layer.GetTriggerList().SetOwnerId(layer.id);
    layer.index = attributes.Int("index", 0);
    layer.penetrable = attributes.Boolean("penetrable", false);
    layer.visible = attributes.Boolean("visible", false);

    kiv::ElementList &elements = layer.GetElementList();
    if (const TiXmlElement *choiceXml = xml->FirstChildElement("choiceQuestion")) {
        std::unique_ptr<kiv::Element> choice(factories.CreateElement("choiceQuestion", 0, nullptr));
        if (!choice)
            return;
        ReadElement(choiceXml, factories, pages, *choice, dialect);
        // Taken before ownership can move: after release the pointer in choice is null, while the
        // element itself lives on and still has to be sized.
        kiv::Element &stored = *choice;
        // Released after a successful append, so an element that the list refuses is deleted by
        // the unique_ptr on return.
        if (!elements.Contains(choice.get()) && elements.AppendElement(choice.get()))
            choice.release();
        CoverPage(stored, pageWidth, pageHeight);
        return;
    }
    if (const TiXmlElement *elementsXml = xml->FirstChildElement("elements")) {
        ReadElements(elementsXml, factories, pages, &elements, nullptr, dialect);
        for (int i = 0; i < elements.GetElementCount(); ++i) {
            kiv::Element &element = *elements.GetElementAt(i);
            if (element.GetTypeName() == "whiteboard") {
                CoverPage(element, pageWidth, pageHeight);
                element.index = kWhiteboardIndex;
            }
        }
        // Runs after the loop because the loop changes the index of whiteboards.
        elements.RepairZValues();
    }
    if (const TiXmlElement *exercise = xml->FirstChildElement("dragDropExercise"))
        DeserializeDragDropExercise(exercise, layer.GetDragDropExercise());
    if (!layer.baseLayer) {
        if (const TiXmlElement *triggers = xml->FirstChildElement("triggers"))
            DeserializeTriggerList(triggers, layer.GetTriggerList(), true);
    }
}

void WriteLayerBody(kiv::Layer &layer, TiXmlElement *xml, Dialect dialect)
{
    xml->SetAttribute("id", layer.id);
    xml->SetAttribute("index", layer.index);
    X::SetAttrBoolean(xml, "visible", layer.visible);
    X::SetAttrBoolean(xml, "isBaseLayer", layer.baseLayer);
    X::SetAttrBoolean(xml, "penetrable", layer.penetrable);
    const kiv::ElementList &elements = layer.GetElementList();
    // Mirrors the reader: the first choiceQuestion among the layer's direct elements is written,
    // and neither an elements list nor triggers follow it.
    if (layer.ContainsExerciseWidget()) {
        for (int i = 0; i < elements.GetElementCount(); ++i) {
            kiv::Element &element = *elements.GetElementAt(i);
            if (element.GetTypeName() == "choiceQuestion") {
                WriteElement(element, AppendElement(xml, "choiceQuestion"), dialect);
                break;
            }
        }
        return;
    }
    std::vector<kiv::Element *> members;
    for (int i = 0; i < elements.GetElementCount(); ++i)
        members.push_back(elements.GetElementAt(i));
    WriteElements(std::move(members), AppendElement(xml, "elements"), false, dialect);
    // An exercise without questions leaves no element behind, and the reader then leaves the
    // layer's exercise untouched.
    if (!layer.GetDragDropExercise().questions.empty())
        SerializeDragDropExercise(layer.GetDragDropExercise(),
                                  AppendElement(xml, "dragDropExercise"));
    // Same condition on baseLayer as in reading, so a base layer's triggers are not written here.
    if (!layer.baseLayer && layer.GetTriggerList().GetCount() > 0)
        player::SerializeTriggerList(layer.GetTriggerList(), xml);
}

namespace player {

void DeserializeLayer(const TiXmlElement *xml, kiv::ElementFactoryManager &factories,
                      kiv::PageManager &pages, kiv::Layer &layer, int pageWidth, int pageHeight)
{
    ReadLayerBody(xml, factories, pages, layer, pageWidth, pageHeight, Dialect::Player);
}

void SerializeLayer(kiv::Layer &layer, TiXmlElement *xml)
{
    WriteLayerBody(layer, xml, Dialect::Player);
}

} // namespace player
} // namespace kivparser
