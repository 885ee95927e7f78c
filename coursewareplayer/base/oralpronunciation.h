#pragma once

#include <QString>

namespace kivqbase {

// One item of a pronunciation request.
struct OralPronunciation
{
    QString key;
    QString text;
    QString language;
};

} // namespace kivqbase
