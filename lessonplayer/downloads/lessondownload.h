#pragma once

#include "lessoninfo.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>

namespace qcorvane {

// One lesson download of one user: the lesson it is, where its download stands and what is
// known against its content. The play position is in milliseconds.
struct LessonDownload : LessonInfo
{
    enum Status {
        None = 0,
        Added = 1,
        Waiting = 2,
        Downloading = 3,
        Paused = 4,
        Finished = 5,
        Failure = 6
    };
    // ClassExpired and LessonInvalid hold only while the services say so: never stored.
    enum ContentStatus {
        Valid = 0,
        ClassExpired = 1,
        LessonInvalid = 2,
        CoursewareReplaced = 3,
        CoursewareModified = 4
    };

    Status downloadStatus = None;
    ContentStatus contentStatus = Valid;
    qint64 bytesReceived = 0;
    qint64 bytesTotal = 0;
    // As the last check reported it; invalid when the class never expires. Never stored.
    QDateTime classExpireDate;
};

} // namespace qcorvane

Q_DECLARE_METATYPE(qcorvane::LessonDownload)
Q_DECLARE_METATYPE(QList<qcorvane::LessonDownload>)
