#pragma once

#include "kivplayer_sdk_export.h"

#include <QString>

namespace kivqplayer {

// The settings record of one player: who studies (user, class, lesson, credentials), the
// courseware language and the playback preferences. Only the preferences travel in the JSON
// text the host keeps between players (serialize, deserialize); the rest lives in memory.
// A plain value; setters store what they are given, the JSON reader checks ranges.
class KIVPLAYER_SDK_EXPORT PlayerSettings
{
public:
    explicit PlayerSettings(const QString &json = QString());

    const QString &userId() const { return m_userId; }
    void setUserId(const QString &value) { m_userId = value; }
    const QString &userName() const { return m_userName; }
    void setUserName(const QString &value) { m_userName = value; }
    const QString &classId() const { return m_classId; }
    void setClassId(const QString &value) { m_classId = value; }
    const QString &lessonId() const { return m_lessonId; }
    void setLessonId(const QString &value) { m_lessonId = value; }
    const QString &accessToken() const { return m_accessToken; }
    void setAccessToken(const QString &value) { m_accessToken = value; }
    const QString &tenantId() const { return m_tenantId; }
    void setTenantId(const QString &value) { m_tenantId = value; }
    const QString &userSign() const { return m_userSign; }
    void setUserSign(const QString &value) { m_userSign = value; }
    const QString &coursewareLang() const { return m_coursewareLang; }
    void setCoursewareLang(const QString &value) { m_coursewareLang = value; }
    int serviceLineIndex() const { return m_serviceLineIndex; }
    void setServiceLineIndex(int value) { m_serviceLineIndex = value; }
    double speed() const { return m_speed; }
    void setSpeed(double value) { m_speed = value; }
    bool isTranslationOpened() const { return m_translationOpened; }
    void setTranslationOpened(bool value) { m_translationOpened = value; }
    bool isKnowledgeGuideVisible() const { return m_knowledgeGuideVisible; }
    void setKnowledgeGuideVisible(bool value) { m_knowledgeGuideVisible = value; }
    qint64 offlineExpired() const { return m_offlineExpired; }
    void setOfflineExpired(qint64 value) { m_offlineExpired = value; }
    const QString &bizData() const { return m_bizData; }
    void setBizData(const QString &value) { m_bizData = value; }

    // Not empty and not exactly "it": the dictionary is offered only then.
    bool isCoursewareLangValid() const;

    // Compact JSON of the four preferences: "speed", "translationOpened", "KnowledgeTip",
    // "playerUrlIndex".
    QString serialize() const;
    // Applies such a text; a text that is not a JSON object changes nothing, an out-of-range
    // speed or line index keeps its member.
    void deserialize(const QString &json);

private:
    QString m_userId;
    QString m_userName;
    QString m_classId;
    QString m_lessonId;
    QString m_accessToken;
    QString m_tenantId;
    QString m_userSign;
    QString m_coursewareLang = QStringLiteral("en");
    int m_serviceLineIndex = 0;
    double m_speed = 1.0;
    bool m_translationOpened = false;
    bool m_knowledgeGuideVisible = false;
    qint64 m_offlineExpired = 0;
    QString m_bizData;
};

} // namespace kivqplayer
