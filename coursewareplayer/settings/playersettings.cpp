/*
 * Converts the playback preferences to JSON and back, with one set of member names for both
 * directions. Reading starts from the current values and overwrites those the text supplies
 * acceptably.
 */
#include "playersettings.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace kivqplayer {

namespace {

// Renaming one makes texts already kept by the host lose that preference.
const char kSpeed[] = "speed";
const char kTranslation[] = "translationOpened";
const char kKnowledgeTip[] = "KnowledgeTip";
const char kLineIndex[] = "playerUrlIndex";

constexpr double kMinSpeed = 0.1;
// The comparison is strict, so the small excess lets 2.0 through; 0.1 itself is refused.
constexpr double kMaxSpeed = 2.00001;
constexpr int kLineCount = 3;

} // namespace

PlayerSettings::PlayerSettings(const QString &json)
{
    deserialize(json);
}

bool PlayerSettings::isCoursewareLangValid() const
{
    return !m_coursewareLang.isEmpty() && m_coursewareLang != QLatin1String("it");
}

QString PlayerSettings::serialize() const
{
    const QJsonObject object { { kSpeed, m_speed },
                               { kTranslation, m_translationOpened },
                               { kKnowledgeTip, m_knowledgeGuideVisible },
                               { kLineIndex, m_serviceLineIndex } };
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

void PlayerSettings::deserialize(const QString &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    if (!document.isObject())
        return;
    const QJsonObject object = document.object();
    // A missing speed reads as 0 and fails the range test, keeping the old one.
    const double speed = object.value(kSpeed).toDouble();
    if (speed > kMinSpeed && speed < kMaxSpeed)
        m_speed = speed;
    // Missing members are not kept here: translation becomes false, the tip true and the line
    // index 0.
    m_translationOpened = object.value(kTranslation).toBool(false);
    m_knowledgeGuideVisible = object.value(kKnowledgeTip).toBool(true);
    const int line = object.value(kLineIndex).toInt(0);
    if (line >= 0 && line < kLineCount)
        m_serviceLineIndex = line;
}

} // namespace kivqplayer
