#pragma once

#include "element.h"

#include <string>

namespace kiv {

class PropertyOral;

// A speaking exercise: the text to read aloud and its model pronunciation.
class ElementOralControl : public Element
{
public:
    static constexpr const char *kType = "oralControl";

    ElementOralControl(int id, Element *parent);
    ElementOralControl(const ElementOralControl &other);

    // While pronunciation is offered, also the system and the custom recording.
    bool IsResourceUsed(const std::string &resId) const override;
    // While pronunciation is offered, the recording in use.
    void GetResourceList(std::set<std::string> &resources) const override;
    Element *Clone() const override { return new ElementOralControl(*this); }

    PropertyOral *GetPropertyOral() const { return m_oral; }
    bool GetShowReference() const;
    void SetShowReference(bool show);
    void SetReferenceText(const std::string &text);
    void SetReferenceRef(int ref, const std::string &content, bool useRef);
    // The element's own reference text.
    std::string GetText() const;
    // The text to read.
    std::string GetOralText() const;
    bool IsReferenceUseRef() const;
    int GetReferenceRef() const;
    bool GetShowPronunciation() const;
    void SetShowPronunciation(bool show);
    bool IsAutoShowResult() const;
    void SetAutoShowResult(bool autoShow);
    void SetSystemPronunciationRes(const std::string &text, const std::string &res);
    void SetCustomPronunciationRes(const std::string &text, const std::string &res,
                                   const std::string &fileName);
    std::string GetSystemPronunciationRes() const;
    std::string GetCustomPronunciationRes() const;
    std::string GetCustomPronunciationFileName() const;
    bool IsCustomPronunciation() const;
    bool NeedRequestPronunciationRes() const;

private:
    PropertyOral *m_oral;
};

} // namespace kiv
