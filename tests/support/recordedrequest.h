#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrlQuery>

namespace localschool {

// One request as the local school service received it.
struct RecordedRequest
{
    QByteArray method;
    QByteArray path; // without the query, still percent-encoded
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body; // de-chunked

    // The first header of that name (case-insensitive), or an empty value.
    QByteArray header(const QByteArray &name) const;
};

} // namespace localschool
