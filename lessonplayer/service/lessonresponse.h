#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QString>

namespace qcorvane {

// The answer to one request. status 0 is success; the other values are the services' own
// "status" or the codes below. data is the envelope's "data", or the whole body when it is a
// JSON array.
struct Response
{
    enum Code {
        Canceled = 1, // the task was destroyed while its exchange ran
        Timeout = 4,
        FinishedWithError = 257,
        TooLarge = 299, // the body passed the reply limit
        BadHeader = 302 // a header could have forged others; nothing was sent
    };

    Response() = default;
    Response(int status, const QString &message);
    // Reads the envelope of raw: with status 0 the body's "status" decides; its non-empty
    // "message" and its "data" are taken either way.
    Response(const QByteArray &raw, int status, const QString &message,
             const QDateTime &lastModified);

    int status = 0;
    QString message;
    QByteArray raw;
    QJsonValue data;
    QDateTime lastModified;
};

} // namespace qcorvane
