/*
 * Walks a note list page by page, with one request in flight at a time. reload clears the state
 * and asks for page 1; requestNextPage goes on from the page and totals that the answers have
 * stored. Each answer ends in pageAnswered, unless a reload has overtaken it.
 */
#include "notepager.h"

#include "lessonrequest.h"
#include "lessonresponse.h"
#include "requesttransport.h"

namespace qcorvane {

NotePager::NotePager(RequestTransport *transport, NoteType type, QObject *parent)
    : QObject(parent)
    , m_transport(transport)
    , m_type(type)
{
}

NotePager::~NotePager()
{
    // Without this the transport would go on fetching a page nobody waits for.
    if (m_inFlight != 0)
        m_transport->cancelRequest(m_inFlight);
}

bool NotePager::hasNextPage() const
{
    if (m_pageSize <= 0 || m_totalCount <= 0)
        return false;
    // Division rounded up: 45 notes at 20 a page give (45 + 19) / 20 = 3 pages, so page 2 has a
    // next one and page 3 has none.
    return m_currentPage < (m_totalCount + m_pageSize - 1) / m_pageSize;
}

void NotePager::reload(int classId, int lessonId)
{
    if (m_inFlight != 0)
        m_transport->cancelRequest(m_inFlight);
    m_inFlight = 0;
    ++m_generation;
    m_classId = classId;
    m_lessonId = lessonId;
    m_currentPage = 0;
    m_pageSize = -1;
    m_totalCount = 0;
    request(1);
}

bool NotePager::requestNextPage()
{
    if (m_inFlight != 0 || !hasNextPage())
        return false;
    request(m_currentPage + 1);
    return true;
}

void NotePager::request(int page)
{
    const int generation = m_generation;
    m_requestedPage = page;
    m_inFlight = m_transport->getNoteList(
        m_type, m_classId, m_lessonId, page,
        { this, [this, generation, page](const Request &, const Response &response) {
             if (generation != m_generation || m_inFlight == 0 || page != m_requestedPage)
                 return;
             // Cleared before either signal, so that a slot can ask for the next page at once.
             // After a refusal the current page has not moved, and the next call asks for the same
             // page again.
             m_inFlight = 0;
             const std::optional<NoteListPage> read
                 = readNoteListPage(response, m_classId, m_lessonId);
             if (!read) {
                 emit pageAnswered(false, {});
                 return;
             }
             if (read->currentPageIndex)
                 m_currentPage = qMax(m_currentPage, *read->currentPageIndex);
             if (read->pageSize)
                 m_pageSize = *read->pageSize;
             if (read->totalCount)
                 m_totalCount = *read->totalCount;
             emit pageAnswered(true, read->notes);
         } });
}

} // namespace qcorvane
