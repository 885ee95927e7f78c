/*
 * Puts a speaking exercise's settings in one PropertyOral object and answers through it. The
 * accessors forward directly, so rules about which text is read or whether a recording has to be
 * requested are applied there. The resource methods combine several of its answers: they start
 * from what Element reports and add recordings while pronunciation is shown.
 */
#include "elementoralcontrol.h"

#include "propertyoral.h"

namespace kiv {

ElementOralControl::ElementOralControl(int id, Element *parent)
    : Element(kType, id, parent)
    , m_oral(Own(new PropertyOral))
{
}

// The copy gets its own PropertyOral, so that changing the clone's text or recordings leaves the
// original as it was.
ElementOralControl::ElementOralControl(const ElementOralControl &other)
    : Element(other)
    , m_oral(Own(new PropertyOral(*other.m_oral)))
{
}

bool ElementOralControl::IsResourceUsed(const std::string &resId) const
{
    if (Element::IsResourceUsed(resId))
        return true;
    // Both recordings count here, whichever is selected, whereas GetResourceList reports one. With
    // system "s1", custom "c1" and the custom one selected, this is true for s1 and c1, but the
    // list receives c1 alone.
    return m_oral->IsShowPronunciation()
        && (resId == m_oral->GetPronunciationRes() || resId == m_oral->CustomPronunciationRes());
}

void ElementOralControl::GetResourceList(std::set<std::string> &resources) const
{
    Element::GetResourceList(resources);
    if (!m_oral->IsShowPronunciation())
        return;
    // The custom flag alone makes the choice: if the chosen id is empty, nothing is added and the
    // other recording is not tried instead.
    const std::string inUse = m_oral->IsCustomPronunciation() ? m_oral->CustomPronunciationRes()
                                                              : m_oral->GetPronunciationRes();
    if (!inUse.empty())
        resources.insert(inUse);
}

bool ElementOralControl::GetShowReference() const
{
    return m_oral->IsShowReference();
}

void ElementOralControl::SetShowReference(bool show)
{
    m_oral->SetShowReference(show);
}

void ElementOralControl::SetReferenceText(const std::string &text)
{
    m_oral->SetReferenceText(text);
}

void ElementOralControl::SetReferenceRef(int ref, const std::string &content, bool useRef)
{
    m_oral->SetReferenceRef(ref, content, useRef);
}

std::string ElementOralControl::GetText() const
{
    return m_oral->GetReferenceText();
}

std::string ElementOralControl::GetOralText() const
{
    return m_oral->GetOralText();
}

bool ElementOralControl::IsReferenceUseRef() const
{
    return m_oral->IsReferenceUseRef();
}

int ElementOralControl::GetReferenceRef() const
{
    return m_oral->GetReferenceRef();
}

bool ElementOralControl::GetShowPronunciation() const
{
    return m_oral->IsShowPronunciation();
}

void ElementOralControl::SetShowPronunciation(bool show)
{
    m_oral->SetShowPronunciation(show);
}

bool ElementOralControl::IsAutoShowResult() const
{
    return m_oral->IsAutoShowResult();
}

void ElementOralControl::SetAutoShowResult(bool autoShow)
{
    m_oral->SetAutoShowResult(autoShow);
}

// What this class calls the system recording is PropertyOral's plain pronunciation resource, which
// has its own setter and getter beside the custom one.
void ElementOralControl::SetSystemPronunciationRes(const std::string &text, const std::string &res)
{
    m_oral->SetPronunciationRes(text, res);
}

void ElementOralControl::SetCustomPronunciationRes(const std::string &text, const std::string &res,
                                                   const std::string &fileName)
{
    m_oral->SetCustomPronunciationRes(text, res, fileName);
}

std::string ElementOralControl::GetSystemPronunciationRes() const
{
    return m_oral->GetPronunciationRes();
}

std::string ElementOralControl::GetCustomPronunciationRes() const
{
    return m_oral->CustomPronunciationRes();
}

std::string ElementOralControl::GetCustomPronunciationFileName() const
{
    return m_oral->CustomPronunciationFileName();
}

bool ElementOralControl::IsCustomPronunciation() const
{
    return m_oral->IsCustomPronunciation();
}

bool ElementOralControl::NeedRequestPronunciationRes() const
{
    return m_oral->NeedRequestPronunciationRes();
}

} // namespace kiv
