// Any JSON text into the content record's reader, as a content reply or a stored row brings
// it; the stored form it writes must read back to the same record.
#include "opencoursewareresponsebody.h"

#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), int(size));
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (!document.isObject())
        return 0;
    using kivqbase::OpenCoursewareResponseBody;
    const OpenCoursewareResponseBody body
        = OpenCoursewareResponseBody::fromJsonObject(document.object());
    const OpenCoursewareResponseBody again = OpenCoursewareResponseBody::fromJsonObject(
        QJsonDocument::fromJson(QJsonDocument(body.toObject()).toJson()).object());
    if (again.coursewareId != body.coursewareId || again.content != body.content
        || again.m3u8s.size() != body.m3u8s.size()
        || again.userSign.expired != body.userSign.expired
        || again.userSign.offlineExpired != body.userSign.offlineExpired
        || again.userSign.encrypt != body.userSign.encrypt || again.u1 != body.u1)
        __builtin_trap();
    return 0;
}
