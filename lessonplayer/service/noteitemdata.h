#pragma once

#include <QString>

namespace qcorvane {

// Whose notes a list shows.
enum class NoteType { Mine = 0, All = 1 };

// One note; noteId -1 while it exists only on screen.
struct NoteItemData
{
    qint32 classId = -1;
    qint32 lessonId = -1;
    bool isDisplayTime = true;
    bool isPublic = false;
    QString noteContent;
    QString notePicture;
    QString userName;
    bool isFavoriteByOne = false;
    // Whole seconds from the start of the lesson's courseware.
    qint32 secondPoint = 0;
    qint32 noteId = -1;
};

} // namespace qcorvane
