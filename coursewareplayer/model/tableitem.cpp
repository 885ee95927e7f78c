/*
 * Fills a cell's own styles from optional defaults, where null leaves the property's initial
 * values, and copies both styles between cells.
 */
#include "tableitem.h"

namespace kiv {

TableItem::TableItem(const PropertyBorderTable *defaultBorderStyle,
                     const PropertyText *defaultTextStyle)
{
    if (defaultBorderStyle)
        m_borderStyle = *defaultBorderStyle;
    if (defaultTextStyle)
        m_textStyle = *defaultTextStyle;
}

void TableItem::CopyStyleOptions(const TableItem &other)
{
    m_borderStyle = other.m_borderStyle;
    m_textStyle = other.m_textStyle;
}

} // namespace kiv
