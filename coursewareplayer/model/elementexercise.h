#pragma once

#include "element.h"

#include <string>

namespace kiv {

// What every question has: its text with an optional audio and image, the answer, the
// solution and the random order flag.
class ElementExercise : public Element
{
public:
    static constexpr const char *kType = "exercise";

    ElementExercise(const std::string &typeName, int id, Element *parent);
    ElementExercise(const ElementExercise &other) = default;

    // The enabled content audio and image count as used.
    bool IsResourceUsed(const std::string &resId) const override;
    void GetResourceList(std::set<std::string> &resources) const override;
    Element *Clone() const override { return new ElementExercise(*this); }
    virtual bool IsCompleted() const { return false; }

    const std::string &GetQuestionId() const { return m_questionId; }
    void SetQuestionId(const std::string &questionId) { m_questionId = questionId; }
    const std::string &GetLangs() const { return m_langs; }
    void SetLangs(const std::string &langs) { m_langs = langs; }
    const std::string &GetContent() const { return m_content; }
    void SetContent(const std::string &content) { m_content = content; }
    const std::string &GetContentAudioRes() const { return m_contentAudioRes; }
    void SetContentAudioRes(const std::string &resId) { m_contentAudioRes = resId; }
    bool IsContentAudioResEnabled() const { return m_contentAudioEnabled; }
    void SetContentAudioResEnabled(bool enabled) { m_contentAudioEnabled = enabled; }
    const std::string &GetContentImageRes() const { return m_contentImageRes; }
    void SetContentImageRes(const std::string &resId) { m_contentImageRes = resId; }
    bool IsContentImageResEnabled() const { return m_contentImageEnabled; }
    void SetContentImageResEnabled(bool enabled) { m_contentImageEnabled = enabled; }
    // For a choice question the id of the right option.
    const std::string &GetAnswer() const { return m_answer; }
    void SetAnswer(const std::string &answer) { m_answer = answer; }
    const std::string &GetSolution() const { return m_solution; }
    // Null gives an empty solution.
    void SetSolution(const char *solution) { m_solution = solution ? solution : ""; }
    bool GetRandom() const { return m_random; }
    void SetRandom(bool random) { m_random = random; }
    // Whether a resource is named, enabled or not.
    bool HasContentAudio() const { return !m_contentAudioRes.empty(); }
    bool HasContentImage() const { return !m_contentImageRes.empty(); }

private:
    std::string m_questionId;
    std::string m_langs;
    std::string m_content;
    std::string m_contentAudioRes;
    bool m_contentAudioEnabled = false;
    std::string m_contentImageRes;
    bool m_contentImageEnabled = false;
    std::string m_answer;
    std::string m_solution;
    bool m_random = false;
};

} // namespace kiv
