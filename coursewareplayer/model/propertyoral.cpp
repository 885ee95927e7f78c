/*
 * Tracks an oral exercise's reference text and the pronunciation resource that belongs to it,
 * either system-made or custom. Each resource is stored with its text, so a later text change
 * shows up as a mismatch.
 */
#include "propertyoral.h"

namespace kiv {

void PropertyOral::SetReferenceText(const std::string &text)
{
    m_referenceText = text;
    m_referenceRef = 0;
    m_referenceContent.clear();
    m_useRef = false;
}

void PropertyOral::SetReferenceRef(int ref, const std::string &content, bool useRef)
{
    m_referenceRef = ref;
    m_referenceContent = content;
    m_useRef = useRef;
}

void PropertyOral::SetPronunciationRes(const std::string &text, const std::string &res)
{
    // A result for a text that has since changed is dropped, leaving the stored state untouched.
    if (text != GetOralText())
        return;
    m_customPronunciation = false;
    m_pronunciationText = text;
    m_systemRes = res;
}

void PropertyOral::SetCustomPronunciationRes(const std::string &text, const std::string &res,
                                             const std::string &fileName)
{
    if (text != GetOralText())
        return;
    m_customPronunciation = true;
    m_customFileName = fileName;
    m_pronunciationText = text;
    m_customRes = res;
}

bool PropertyOral::NeedRequestPronunciationRes() const
{
    if (!m_showPronunciation || GetOralText().empty() || m_customPronunciation)
        return false;
    if (m_pronunciationText.empty() || m_systemRes.empty())
        return true;
    // A resource stored for "cat" is requested again once the oral text is "dog".
    return m_pronunciationText != GetOralText();
}

} // namespace kiv
