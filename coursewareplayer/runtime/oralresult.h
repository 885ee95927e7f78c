#pragma once

#include <QString>

namespace kivqplayer {

// A speaking exercise's result, copied by value; -1 in a score means no result.
struct OralResult
{
    int score = -1;
    int pronunciation = -1;
    int fluency = -1;
    int integrity = -1;
    // The evaluation as rich text.
    QString content;
    QString filePath;
};

} // namespace kivqplayer
