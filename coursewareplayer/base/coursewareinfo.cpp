/*
 * Converts a courseware record from and to JSON. Reading is lenient and does not fail: a missing
 * or wrongly typed value becomes an empty text, 0 or an invalid time. Writing covers fewer fields
 * than reading, so a round trip does not keep the whole record.
 */
#include "coursewareinfo.h"

#include "utility.h"

namespace kivqbase {

namespace {

QDateTime readTime(const QJsonObject &object, const QString &key)
{
    QDateTime time = QDateTime::fromString(object.value(key).toString(), Qt::ISODate);
    // Drops the milliseconds, which timeText() could not write back: 07:08:09.250 becomes
    // 07:08:09. Date and time zone stay as they were.
    if (time.isValid())
        time.setTime(QTime(time.time().hour(), time.time().minute(), time.time().second()));
    return time;
}

// An invalid time becomes an empty text, which readTime() turns into an invalid time again.
QString timeText(const QDateTime &time)
{
    return time.isValid() ? time.toString(Qt::ISODate) : QString();
}

} // namespace

CoursewareInfo CoursewareInfo::fromJsonObject(const QJsonObject &object)
{
    CoursewareInfo info;
    info.coursewareId = object.value(QStringLiteral("coursewareId")).toString();
    // A missing key gives 0 here, not the -1 of a fresh record.
    info.coursewareType = object.value(QStringLiteral("coursewareType")).toInt();
    info.coursewareName = object.value(QStringLiteral("coursewareName")).toString();
    info.description = object.value(QStringLiteral("description")).toString();
    info.updateAt = readTime(object, QStringLiteral("updateAt"));
    info.publishAt = readTime(object, QStringLiteral("publishAt"));
    info.publishState = object.value(QStringLiteral("publishState")).toInt();
    info.copyrightWatermark = object.value(QStringLiteral("copyrightWatermark")).toString();
    const QString editor = utility::getJsonLongNumber(object, QStringLiteral("editorUser"));
    // An id of 0 means no editor, which the record holds as an empty text.
    info.editorUser = editor == QLatin1String("0") ? QString() : editor;
    info.editorUserName = object.value(QStringLiteral("editorUserName")).toString();
    info.version = object.value(QStringLiteral("version")).toInt();
    return info;
}

// description, editorUser and editorUserName are not written, so they are empty after reading the
// object back.
QJsonObject CoursewareInfo::toObject() const
{
    return QJsonObject { { QStringLiteral("coursewareId"), coursewareId },
                         { QStringLiteral("coursewareType"), coursewareType },
                         { QStringLiteral("coursewareName"), coursewareName },
                         { QStringLiteral("updateAt"), timeText(updateAt) },
                         { QStringLiteral("publishAt"), timeText(publishAt) },
                         { QStringLiteral("publishState"), publishState },
                         { QStringLiteral("copyrightWatermark"), copyrightWatermark },
                         { QStringLiteral("version"), version } };
}

} // namespace kivqbase
