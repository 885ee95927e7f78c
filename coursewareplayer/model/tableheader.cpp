/*
 * Stores one size per section and checks the index on access, so that a bad one reads as 0 or
 * changes nothing.
 */
#include "tableheader.h"

#include "ownedlist_p.h"

#include <algorithm>

namespace kiv {

TableHeader::TableHeader(int sectionCount)
{
    SetSectionCount(sectionCount);
}

void TableHeader::SetSectionCount(int count)
{
    // Shrinking drops sections from the end. With the default of 50, going from two sections to
    // four adds two of 50, and -3 empties the header.
    m_sections.resize(static_cast<std::size_t>(std::max(count, 0)), m_defaultSectionSize);
}

void TableHeader::InsertSection(int index)
{
    if (index >= 0 && index < GetSectionCount())
        m_sections.insert(m_sections.begin() + index, m_defaultSectionSize);
}

void TableHeader::RemoveSection(int index)
{
    RemoveItemAt(m_sections, index);
}

int TableHeader::GetSectionSize(int index) const
{
    if (index < 0 || index >= GetSectionCount())
        return 0;
    return m_sections[static_cast<std::size_t>(index)];
}

void TableHeader::SetSectionSize(int index, int size)
{
    if (index >= 0 && index < GetSectionCount())
        m_sections[static_cast<std::size_t>(index)] = size;
}

} // namespace kiv
