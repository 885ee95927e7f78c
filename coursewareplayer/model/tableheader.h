#pragma once

#include <vector>

namespace kiv {

// The section sizes of one direction of a table: column widths or row heights.
class TableHeader
{
public:
    explicit TableHeader(int sectionCount = 0);

    int GetDefaultSectionSize() const { return m_defaultSectionSize; }
    // Existing sections keep their sizes.
    void SetDefaultSectionSize(int size) { m_defaultSectionSize = size; }
    int GetSectionCount() const { return static_cast<int>(m_sections.size()); }
    // New sections get the default size; the count is at least 0.
    void SetSectionCount(int count);
    void AppendSection() { AppendSection(m_defaultSectionSize); }
    void AppendSection(int size) { m_sections.push_back(size); }
    // Before the section at the index; nothing for an index outside 0 to count - 1.
    void InsertSection(int index);
    void RemoveSection(int index);
    // 0 for an index out of range.
    int GetSectionSize(int index) const;
    void SetSectionSize(int index, int size);

private:
    int m_defaultSectionSize = 50;
    std::vector<int> m_sections;
};

} // namespace kiv
