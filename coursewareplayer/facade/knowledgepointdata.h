#pragma once

#include <QString>
#include <QtGlobal>

namespace kivqplayer {

// One knowledge point as the knowledge-point panel lists it.
struct KnowledgePointData
{
    // On the story's timeline.
    qint64 position = 0;
    QString name;
};

} // namespace kivqplayer
