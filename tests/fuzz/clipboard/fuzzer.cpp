// Any text pasted as each kind of clipboard piece, and the element pieces copied again.

#include "parser/editorparser.h"
#include "parser/utility.h"

#include "model/assignmentaction.h"
#include "model/effectaction.h"
#include "model/element.h"
#include "model/elementfactorymanager.h"
#include "model/layer.h"
#include "model/page.h"
#include "model/pagemanager.h"
#include "model/trigger.h"
#include "model/triggercase.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Gives one text to the readers of elements, layers, pages, triggers, trigger cases and two kinds
// of action, and writes several of the results out again. Nothing is compared, so a failure shows
// only as a crash or a sanitizer's report. The factories last for the whole run, while the page
// manager and the objects are new for each input, so no pages carry over.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static kiv::ElementFactoryManager s_factories;
    using kivparser::Utility;
    // The copy adds the terminating zero that c_str() promises; a zero byte inside the input ends
    // the text early for readers of C strings.
    const std::string text(reinterpret_cast<const char *>(data), size);
    kiv::PageManager pages(&s_factories);
    const kiv::SharedPtr<kiv::Page> shown = pages.NewPage(1);
    for (const char *kind : { "group", "table", "summaryControl", "radioButton" }) {
        std::unique_ptr<kiv::Element> element(s_factories.CreateElement(kind, 0, nullptr));
        Utility::InitElementFromXml(*element, text.c_str(), s_factories, pages);
        Utility::ConvertElementToXml("c", 1, *element, false);
        // Reads into an element that already holds whatever the first reading left.
        kivparser::EditorParser::DeserializeElement(text.c_str(), s_factories, pages, *element);
    }
    kiv::Layer layer(0);
    Utility::InitLayerFromXml(layer, text.c_str(), s_factories, pages, 800, 600);
    Utility::ConvertLayerToXml("c", 1, layer, true);
    const kiv::SharedPtr<kiv::Page> page = pages.NewPage(2);
    Utility::InitPageFromXml(text.c_str(), s_factories, pages, *page, 800, 600);
    Utility::ConvertPageToXml(*page);
    kiv::Trigger trigger;
    Utility::InitTriggerFromXml(&trigger, text.c_str());
    Utility::ConvertTriggerToXml(&trigger);
    kiv::TriggerCase triggerCase;
    Utility::InitTriggerCaseFromXml(&triggerCase, text.c_str());
    kiv::EffectAction effect;
    Utility::InitTriggerActionFromXml(&effect, text.c_str());
    kiv::AssignmentAction assignment(1);
    Utility::InitTriggerActionFromXml(&assignment, text.c_str());
    Utility::GetCoursewareId(text.c_str());
    return 0;
}
