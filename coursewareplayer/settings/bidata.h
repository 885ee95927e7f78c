/*
 * Offers the type numbers, keys and payload builders from which a player report is put together. A
 * caller picks one of each: nothing here links a key to its type or payload, so a wrong pairing
 * compiles without complaint. The keys are defined in the source file, while the type numbers are
 * complete here.
 */
#pragma once

#include <QString>

namespace kivqplayer {

// The vocabulary of the player's reports: the keys (event ids) and the builders of their
// payload texts, compact JSON objects with the members in ascending key order. Reports of
// type 5000 are player events, 5600 web-widget events. No state; any thread.
class BIData
{
public:
    // Everything is static, so an instance would have no use.
    BIData() = delete;

    // Compile-time constants, usable in case labels, which the string keys are not.
    static constexpr int kPlayerEvent = 5000;
    static constexpr int kWidgetEvent = 5600;

    // A key added here also needs a definition in the source file, or its first use fails to link.
    static const QString kOnclickPlay;
    static const QString kOnclickStop;
    static const QString kOnclickSeek;
    static const QString kOnclickRewind;
    static const QString kOnclickSpeed;
    static const QString kOnclickFullScreen;
    static const QString kEventPlay;
    static const QString kEventClose;
    static const QString kEventError;
    static const QString kEventStudyTime;
    static const QString kEventPlayEnd;
    static const QString kEventUrlPlay;
    // From here on the keys are words instead of digit strings.
    static const QString kWidgetGetInfo;
    static const QString kWidgetLoadUrl;
    static const QString kWidgetClose;
    static const QString kWidgetInvoke;
    static const QString kRemainTime;
    static const QString kClickSpoken;
    static const QString kClickSpokenMyVoice;
    static const QString kClickSpokenRead;
    static const QString kClickSpokenVoice;
    static const QString kOnClickKnowledgePointShow;
    static const QString kOnClickKnowledgePointHide;

    // Builders return a new text and keep nothing. Times are passed in by the caller; no clock is
    // read.
    static QString getValueDefual(const QString &lessonId, qint64 currentTime);
    static QString getValueSpeed(const QString &lessonId, double speed, qint64 currentTime);
    static QString getValueScreen(const QString &lessonId, bool screen, qint64 currentTime);
    static QString getValuePlay(const QString &lessonId, qint64 currentTime, int playEnv);
    static QString getValueStop(const QString &lessonId, qint64 studyTime, qint64 currentTime);
    static QString getValueErrData(const QString &lessonId, const QString &errData);
    static QString getValueUrl(const QString &url, qint64 currentTime);
    static QString getStudyTime(const QString &lessonId, qint64 studyTime);
    static QString getRemainTime(const QString &lessonId, qint64 activityTime);
    static QString getKnowledgePointVisibleInfo(const QString &lessonId, int showTimes,
                                                int hideTimes, qint64 currentTime);
    // The only widget builder without a context id.
    static QString getWidgetKeyInfo(int sceneType, int bizType, const QString &bizId, int errCode,
                                    const QString &errMsg);
    static QString getWidgetOpenCloseString(const QString &ctxId, int sceneType, int bizType,
                                            const QString &bizId, int errCode,
                                            const QString &errMsg);
    // Four of the five parameters match the start of the open and close builder; the last is a
    // method name instead of an error.
    static QString getWidgetInvokeString(const QString &ctxId, int sceneType, int bizType,
                                         const QString &bizId, const QString &method);
};

} // namespace kivqplayer
