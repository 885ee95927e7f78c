#include "lessondisplayinfo.h"

#include "jsonnumber.h"

#include <QJsonObject>

namespace qcorvane {

namespace {

// Names are laid out in the rows and their tooltips: one of millions of characters held the
// GUI thread for tens of seconds at every layout.
constexpr int kMostNameChars = 1024;

void readInt(const QJsonObject &object, const char *key, int &into)
{
    into = jsonInt(object.value(QLatin1String(key)), into);
}

void readText(const QJsonObject &object, const char *key, QString &into)
{
    into = object.value(QLatin1String(key)).toString(into).left(kMostNameChars);
}

} // namespace

LessonDisplayInfo LessonDisplayInfo::fromJson(const QJsonObject &object)
{
    LessonDisplayInfo info;
    readInt(object, "classId", info.classId);
    readText(object, "className", info.className);
    readInt(object, "lessonId", info.lessonId);
    readText(object, "lessonName", info.lessonName);
    readInt(object, "lessonSequence", info.lessonSequence);
    readInt(object, "lessonType", info.lessonType);
    readInt(object, "studyStat", info.studyStat);
    readInt(object, "lockStat", info.lockStat);
    readInt(object, "publishStat", info.publishStat);
    readInt(object, "unitId", info.unitId);
    readText(object, "unitName", info.unitName);
    return info;
}

} // namespace qcorvane
