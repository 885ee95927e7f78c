#pragma once

#include "property.h"

#include <string>

namespace kiv {

// The settings of a speaking exercise. The oral text is the referenced content when the
// reference is used, else the reference text; the pronunciation resources are valid only
// while the pronunciation text equals the oral text.
class PropertyOral : public Property
{
public:
    PropertyOral()
        : Property(PropertyType::Oral)
    {
    }
    Property *Clone() const override { return new PropertyOral(*this); }

    const std::string &GetReferenceText() const { return m_referenceText; }
    // Also drops the reference: ref 0, content empty, not used.
    void SetReferenceText(const std::string &text);
    int GetReferenceRef() const { return m_referenceRef; }
    const std::string &GetReferenceContent() const { return m_referenceContent; }
    bool IsReferenceUseRef() const { return m_useRef; }
    // The reference text stays.
    void SetReferenceRef(int ref, const std::string &content, bool useRef);
    const std::string &GetOralText() const
    {
        return m_useRef ? m_referenceContent : m_referenceText;
    }

    bool IsShowReference() const { return m_showReference; }
    void SetShowReference(bool show) { m_showReference = show; }
    bool IsShowPronunciation() const { return m_showPronunciation; }
    void SetShowPronunciation(bool show) { m_showPronunciation = show; }
    bool IsAutoShowResult() const { return m_autoShowResult; }
    void SetAutoShowResult(bool autoShow) { m_autoShowResult = autoShow; }

    bool IsCustomPronunciation() const { return m_customPronunciation; }
    std::string CustomPronunciationFileName() const { return m_customFileName; }
    std::string CustomPronunciationRes() const { return m_customRes; }
    // The system pronunciation resource.
    std::string GetPronunciationRes() const { return m_systemRes; }
    const std::string &GetPronunciationText() const { return m_pronunciationText; }
    // Takes the system pronunciation for the text only while it is the oral text.
    void SetPronunciationRes(const std::string &text, const std::string &res);
    // Takes a custom recording for the text only while it is the oral text.
    void SetCustomPronunciationRes(const std::string &text, const std::string &res,
                                   const std::string &fileName);
    // Whether the player must fetch a system pronunciation for the current oral text.
    bool NeedRequestPronunciationRes() const;

private:
    std::string m_referenceText;
    int m_referenceRef = 0;
    std::string m_referenceContent;
    bool m_useRef = true;
    bool m_showReference = true;
    bool m_showPronunciation = false;
    bool m_autoShowResult = true;
    bool m_customPronunciation = false;
    std::string m_customFileName;
    std::string m_customRes;
    std::string m_pronunciationText;
    std::string m_systemRes;
};

} // namespace kiv
