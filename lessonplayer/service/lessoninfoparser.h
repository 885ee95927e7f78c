#pragma once

#include "corvane_sdk_export.h"
#include "lessoninfo.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace qcorvane {

namespace utility {

// Fills info from the data of a lesson-information reply; what the reply does not reach keeps
// its value. The watermark flags the service signed ("wmm") win over the unsigned ones; a
// "wmm" that came but cannot be trusted turns all three watermarks on.
CORVANE_SDK_EXPORT void parseLessonInfo(const QJsonObject &data, LessonInfo &info);
// The text the lesson service signed with its private key, recovered with the public key of
// the deployment setting "watermark/publicKey"; empty on any failure.
CORVANE_SDK_EXPORT QString decryptInfo(const QString &text);
// The JSON object the text holds; empty when it is empty, not JSON or an array.
CORVANE_SDK_EXPORT QJsonObject convertToJsonObject(const QString &text);

} // namespace utility

} // namespace qcorvane
