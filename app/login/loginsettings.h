#pragma once

#include <QByteArray>
#include <QString>

// The deployment values of the login: the pass service per web environment, the application
// credentials of the token exchange and the avatar signing salt. None is built in.
namespace loginsettings {

struct PassCredentials
{
    QByteArray appKey;
    QByteArray appSign;
    QByteArray third;
    QByteArray fourth;
};

// The test set for environment 100, the other set for every other environment.
PassCredentials passCredentials(int environment);
// The pass service's origin for the page ("api_sld").
QString apiSld(int environment);
QByteArray avatarSalt();

} // namespace loginsettings
