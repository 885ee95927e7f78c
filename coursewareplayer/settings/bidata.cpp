/*
 * Defines the report keys and turns report arguments into JSON text. Each builder lists its
 * members as name and value pairs, passes 64-bit values through the number helper, and lets the
 * text helper serialize the object. The builders share no state and check no arguments, so empty
 * texts and negative numbers go into the payload as given.
 */
#include "bidata.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace kivqplayer {

// These strings are set up during static initialization, so a static initializer in another source
// file must not count on them being ready.
const QString BIData::kOnclickPlay = QStringLiteral("10000101");
const QString BIData::kOnclickStop = QStringLiteral("10000102");
const QString BIData::kOnclickSeek = QStringLiteral("10000103");
const QString BIData::kOnclickRewind = QStringLiteral("10000104");
const QString BIData::kOnclickSpeed = QStringLiteral("10000105");
const QString BIData::kOnclickFullScreen = QStringLiteral("10000106");
const QString BIData::kEventPlay = QStringLiteral("10000107");
const QString BIData::kEventClose = QStringLiteral("10000108");
const QString BIData::kEventError = QStringLiteral("10000109");
const QString BIData::kEventStudyTime = QStringLiteral("10000110");
const QString BIData::kEventPlayEnd = QStringLiteral("10000111");
const QString BIData::kEventUrlPlay = QStringLiteral("10000112");
// Widget and spoken keys are words rather than digit strings, so code handling keys must treat
// them as text and not convert them to numbers.
const QString BIData::kWidgetGetInfo = QStringLiteral("widget_get_appinfo");
const QString BIData::kWidgetLoadUrl = QStringLiteral("widget_app_open");
const QString BIData::kWidgetClose = QStringLiteral("widget_app_close");
const QString BIData::kWidgetInvoke = QStringLiteral("widget_app_bridge_invoke");
const QString BIData::kRemainTime = QStringLiteral("kiv_player_activity_time");
const QString BIData::kClickSpoken = QStringLiteral("onclick_spoken");
const QString BIData::kClickSpokenMyVoice = QStringLiteral("onclick_spoken_myvoice");
const QString BIData::kClickSpokenRead = QStringLiteral("onclick_spoken_read");
const QString BIData::kClickSpokenVoice = QStringLiteral("onclick_spoken_voice");
const QString BIData::kOnClickKnowledgePointShow = QStringLiteral("pc_knowledge_point_show");
const QString BIData::kOnClickKnowledgePointHide = QStringLiteral("pc_knowledge_point_hide");

namespace {

QString text(const QJsonObject &object)
{
    // The object sorts its members by name, so the order in which a builder lists them has no
    // effect on the output. Quotes and control characters inside values are escaped here.
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// JSON numbers are doubles: a 64-bit millisecond value goes in as one.
QJsonValue number(qint64 value)
{
    // Whole numbers stay exact up to 9007199254740992; beyond that, neighbouring values can merge.
    return QJsonValue(double(value));
}

} // namespace

// Lesson "7" at 1500 gives {"currentTime":1500,"lessonId":"7"}.
QString BIData::getValueDefual(const QString &lessonId, qint64 currentTime)
{
    return text({ { "lessonId", lessonId }, { "currentTime", number(currentTime) } });
}

// The speed stays a JSON number, so 1.5 is written without quotes.
QString BIData::getValueSpeed(const QString &lessonId, double speed, qint64 currentTime)
{
    return text(
        { { "lessonId", lessonId }, { "speed", speed }, { "currentTime", number(currentTime) } });
}

// The flag is written as true or false, not as 1 or 0.
QString BIData::getValueScreen(const QString &lessonId, bool screen, qint64 currentTime)
{
    return text(
        { { "lessonId", lessonId }, { "screen", screen }, { "currentTime", number(currentTime) } });
}

// The environment code is an int and fits a double exactly, so it needs no helper.
QString BIData::getValuePlay(const QString &lessonId, qint64 currentTime, int playEnv)
{
    return text({ { "lessonId", lessonId },
                  { "currentTime", number(currentTime) },
                  { "playEnv", playEnv } });
}

// Carries two separate times, both 64-bit: swapping the arguments would still compile and give a
// well-formed but wrong report.
QString BIData::getValueStop(const QString &lessonId, qint64 studyTime, qint64 currentTime)
{
    return text({ { "lessonId", lessonId },
                  { "studyTime", number(studyTime) },
                  { "currentTime", number(currentTime) } });
}

// The error data is one string member; if it holds JSON itself, it is escaped and not nested as an
// object.
QString BIData::getValueErrData(const QString &lessonId, const QString &errData)
{
    return text({ { "lessonId", lessonId }, { "errData", errData } });
}

// Identifies its subject by address alone, with no lesson id.
QString BIData::getValueUrl(const QString &url, qint64 currentTime)
{
    return text({ { "url", url }, { "currentTime", number(currentTime) } });
}

// Has no current time, unlike the stop payload, which carries both.
QString BIData::getStudyTime(const QString &lessonId, qint64 studyTime)
{
    return text({ { "lessonId", lessonId }, { "studyTime", number(studyTime) } });
}

// The member is named "activityTime", so a reader must not look for a name like the method's.
QString BIData::getRemainTime(const QString &lessonId, qint64 activityTime)
{
    return text({ { "lessonId", lessonId }, { "activityTime", number(activityTime) } });
}

// Both counts come from the caller; nothing is tallied here.
QString BIData::getKnowledgePointVisibleInfo(const QString &lessonId, int showTimes, int hideTimes,
                                             qint64 currentTime)
{
    return text({ { "lessonId", lessonId },
                  { "showTimes", showTimes },
                  { "hideTimes", hideTimes },
                  { "currentTime", number(currentTime) } });
}

// Has no context id. The error code and message are written even when the code is 0 or the message
// empty.
QString BIData::getWidgetKeyInfo(int sceneType, int bizType, const QString &bizId, int errCode,
                                 const QString &errMsg)
{
    return text({ { "sceneType", sceneType },
                  { "bizType", bizType },
                  { "bizId", bizId },
                  { "errCode", errCode },
                  { "errMsg", errMsg } });
}

// The widget key payload plus "ctxId", which sorts between "bizType" and "errCode".
QString BIData::getWidgetOpenCloseString(const QString &ctxId, int sceneType, int bizType,
                                         const QString &bizId, int errCode, const QString &errMsg)
{
    return text({ { "ctxId", ctxId },
                  { "sceneType", sceneType },
                  { "bizType", bizType },
                  { "bizId", bizId },
                  { "errCode", errCode },
                  { "errMsg", errMsg } });
}

// Carries the method name in place of the error pair; the method's arguments are not part of the
// payload.
QString BIData::getWidgetInvokeString(const QString &ctxId, int sceneType, int bizType,
                                      const QString &bizId, const QString &method)
{
    return text({ { "ctxId", ctxId },
                  { "sceneType", sceneType },
                  { "bizType", bizType },
                  { "bizId", bizId },
                  { "method", method } });
}

} // namespace kivqplayer
