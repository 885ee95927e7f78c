#pragma once

#include <QString>

namespace kivqbase {

// The user-sign record of a content reply.
struct UserSignInfo
{
    QString tenantID;
    QString orgID;
    QString userID;
    QString scope;
    // The courseware XML needs the second decryption with the reply's u1 and u2.
    bool encrypt = false;
    qint64 expired = 0;
    QString nonce;
    QString userName;
    QString bizData;
    qint64 offlineExpired = 0;
};

} // namespace kivqbase
