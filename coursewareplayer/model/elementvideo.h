#pragma once

#include "element.h"

#include <cstdint>
#include <string>

namespace kiv {

class PropertyVideo;

// A video element with the preview image shown before it plays.
class ElementVideo : public Element
{
public:
    static constexpr const char *kType = "video";

    ElementVideo(int id, Element *parent);
    ElementVideo(const ElementVideo &other);

    bool IsResourceUsed(const std::string &resourceId) const override;
    // Only the snapshot is remapped; the video's own resource id stays.
    void MapNewResource(const std::string &oldId, const std::string &newId) override;
    void GetResourceList(std::set<std::string> &resources) const override;
    Element *Clone() const override { return new ElementVideo(*this); }

    bool IsAutoFlip() const;
    void SetAutoFlip(bool autoFlip);
    bool IsAutoPlay() const;
    void SetAutoPlay(bool autoPlay);
    // The time text at which the video starts by itself, stored unchanged.
    const std::string &GetAutoPlayTime() const;
    void SetAutoPlayTime(const std::string &autoPlayTime);

    std::string resId;
    std::string snapshot;
    // The length of the medium as stored in the document, -1 when not given.
    std::int64_t duration = -1;
    bool converted = false;

private:
    PropertyVideo *m_video;
};

} // namespace kiv
