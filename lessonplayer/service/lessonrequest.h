#pragma once

#include "serviceenvironment.h"

#include <QByteArray>
#include <QHttpPart>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>

#include <functional>

namespace qcorvane {

struct Response;

// One request to the lesson services, copied into its task and handed back with the answer.
struct Request
{
    enum Method { Post = 0, Get = 1, Put = 2, Delete = 3, Head = 4 };

    int seq = 0;
    Method method = Get;
    // Win over the client's common headers of the same name.
    QMap<QString, QString> headers;
    ServiceUrlArgs urlArgs;
    QString url;
    QString body;
    QString contentType;
    // Only for picture uploads: a form of these parts between these boundaries, sent by a
    // POST in place of body. It is made afresh for each send, so a copy sent again carries the
    // same bytes.
    QList<QHttpPart> formParts;
    QByteArray formBoundary;

    // "Post", "Get", "Put", "Delete" and "Head".
    static QString methodName(Method method);
};

// The caller's receiving end: the callback runs at most once per request, and for a guarded
// handler only while its receiver exists.
struct ResponseHandler
{
    using Callback = std::function<void(const Request &, const Response &)>;

    ResponseHandler() = default;
    ResponseHandler(QObject *receiver, Callback callback)
        : guarded(true)
        , receiver(receiver)
        , callback(std::move(callback))
    {
    }
    template<typename Receiver>
    ResponseHandler(Receiver *receiver, void (Receiver::*member)(const Request &, const Response &))
        : ResponseHandler(receiver,
                          [receiver, member](const Request &request, const Response &response) {
                              (receiver->*member)(request, response);
                          })
    {
    }

    bool guarded = false;
    QPointer<QObject> receiver;
    Callback callback;
};

} // namespace qcorvane
