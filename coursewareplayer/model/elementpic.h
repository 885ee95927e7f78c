#pragma once

#include "element.h"

#include <string>

namespace kiv {

class PropertyPicture;

// An image element: one image resource, and a clipping record for the editor.
class ElementPic : public Element
{
public:
    static constexpr const char *kType = "image";

    // The clip frame and the unclipped image; read and written by the editor dialect only.
    struct ClipInfo
    {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        int rotation = 0;
        std::string resId;
        int originX = 0;
        int originY = 0;
        int originWidth = 0;
        int originHeight = 0;
        int originRotation = 0;
        std::string originResId;
        int shape = 0;
    };

    ElementPic(int id, Element *parent);
    ElementPic(const ElementPic &other);

    bool IsResourceUsed(const std::string &resId) const override;
    void MapNewResource(const std::string &oldId, const std::string &newId) override;
    void GetResourceList(std::set<std::string> &resources) const override;
    Element *Clone() const override { return new ElementPic(*this); }

    PictureShadowType GetShadow() const;
    void SetShadow(PictureShadowType shadow);
    const std::string &GetResId() const;
    void SetResId(const std::string &resId);
    const std::string &GetOriginResId() const;
    void SetOriginResId(const std::string &originResId);
    bool IsEnlargeable() const;
    void SetEnlargeable(bool enlargeable);

    // clipInfo counts only when set.
    bool isClipped = false;
    ClipInfo clipInfo;

private:
    PropertyPicture *m_picture;
};

} // namespace kiv
