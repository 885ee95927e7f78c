#pragma once

#include "choiceoption.h"
#include "elementexercise.h"

#include <memory>
#include <string>
#include <vector>

namespace kiv {

// A choice question: ordered options and the option the learner chose. A copy keeps the
// options with their ids but has no chosen option.
class ElementChoiceExercise : public ElementExercise
{
public:
    static constexpr const char *kType = "choiceQuestion";

    ElementChoiceExercise(int id, Element *parent);
    ElementChoiceExercise(const ElementChoiceExercise &other);
    ~ElementChoiceExercise() override;

    // Also the resources of audio and image options.
    bool IsResourceUsed(const std::string &resId) const override;
    void GetResourceList(std::set<std::string> &resources) const override;
    Element *Clone() const override { return new ElementChoiceExercise(*this); }
    // Content and answer are set, enabled media are named and every option is filled.
    bool IsCompleted() const override;

    // The smallest non-negative number, in decimal, that no option has as id.
    std::string GenOptionId() const;
    // The type of the first option, or -1.
    int GetOptionType() const;
    int GetOptionCount() const { return static_cast<int>(m_options.size()); }
    ChoiceOption *GetOptionAt(int index) const;
    ChoiceOption *GetOptionById(const std::string &id) const;
    // Appends options of the type with fresh ids, or deletes from the end.
    void SetOptionCount(int type, int count);
    // A new option with a fresh id, of the first option's type (of the given one when there is
    // none).
    ChoiceOption *AppendOption(int type);
    // A copy; an empty id is replaced by a fresh one.
    ChoiceOption *AppendOption(const ChoiceOption &option);
    // Before the option at the index with the first option's type; an index outside the list
    // appends an option of the given type.
    ChoiceOption *InsertOption(int index, int type);
    std::string GetOptionText(int index) const;
    void SetOptionText(int index, const std::string &text);
    void SetOptionRes(int index, const std::string &res);
    void SwapOptions(int a, int b);
    void RemoveOptionAt(int index);

    std::string GetChoicedId() const { return m_choicedId; }
    void SetChoicedId(const std::string &id) { m_choicedId = id; }

    // The answer as the zero-based index of the right option (the one whose id is the answer),
    // or -1; setting an index out of range empties the answer.
    int GetAnswerIndex() const;
    void SetAnswerIndex(int index);

private:
    int IndexOfId(const std::string &id) const;
    ChoiceOption *Store(int index, std::unique_ptr<ChoiceOption> option);

    std::vector<std::unique_ptr<ChoiceOption>> m_options;
    std::string m_choicedId;
};

} // namespace kiv
