#pragma once

#include "deploymentfile.h"

namespace outside {

// The one deployment file of the application and its outside libraries, "VarnukClass.ini":
// the file VARNUKCLASS_SETTINGS names, else the one beside the executable, else defaults that
// point nowhere. Keys: "services/<name>" origins, "urls/<name>" URL patterns, "app/…" (type,
// language, update, lesson host folder), "keys/…" and "limits/…". Values are never logged.
class VarnukSettings : public kivcommon::DeploymentFile<VarnukSettings>
{
public:
    static QString environmentVariable() { return QStringLiteral("VARNUKCLASS_SETTINGS"); }
    static QString fileName() { return QStringLiteral("VarnukClass.ini"); }
};

} // namespace outside
