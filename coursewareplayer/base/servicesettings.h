#pragma once

#include <QString>

namespace kivqbase {

// The credentials and service bases a transport sends with.
struct ServiceSettings
{
    QString accessToken;
    QString tenantId;
    QString userSign;
    // Content, last-modified and pronunciation requests; ends in "/".
    QString coursewareApiUrl;
    QString resourceUrl;
    QString recordHlsUrl;
    // Widget key, entry page and cookie requests.
    QString widgetStoreUrl;
    // Widget authorisation object.
    QString widgetAuthUrl;
};

} // namespace kivqbase
