#pragma once

#include "coursewareinfo.h"
#include "m3u8info.h"
#include "resourcelistinfo.h"
#include "usersigninfo.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QStringList>

namespace kivqbase {

// The content of one courseware as the content service sends it, and as the offline store
// keeps it (same keys). A value record, copied into every receiver.
struct OpenCoursewareResponseBody : CoursewareInfo
{
    QString content; // the courseware XML text
    QString offlineUrl;
    QList<M3u8Info> m3u8s;
    ResourceListInfo resourceUri;
    UserSignInfo userSign;
    QStringList cdnHosts;
    QString u1; // private key text of the second decryption
    QString u2; // wrapped key text of the second decryption
    // Last-Modified of the reply that completed the content; invalid for stored JSON.
    QDateTime lastModified;

    // Absent keys give empty texts, 0, false and empty lists; "expired" and "offlineExpired"
    // are read as decimal strings or as JSON numbers with all 64 bits.
    static OpenCoursewareResponseBody fromJsonObject(const QJsonObject &object);
    // The stored form: the information keys, "content", "offlineUrl", "m3u8s",
    // "resourceUri" (one entry), "userSign" (64-bit values as decimal strings), "u1", "u2".
    QJsonObject toObject() const;
    // Text under the second layer (the courseware XML, a playlist) decrypted with u1 and u2;
    // null when that fails.
    QString secondLayerPlain(const QString &text) const;
};

} // namespace kivqbase

Q_DECLARE_METATYPE(kivqbase::OpenCoursewareResponseBody)
