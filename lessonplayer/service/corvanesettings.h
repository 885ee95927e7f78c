#pragma once

#include "deploymentfile.h"

namespace qcorvane {

// The class-lesson library's deployment settings: the file named by CORVANE_SETTINGS, else
// "corvane.ini" beside the executable, else defaults that point nowhere. Keys: "services/<name>"
// (the origin of each of the ten services), "keys/app", "keys/report", "keys/passApp",
// "keys/passSign", "watermark/publicKey", "deviceStore/user", "deviceStore/password",
// "downloads/databasePassword", "limits/replyBytes", "limits/pictureBytes",
// "limits/pictureDecodeBytes", "limits/pictureStallMs", "limits/notesPerPage",
// "limits/lessonsPerClass", "timeouts/serviceMs", "timeouts/refreshTokenMs" and
// "timeouts/tokenExchangeMs". Any thread; values are never logged.
class DeploymentSettings : public kivcommon::DeploymentFile<DeploymentSettings>
{
public:
    static QString environmentVariable() { return QStringLiteral("CORVANE_SETTINGS"); }
    static QString fileName() { return QStringLiteral("corvane.ini"); }

    // The origin (scheme, host and port) of a service, "https://<name>.invalid" by default.
    static QString serviceOrigin(const QString &name);
    // Sent as "Varnuk-App-Key" with the lesson requests.
    static QString appKey();
    // The "appkey" of every report.
    static QString reportAppKey();
    // The pass service's "vn_appkey" and "vn_appsign".
    static QString passAppKey();
    static QString passSign();
    // The PEM public key the lesson service's watermark settings are signed for.
    static QString watermarkPublicKey();
    static QString deviceStoreUser();
    static QString deviceStorePassword();
    // The password of the downloads database "corvane.dat".
    static QString databasePassword();
    // The most bytes a reply may have, 32 MiB by default.
    static qint64 replyByteLimit();
    // The most bytes a previewed picture may have on the wire, 20 MiB by default, and decoded,
    // 128 MiB by default.
    static qint64 pictureByteLimit();
    static qint64 pictureDecodeByteLimit();
    // How long a picture download may move nothing before it ends, 20 s by default.
    static int pictureStallMs();
    // The most notes one page of a note list shows, 100 by default; a value below 1 reads as 1.
    static int notesPerPageLimit();
    // The most lessons of one class the lesson list shows, 1000 by default; below 1 reads as 1.
    static int lessonsPerClassLimit();
    // How long the lesson client waits for a reply, in ms: most services 10000, the refresh
    // token 100000, the token exchange 300000 by default; a value below 1 reads as 1.
    static int serviceTimeoutMs();
    static int refreshTokenTimeoutMs();
    static int tokenExchangeTimeoutMs();
};

} // namespace qcorvane
