#pragma once

#include "noteitemdata.h"

#include <QList>
#include <QObject>

namespace qcorvane {

class RequestTransport;

// The pages of one note list, read one at a time from the note service. A reload forgets what
// was read and cancels the page request in flight, and an answer to any request but the one in
// flight of the latest reload is dropped, so a slow page of an earlier lesson never lands in
// the list of the next. The transport is borrowed.
class NotePager : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(NotePager)

public:
    NotePager(RequestTransport *transport, NoteType type, QObject *parent = nullptr);
    ~NotePager() override;

    NoteType type() const { return m_type; }
    int classId() const { return m_classId; }
    int lessonId() const { return m_lessonId; }
    // 0 while no page has been read.
    int currentPage() const { return m_currentPage; }
    bool loading() const { return m_inFlight != 0; }
    // The page size and total read so far promise a page beyond the current one.
    bool hasNextPage() const;

    // Forgets the pages read and asks for page 1 of the lesson; the ids are not checked.
    void reload(int classId, int lessonId);
    // Asks for the page after the current one; false, with nothing sent, while a page request
    // is in flight or no further page is promised.
    bool requestNextPage();

signals:
    // The answer to the request in flight: the notes of the page read, or none when refused.
    void pageAnswered(bool read, const QList<qcorvane::NoteItemData> &notes);

private:
    // Sends the request of page; its answer counts only while it is the one in flight.
    void request(int page);

    RequestTransport *m_transport;
    NoteType m_type;
    int m_classId = -1;
    int m_lessonId = -1;
    int m_currentPage = 0;
    int m_pageSize = -1;
    int m_totalCount = 0;
    int m_generation = 0;
    int m_requestedPage = 0;
    int m_inFlight = 0; // sequence number of the page request in flight, 0 for none
};

} // namespace qcorvane
