#pragma once

#include <string>

namespace kiv {

// One answer option of a choice question. Types: 0 text, 1 audio, 2 image.
class ChoiceOption
{
public:
    ChoiceOption() = default;
    ChoiceOption(int type, const std::string &id)
        : m_type(type)
        , m_id(id)
    {
    }

    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }
    // Unique within its question when generated; ids given by a caller are taken as they are.
    const std::string &GetId() const { return m_id; }
    void SetId(const std::string &id) { m_id = id; }
    const std::string &GetText() const { return m_text; }
    void SetText(const std::string &text) { m_text = text; }
    // The audio or image of the option.
    const std::string &GetRes() const { return m_res; }
    void SetRes(const std::string &res) { m_res = res; }
    bool HasRes() const { return !m_res.empty(); }

private:
    int m_type = 0;
    std::string m_id;
    std::string m_text;
    std::string m_res;
};

} // namespace kiv
