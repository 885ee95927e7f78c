#pragma once

#include "scriptedreply.h"

#include <QJsonValue>
#include <QString>

namespace localschool {

// The JSON answers of the school's services: {"status":0,"data":…} on success, else the
// service's code with a "message".
ScriptedReply serviceSuccess(const QJsonValue &data);
ScriptedReply serviceRefusal(int code, const QString &message);

} // namespace localschool
