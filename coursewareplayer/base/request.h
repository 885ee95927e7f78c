#pragma once

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QNetworkCookie>
#include <QString>

namespace kivqbase {

// One HTTP request as the transport sends it and hands back with its reply.
struct Request
{
    enum Method { Post = 0, Get = 1, Put = 2, Delete = 3, Head = 4 };

    int method = Get;
    QMap<QString, QString> headers;
    QString url;
    QString body;
    // The number the transport returned for this request; 0 until it is sent.
    int seq = 0;
    QString contentType;
    // The body's UTF-8 bytes travel percent-encoded, except "=" and the unreserved characters.
    bool percentEncodeBody = false;
    // The cookie list travels as the Cookie header when it is not empty.
    bool attachCookies = false;
    QList<QNetworkCookie> cookies;
};

} // namespace kivqbase

Q_DECLARE_METATYPE(kivqbase::Request)
