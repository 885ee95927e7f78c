/*
 * Turns a drag and drop exercise into XML attributes and child elements and builds one back from
 * them. DeserializeDragDropExercise fills the exercise's own settings first, hands each question
 * element to ReadQuestion, which appends to the exercise, and reads the exercise triggers last.
 * SerializeDragDropExercise walks the same structure the other way through WriteQuestion. Id lists
 * and fixed-size number groups pass through small shared helpers, so both directions agree on
 * their layout.
 */
#include "dragdropxml.h"

#include "triggerxml.h"
#include "utility.h"
#include "xmlbuild_p.h"
#include "xmlutility.h"

#include "model/dragdropexercise.h"

#include <tinyxml.h>

#include <array>
#include <string>
#include <vector>

namespace kivparser {

namespace {

using X = XmlUtility;

constexpr int kListLimit = 1000;

// The "ids" of an "elements" child, when there is one.
bool ReadIds(const TiXmlElement *holder, std::vector<int> &ids)
{
    const TiXmlElement *elements = holder->FirstChildElement("elements");
    // A missing list returns before ids is touched, so false also tells the caller that the vector
    // still holds its earlier content.
    if (!elements || !X::ExistAttr(elements, "ids"))
        return false;
    Utility::Split(X::GetAttrChar(elements, "ids"), ids, 0, kListLimit);
    return true;
}

void WriteIds(TiXmlElement *holder, const std::vector<int> &ids)
{
    AppendElement(holder, "elements")->SetAttribute("ids", Utility::Join(ids));
}

template<std::size_t Count>
void ReadNumbers(const TiXmlElement *element, const char *name, std::array<int, Count> &values)
{
    if (!X::ExistAttr(element, name))
        return;
    std::vector<int> read;
    Utility::Split(X::GetAttrChar(element, name), read, static_cast<int>(Count),
                   static_cast<int>(Count) + 1);
    // Copies by index without looking at the size of read, so it relies on Split having delivered
    // at least Count entries; an extra one is ignored.
    for (std::size_t i = 0; i < Count; ++i)
        values[i] = read[i];
}

template<std::size_t Count> std::string JoinNumbers(const std::array<int, Count> &values)
{
    return Utility::Join(std::vector<int>(values.begin(), values.end()));
}

void ReadQuestion(const TiXmlElement *xml, kiv::DragDropExercise &exercise)
{
    kiv::DragDropExercise::Question question;
    question.id = X::GetAttrInt(xml, "id", 0);
    // An id of 0 counts as missing and index takes its place: no id with index 3 gives 3, while id
    // 7 with index 3 stays 7.
    if (question.id == 0)
        question.id = X::GetAttrInt(xml, "index", 0);
    const bool inputSorted = X::GetAttrBoolean(xml, "inputSorted", false);
    const int inputAlignment = X::GetAttrInt(xml, "inputAlignment", 0);
    ReadNumbers(xml, "inputPadding", question.inputPadding);
    ReadNumbers(xml, "inputSpacing", question.inputSpacing);
    question.onSubmit = X::GetAttrInt(xml, "onSubmit", 0);
    question.targetId = X::GetChildAttrInt(xml, "inputTarget", "id", 0);
    std::vector<int> ids;
    // The list form wins: once candidateCorrectInputs exists, a correctInputs element directly
    // under the question is not looked at, even if the list holds no sets.
    if (const TiXmlElement *candidates = xml->FirstChildElement("candidateCorrectInputs")) {
        for (const TiXmlElement *set = candidates->FirstChildElement("correctInputs"); set;
             set = set->NextSiblingElement()) {
            if (ReadIds(set, ids))
                question.correctInputs.push_back(ids);
        }
    } else if (const TiXmlElement *single = xml->FirstChildElement("correctInputs")) {
        if (ReadIds(single, ids))
            question.correctInputs.push_back(ids);
    }
    if (const TiXmlElement *triggers = xml->FirstChildElement("triggers"))
        DeserializeTriggerList(triggers, question.triggers, true);
    kiv::DragDropExercise::Question *stored = exercise.AppendQuestion(question);
    // Both are assigned through the returned pointer after the append, so the values from the XML
    // stand whatever AppendQuestion put there. Setting them on the local question would lose that
    // guarantee.
    stored->inputAlignment = inputAlignment;
    stored->inputSorted = inputSorted;
}

void WriteQuestion(const kiv::DragDropExercise::Question &question, int position, TiXmlElement *xml)
{
    xml->SetAttribute("index", position);
    xml->SetAttribute("id", question.id);
    X::SetAttrBoolean(xml, "inputSorted", question.inputSorted);
    xml->SetAttribute("inputAlignment", question.inputAlignment);
    xml->SetAttribute("inputPadding", JoinNumbers(question.inputPadding));
    xml->SetAttribute("inputSpacing", JoinNumbers(question.inputSpacing));
    xml->SetAttribute("onSubmit", question.onSubmit);
    AppendElement(xml, "inputTarget")->SetAttribute("id", question.targetId);
    if (!question.correctInputs.empty()) {
        TiXmlElement *candidates = AppendElement(xml, "candidateCorrectInputs");
        int number = 0;
        // Empty sets are skipped and the number rises only for sets that are written, so indexes
        // start at 1 without gaps: sets {4}, {} and {6, 7} are stored with index 1 and 2.
        for (const std::vector<int> &set : question.correctInputs) {
            if (set.empty())
                continue;
            TiXmlElement *correct = AppendElement(candidates, "correctInputs");
            WriteIds(correct, set);
            correct->SetAttribute("index", ++number);
        }
    }
    if (question.triggers.GetCount() > 0)
        player::SerializeTriggerList(question.triggers, xml);
}

} // namespace

void DeserializeDragDropExercise(const TiXmlElement *element, kiv::DragDropExercise &exercise)
{
    const int id = X::GetAttrInt(element, "id", 0);
    // An absent attribute reads as 0 and so leads to a generated id; 99 is replaced too, while 100
    // is kept. The triggers take the final id as owner, not the attribute.
    exercise.id = id < 100 ? kiv::DragDropExercise::GenUniqueId() : id;
    exercise.triggers.SetOwnerId(exercise.id);
    exercise.rejectError = X::GetAttrBoolean(element, "rejectError", false);
    exercise.rejectOverflow = X::GetAttrBoolean(element, "rejectOverflow", false);
    exercise.SetFeedbackUniform(X::GetAttrBoolean(element, "feedbackUniform", false));
    exercise.submitButton = X::GetAttrInt(element, "submitButton", 0);
    exercise.resetButton = X::GetAttrInt(element, "resetButton", 0);
    exercise.redoButton = X::GetAttrInt(element, "redoButton", 0);
    exercise.onSubmit = X::GetAttrInt(element, "onSubmit", 0);
    exercise.onReset = X::GetAttrInt(element, "onReset", 0);
    exercise.onRedo = X::GetAttrInt(element, "onRedo", 0);
    // The exercise defaults to alignment 1, a question to 0. These setters run before any question
    // is appended, so the values read for each question later are not touched by them.
    exercise.SetInputAlignment(X::GetAttrInt(element, "inputAlignment", 1));
    exercise.SetInputSorted(X::GetAttrBoolean(element, "inputSorted", false));
    if (const TiXmlElement *candidates = element->FirstChildElement("candidateInputs"))
        ReadIds(candidates, exercise.candidateInputs);
    const TiXmlElement *questions = element->FirstChildElement("questions");
    const TiXmlElement *first = questions ? questions->FirstChildElement("question") : nullptr;
    for (const TiXmlElement *question = first; question; question = question->NextSiblingElement())
        ReadQuestion(question, exercise);
    if (const TiXmlElement *triggers = element->FirstChildElement("triggers"))
        DeserializeTriggerList(triggers, exercise.triggers, true);
}

// Writes the questions element even when there are none, whereas candidate inputs and triggers get
// an element only when they have content; the reader treats a missing one as nothing to load.
void SerializeDragDropExercise(const kiv::DragDropExercise &exercise, TiXmlElement *element)
{
    element->SetAttribute("id", exercise.id);
    X::SetAttrBoolean(element, "rejectError", exercise.rejectError);
    X::SetAttrBoolean(element, "rejectOverflow", exercise.rejectOverflow);
    X::SetAttrBoolean(element, "skipPageAllowed", exercise.skipPageAllowed);
    X::SetAttrBoolean(element, "redoDisabled", exercise.redoDisabled);
    X::SetAttrBoolean(element, "feedbackUniform", exercise.feedbackUniform);
    element->SetAttribute("submitButton", exercise.submitButton);
    element->SetAttribute("resetButton", exercise.resetButton);
    element->SetAttribute("redoButton", exercise.redoButton);
    element->SetAttribute("onSubmit", exercise.onSubmit);
    element->SetAttribute("onReset", exercise.onReset);
    element->SetAttribute("onRedo", exercise.onRedo);
    element->SetAttribute("inputAlignment", exercise.inputAlignment);
    X::SetAttrBoolean(element, "inputSorted", exercise.inputSorted);
    if (!exercise.candidateInputs.empty())
        WriteIds(AppendElement(element, "candidateInputs"), exercise.candidateInputs);
    TiXmlElement *questions = AppendElement(element, "questions");
    for (std::size_t i = 0; i < exercise.questions.size(); ++i)
        WriteQuestion(exercise.questions[i], static_cast<int>(i),
                      AppendElement(questions, "question"));
    if (exercise.triggers.GetCount() > 0)
        player::SerializeTriggerList(exercise.triggers, element);
}

} // namespace kivparser
