#pragma once

#include "element.h"

#include <cstdint>
#include <string>

namespace kiv {

class PropertyAudio;

// An audio element.
class ElementAudio : public Element
{
public:
    static constexpr const char *kType = "audio";

    ElementAudio(int id, Element *parent);
    ElementAudio(const ElementAudio &other);

    bool IsResourceUsed(const std::string &resourceId) const override;
    void GetResourceList(std::set<std::string> &resources) const override;
    Element *Clone() const override { return new ElementAudio(*this); }

    // 1 the compact player, 0 the full one.
    AudioModeType GetModeType() const;
    void SetModeType(AudioModeType modeType);
    // The page turns when the medium has played to its end.
    bool IsAutoFlip() const;
    void SetAutoFlip(bool autoFlip);

    std::string resId;
    // The length of the medium as stored in the document, -1 when not given.
    std::int64_t duration = -1;

private:
    PropertyAudio *m_audio;
};

} // namespace kiv
