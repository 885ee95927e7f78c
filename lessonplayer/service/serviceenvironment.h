#pragma once

#include "corvane_sdk_export.h"

#include <QHash>
#include <QString>

namespace qcorvane {

// One entry of the service URL table: a template whose "%1", "%2", "%3" the caller fills.
struct ServiceUrlArgs
{
    QString url;
    // The calls that take their log setting from the table log request and reply when set.
    bool logData = false;
    // Copied into each request with the entry; read nowhere.
    bool secondFlag = false;
};

// The table of the library's 25 service URLs, by key, and the service environment number
// handed on to the courseware player. Defaults come from the services' origins (deployment
// settings) and fixed paths; an INI file overrides single URLs (a non-empty value of the
// key's name) and sets the environment ("kiv_evn").
class CORVANE_SDK_EXPORT ServiceEnvironment
{
public:
    // The file is "urlparam.ini" beside the executable unless one is given.
    explicit ServiceEnvironment(const QString &iniPath = defaultIniPath());

    static QString defaultIniPath();

    QHash<QString, ServiceUrlArgs> urls;
    int environment = 0;
};

} // namespace qcorvane
