#pragma once

#include "pooled.h"

#include <cstdint>

namespace kiv {

enum class ActionType : std::int32_t {
    OpenUrl = 1,
    GotoStory = 2,
    GotoPage = 3,
    PlayMedia = 4,
    PauseMedia = 5,
    PlayMainMedia = 6,
    PauseMainMedia = 7,
    SoundEffect = 8,
    DynamicPanel = 9,
    Effect = 10,
    Assignment = 11,
    RescissionRestrictions = 12,
    ShowLayer = 13,
    HideLayer = 14,
    ShowAllLayers = 15,
    HideAllLayers = 16,
    ChangeElementState = 17,
    Restudy = 18,
    RestudyPages = 19,
};

// One step of a trigger case. Clone returns an owned copy of the same class with every field,
// id, group id and delay included.
class TriggerAction : public Pooled
{
public:
    virtual ~TriggerAction() = default;
    // Running time in milliseconds.
    virtual int GetDuration() const { return 0; }
    virtual TriggerAction *Clone() const = 0;

    ActionType GetType() const { return m_type; }
    // Position-based id given by TriggerCase::SetActionsAutoId; no dialect carries it.
    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }
    // Actions of one case with the same non-zero group id run one after another.
    int GetGroupId() const { return m_groupId; }
    void SetGroupId(int groupId) { m_groupId = groupId; }
    // Milliseconds to wait before the action runs.
    int GetDelay() const { return m_delay; }
    void SetDelay(int delay) { m_delay = delay; }

protected:
    explicit TriggerAction(ActionType type)
        : m_type(type)
    {
    }
    TriggerAction(const TriggerAction &) = default;
    TriggerAction &operator=(const TriggerAction &) = default;

private:
    ActionType m_type;
    std::int32_t m_id = 0;
    std::int32_t m_groupId = 0;
    std::int32_t m_delay = 0;
};

} // namespace kiv
