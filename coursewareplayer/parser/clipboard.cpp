/*
 * Turns single pieces of a courseware into standalone XML texts and fills objects from such texts.
 * Each Convert method builds a root element, lets the matching serializer fill it and prints it.
 * Each Init method parses the text into a document of its own and hands the root or its first
 * child to the matching deserializer; without a root the object is left as it was. Elements and
 * layers also carry a stamp of their origin, from which GetCoursewareId reads the courseware's id.
 */
#include "utility.h"

#include "actionxml.h"
#include "editorparser.h"
#include "elementxml.h"
#include "triggerxml.h"
#include "xmlbuild_p.h"
#include "xmltext_p.h"
#include "xmlutility.h"

#include "model/element.h"
#include "model/page.h"
#include "model/pagemanager.h"
#include "model/trigger.h"
#include "model/triggeraction.h"
#include "model/triggercase.h"

#include <tinyxml.h>

#include <cstring>
#include <memory>

namespace kivparser {

namespace {

std::string Print(const TiXmlElement &root)
{
    TiXmlPrinter printer;
    printer.SetIndent("    ");
    printer.SetLineBreak("\n");
    // Accept walks the whole tree into the printer's buffer. CStr points into that buffer, so the
    // return copies the text before the printer is destroyed.
    root.Accept(&printer);
    return printer.CStr();
}

// The pieces' origin, which a paste may compare with its own courseware.
void Stamp(TiXmlElement &root, const char *coursewareId, int pageId, bool cut)
{
    XmlUtility::SetAttrBoolean(&root, "cut", cut);
    // A null id becomes empty text, so the attribute is written either way.
    root.SetAttribute("coursewareId", coursewareId ? coursewareId : "");
    root.SetAttribute("pageId", pageId);
}

// The root element of a clipboard text, or null when there is none.
const TiXmlElement *Root(const char *text, TiXmlDocument &document)
{
    // The caller passes in the document because it owns the returned element, which must not be
    // used after the document is gone.
    if (!text || !ParseXmlText(text, std::strlen(text), document))
        return nullptr;
    return document.RootElement();
}

const TiXmlElement *FirstChild(const char *text, TiXmlDocument &document)
{
    // Steps past the wrapper element that case and action texts have around their content.
    const TiXmlElement *root = Root(text, document);
    return root ? root->FirstChildElement() : nullptr;
}

} // namespace

std::string Utility::ConvertElementToXml(const char *coursewareId, int pageId,
                                         const kiv::Element &element, bool cut)
{
    TiXmlElement root("element");
    Stamp(root, coursewareId, pageId, cut);
    // Written from a copy: the element itself stays untouched.
    std::unique_ptr<kiv::Element> copy(element.Clone());
    SerializeEditorElement(*copy, &root);
    return Print(root);
}

std::string Utility::ConvertLayerToXml(const char *coursewareId, int pageId, kiv::Layer &layer,
                                       bool cut)
{
    TiXmlElement root("slideLayer");
    Stamp(root, coursewareId, pageId, cut);
    EditorParser::SerializeLayer(layer, &root);
    return Print(root);
}

std::string Utility::ConvertPageToXml(kiv::Page &page)
{
    TiXmlElement root("page");
    EditorParser::SerializePage(page, &root);
    return Print(root);
}

std::string Utility::ConvertTriggerToXml(const kiv::Trigger *trigger)
{
    if (!trigger)
        return std::string();
    TiXmlElement root("trigger");
    SerializeEditorTrigger(*trigger, &root);
    return Print(root);
}

std::string Utility::ConvertTriggerCaseToXml(const kiv::TriggerCase *triggerCase)
{
    if (!triggerCase)
        return std::string();
    TiXmlElement root("triggerCase");
    // The case sits one level below the root, where InitTriggerCaseFromXml looks for it through
    // FirstChild.
    SerializeEditorTriggerCase(*triggerCase, AppendElement(&root, "case"));
    return Print(root);
}

std::string Utility::ConvertTriggerActionToXml(const kiv::TriggerAction *action)
{
    if (!action)
        return std::string();
    TiXmlElement root("triggerAction");
    // The root is the same for all actions; the child carries the action's own tag, which tells a
    // reader what kind of action to create.
    player::SerializeActionAttributes(*action,
                                      AppendElement(&root, player::GetActionTagName(*action)));
    return Print(root);
}

void Utility::InitElementFromXml(kiv::Element &element, const char *text,
                                 kiv::ElementFactoryManager &factories, kiv::PageManager &pages)
{
    TiXmlDocument document;
    if (const TiXmlElement *root = Root(text, document))
        DeserializeEditorElement(root, factories, pages, element);
}

void Utility::InitLayerFromXml(kiv::Layer &layer, const char *text,
                               kiv::ElementFactoryManager &factories, kiv::PageManager &pages,
                               int pageWidth, int pageHeight)
{
    TiXmlDocument document;
    if (const TiXmlElement *root = Root(text, document))
        EditorParser::DeserializeLayer(root, factories, pages, layer, pageWidth, pageHeight);
}

void Utility::InitPageFromXml(const char *text, kiv::ElementFactoryManager &factories,
                              kiv::PageManager &pages, kiv::Page &page, int defaultWidth,
                              int defaultHeight)
{
    TiXmlDocument document;
    const TiXmlElement *root = Root(text, document);
    if (!root)
        return;
    EditorParser::DeserializePage(root, factories, pages, page, defaultWidth, defaultHeight);
    // Set after the read, so the page does not keep an id taken from the text. The page manager
    // and the trigger list are told next, and both steps must come after this one to see the new
    // id.
    page.id = pages.GenNewId();
    pages.PageIdChanged(&page);
    page.GetTriggerList().SetOwnerId(page.id);
}

void Utility::InitTriggerFromXml(kiv::Trigger *trigger, const char *text)
{
    TiXmlDocument document;
    const TiXmlElement *root = trigger ? Root(text, document) : nullptr;
    if (!root)
        return;
    DeserializeEditorTrigger(root, *trigger);
    // Replaces whatever id the read left, so the trigger does not share one with the trigger it
    // was copied from.
    trigger->id = kiv::Trigger::GetNewId();
}

void Utility::InitTriggerCaseFromXml(kiv::TriggerCase *triggerCase, const char *text)
{
    TiXmlDocument document;
    // A null case is caught first, and the text is then not parsed at all.
    if (const TiXmlElement *child = triggerCase ? FirstChild(text, document) : nullptr)
        DeserializeEditorTriggerCase(child, *triggerCase);
}

void Utility::InitTriggerActionFromXml(kiv::TriggerAction *action, const char *text)
{
    TiXmlDocument document;
    // Only attributes are read here, so the action must already have the type that the child's tag
    // names.
    if (const TiXmlElement *child = action ? FirstChild(text, document) : nullptr)
        DeserializeActionAttributes(child, *action);
}

std::string Utility::GetCoursewareId(const char *text)
{
    TiXmlDocument document;
    const TiXmlElement *root = Root(text, document);
    // The return builds its own string before the document and its attribute texts are destroyed.
    return XmlUtility::GetAttrChar(root, "coursewareId");
}

} // namespace kivparser
