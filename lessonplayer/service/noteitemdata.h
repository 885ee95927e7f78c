#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace qcorvane {

struct Response;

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

// One page of a note list; each paging value only when the reply's "pagination" held its key.
struct NoteListPage
{
    QList<NoteItemData> notes;
    std::optional<int> currentPageIndex;
    std::optional<int> pageSize;
    std::optional<int> totalCount;
};

// The page of a list reply, its notes in the list's class and lesson and at 0 seconds unless
// the reply gives their time; none unless the reply succeeded with an object as "data".
std::optional<NoteListPage> readNoteListPage(const Response &response, int classId, int lessonId);

// The reply to addNote or to editNote.
enum class NoteReply { Add, Edit };
// Writes into note what the reply's note object carries of the keys that reply may change;
// false, with note unchanged, unless the reply succeeded.
bool readNoteObject(const Response &response, NoteReply reply, NoteItemData &note);

// The address a picture upload was published at; none unless the reply succeeded with it.
std::optional<QString> readUploadReply(const Response &response);

} // namespace qcorvane
