// The kernel's login failures as the page shows them.
#include "formlogin.h"

#include "vntrace.h"

#include <QDateTime>

quint16 FormLogin::convertLoginFailCode(short result, QString &message, unsigned blockEnd,
                                        const char *reason)
{
    quint16 code = 3101;
    switch (result) {
    case 3:
        code = 3103;
        message = tr("Your ks is too old, please check authority for write in ks installation "
                     "path, or retry by downloading new ks.");
        break;
    case 4:
        code = 3104;
        message = tr("IP address blocked. Please contact customer service.");
        break;
    case 5:
        code = 3105;
        message = tr("MAC address blocked. Please contact customer service.");
        break;
    case 6:
        code = 3106;
        message = tr("This Kestal ID doesn't exist. Please check your spelling.");
        break;
    case 7:
        code = 3107;
        message = tr("You haven't login for a long time, please re-enter your username and "
                     "password again");
        break;
    case 8:
        code = 3108;
        message = tr("Your internet connection is unstable. Login timeout. Please try later.");
        break;
    case 9: {
        code = 3109;
        const QString why = QString::fromUtf8(reason ? reason : "");
        if (blockEnd != 0)
            message
                = tr("We are sorry to inform you that your account has been blocked until %1 "
                     "due to \"%2\".")
                      .arg(QDateTime::fromSecsSinceEpoch(blockEnd).toString("yyyy-M-d hh:mm"), why);
        else
            message = tr("We are sorry to inform you that your account has been permanently "
                         "blocked due to \"%1\".")
                          .arg(why);
        break;
    }
    case 10:
        code = 3110;
        message = tr("User name or password is incorrect. Please check your spelling.");
        break;
    case 13:
    case 14:
        code = 3112;
        message = tr("You haven't login for a long time, please re-enter your username and "
                     "password again");
        break;
    case 15:
        message = tr("Your device ID is limited.");
        break;
    case 17:
        message = tr("Server is full, please try again later");
        break;
    default:
        message = tr("Login failed for network error. Please try later.");
        break;
    }
    VN_TRACE(4, 7, 0, "%s : login failed %d, %s", "convertLoginFailCode", code,
             qPrintable(message));
    return code;
}
