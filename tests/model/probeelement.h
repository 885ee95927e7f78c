#pragma once

#include "model/element.h"

// An element that counts the live instances, so tests can tell which elements were deleted.
class ProbeElement : public kiv::Element
{
public:
    explicit ProbeElement(int id = 0, kiv::Element *parent = nullptr)
        : kiv::Element("probe", id, parent)
    {
        ++s_alive;
    }
    ProbeElement(const ProbeElement &other)
        : kiv::Element(other)
    {
        ++s_alive;
    }
    ~ProbeElement() override { --s_alive; }
    kiv::Element *Clone() const override { return new ProbeElement(*this); }

    static int Alive() { return s_alive; }

private:
    static inline int s_alive = 0;
};
