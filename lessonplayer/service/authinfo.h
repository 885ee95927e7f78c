#pragma once

#include <QString>

namespace qcorvane {

// The credentials of a lesson link.
struct AuthInfo
{
    int classId = -1;
    int lessonId = -1;
    QString sign;
    QString ticket;
    int tokenType = 0;
};

} // namespace qcorvane
