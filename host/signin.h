#pragma once

#include <QString>
#include <QStringList>

namespace kivhost {

// Who studies and where: the learner's credentials and the school's coursewares, read from
// the "demo" group of the player's deployment settings, the file the school service writes.
// Nothing of it is built into the host.
struct SignIn
{
    QString tenantId;
    QString userSign;
    QString accessToken;
    QString userId;
    QString userName;
    QStringList coursewareIds;
    QString mediaLink;

    // The file the player reads too: the one KIVPLAYER_SETTINGS names, else "kivplayer.ini"
    // beside the program.
    static QString settingsPath();
    // Reads the file again each time, so that new credentials are seen; a missing key reads
    // as empty.
    static SignIn read();
};

} // namespace kivhost
