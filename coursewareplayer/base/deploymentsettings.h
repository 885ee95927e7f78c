#pragma once

#include "deploymentfile.h"

namespace kivqbase {

// The player library's deployment settings: service hosts, application keys, store secrets
// and limits that differ per installation and never appear as literals in the code.
//
// One INI file is read once, on first use: the file named by the environment variable
// KIVPLAYER_SETTINGS, else "kivplayer.ini" beside the executable, else none. A key the file
// lacks reads as the default its caller gives, which points nowhere for hosts and keeps the
// documented value for keys that stored data depends on. GUI thread or any thread after the
// first read; values are never logged.
class DeploymentSettings : public kivcommon::DeploymentFile<DeploymentSettings>
{
public:
    static QString environmentVariable() { return QStringLiteral("KIVPLAYER_SETTINGS"); }
    static QString fileName() { return QStringLiteral("kivplayer.ini"); }
};

} // namespace kivqbase
