#include "widgetrecords.h"

namespace kivqplayer {

qint64 WidgetRecords::key(int pageId, int elementId)
{
    // The page id's sign, spread over 32 bits and read unsigned.
    const auto pageSign = static_cast<quint32>(pageId >> 31);
    return static_cast<qint64>(elementId) | static_cast<qint64>(pageSign);
}

void WidgetRecords::setScore(qint64 key, const WidgetScore &score)
{
    m_scores.insert(key, score);
    m_modified = true;
}

} // namespace kivqplayer
