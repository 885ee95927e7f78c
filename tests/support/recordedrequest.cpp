/*
 * Finds a header by walking the list in its stored order; an absent header and an empty one look
 * alike to the caller.
 */
#include "recordedrequest.h"

namespace localschool {

QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &entry : headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return entry.second;
    }
    return QByteArray();
}

} // namespace localschool
