/*
 * Turns replies of the note service into notes, list pages and picture addresses. Each public
 * reader first checks the reply's status and gives nothing, or false, on failure. Members are then
 * read one by one through small helpers that leave the target alone when a key is missing, so
 * defaults or earlier values survive a partial reply. Lengths and counts are capped here, before
 * the data reaches a widget.
 */
#include "noteitemdata.h"

#include "corvanesettings.h"
#include "jsonnumber.h"
#include "lessonresponse.h"
#include "logstream.h"

#include <QJsonArray>
#include <QJsonObject>

namespace qcorvane {

namespace {

// Texts of a note are laid out to be shown: one of millions of characters held the GUI thread
// for minutes. The editor writes at most 800 characters; an author's name is short.
constexpr int kMostContentChars = 8000;
constexpr int kMostNameChars = 256;

// Numbers and texts are not converted: a "true" in quotes leaves the flag as it was.
void readFlag(const QJsonObject &object, const char *key, bool &into)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isBool())
        into = value.toBool();
}

// A negative most, the default, makes left() return the whole text.
void readText(const QJsonObject &object, const char *key, QString &into, int most = -1)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isString())
        into = value.toString().left(most);
}

// A present key of another type gives -1.
void readId(const QJsonObject &object, const char *key, qint32 &into)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isUndefined())
        into = jsonInt(value, -1);
}

// Keeps two cases apart: a missing key gives no value, so the reader of the page keeps what it
// had, while a key of another type gives otherType.
std::optional<int> readPaging(const QJsonObject &pagination, const char *key, int otherType)
{
    const QJsonValue value = pagination.value(QLatin1String(key));
    if (value.isUndefined())
        return std::nullopt;
    return jsonInt(value, otherType);
}

NoteItemData listedNote(const QJsonObject &object, int classId, int lessonId)
{
    NoteItemData note;
    note.classId = classId;
    note.lessonId = lessonId;
    readId(object, "noteId", note.noteId);
    const QJsonValue content = object.value(QLatin1String("noteContent"));
    // Differs from readText: content that is present but not a string becomes empty text.
    if (!content.isUndefined())
        note.noteContent = content.toString().left(kMostContentChars);
    readFlag(object, "isDisplayTime", note.isDisplayTime);
    readId(object, "secondPoint", note.secondPoint);
    readFlag(object, "isPublic", note.isPublic);
    readText(object, "userName", note.userName, kMostNameChars);
    readFlag(object, "isFavoriteByOne", note.isFavoriteByOne);
    readText(object, "notePicture", note.notePicture);
    return note;
}

} // namespace

std::optional<NoteListPage> readNoteListPage(const Response &response, int classId, int lessonId)
{
    if (response.status != 0 || !response.data.isObject())
        return std::nullopt;
    const QJsonObject data = response.data.toObject();
    NoteListPage page;
    const QJsonArray notes = data.value(QLatin1String("resultData")).toArray();
    // Each note shown costs a widget: a page of thousands would take the memory and the GUI
    // thread.
    const int limit = DeploymentSettings::notesPerPageLimit();
    if (notes.size() > limit)
        logStream(2).noquote() << QStringLiteral("corvane: note list: a page of %1 notes, "
                                                 "the first %2 shown (limits/notesPerPage)")
                                      .arg(notes.size())
                                      .arg(limit);
    // With 120 notes in the reply and a limit of 50, the first 50 are read; the paging values
    // below are still taken as the service sent them.
    const int shown = qMin(notes.size(), limit);
    page.notes.reserve(shown);
    // An element that is not an object reads as an empty one, so it still yields a note, with
    // noteId -1 and no text.
    for (int i = 0; i < shown; ++i)
        page.notes.append(listedNote(notes.at(i).toObject(), classId, lessonId));
    const QJsonValue pagination = data.value(QLatin1String("pagination"));
    if (pagination.isObject()) {
        const QJsonObject paging = pagination.toObject();
        // The fallbacks suit NotePager: a size of -1 or a total of 0 makes its hasNextPage()
        // false, and an index of 0 never moves its current page.
        page.currentPageIndex = readPaging(paging, "currentPageIndex", 0);
        page.pageSize = readPaging(paging, "pageSize", -1);
        page.totalCount = readPaging(paging, "totalCount", 0);
    }
    return page;
}

bool readNoteObject(const Response &response, NoteReply reply, NoteItemData &note)
{
    if (response.status != 0)
        return false;
    // Data that is not an object reads as an empty one: note stays as it is, yet the result is
    // true, because the service accepted the request.
    const QJsonObject object = response.data.toObject();
    // An edit keeps the id the note already has; only an added note takes its id from the reply.
    if (reply == NoteReply::Add)
        readId(object, "noteId", note.noteId);
    readText(object, "noteContent", note.noteContent, kMostContentChars);
    readFlag(object, "isDisplayTime", note.isDisplayTime);
    readId(object, "secondPoint", note.secondPoint);
    readFlag(object, "isPublic", note.isPublic);
    readText(object, "notePicture", note.notePicture);
    return true;
}

std::optional<QString> readUploadReply(const Response &response)
{
    if (response.status != 0 || !response.data.isArray())
        return std::nullopt;
    // Only the first element counts. For an empty array at(0) is undefined, which the object test
    // below turns into no result.
    const QJsonValue first = response.data.toArray().at(0);
    const QJsonValue url = first.toObject().value(QLatin1String("publishUrl"));
    if (!first.isObject() || !url.isString())
        return std::nullopt;
    return url.toString();
}

} // namespace qcorvane
