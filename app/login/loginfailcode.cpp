// The kernel's login failures as the page shows them.
#include "formlogin.h"

#include "vntrace.h"

#include <QCoreApplication>
#include <QDateTime>

namespace {

// One row ties a kernel result to the code and text for the page. The text is kept untranslated,
// since QT_TRANSLATE_NOOP only marks it for extraction; tr() translates it at lookup, in the
// language then in use.
struct Failure
{
    short result;
    quint16 code;
    const char *message;
};

// Results 7, 13 and 14 share this text. Its context has to stay "FormLogin", or tr() in that class
// would not find the translation.
const char kStale[] = QT_TRANSLATE_NOOP(
    "FormLogin",
    "You haven't login for a long time, please re-enter your username and password again");

// Result 9 has no row because its text needs a date and a reason filled in. Codes repeat (3101 and
// 3112 appear twice), so a code does not lead back to one result.
const Failure kFailures[] = {
    { 3, 3103,
      QT_TRANSLATE_NOOP("FormLogin",
                        "Your ks is too old, please check authority for write in ks installation "
                        "path, or retry by downloading new ks.") },
    { 4, 3104,
      QT_TRANSLATE_NOOP("FormLogin", "IP address blocked. Please contact customer service.") },
    { 5, 3105,
      QT_TRANSLATE_NOOP("FormLogin", "MAC address blocked. Please contact customer service.") },
    { 6, 3106,
      QT_TRANSLATE_NOOP("FormLogin", "This Kestal ID doesn't exist. Please check your spelling.") },
    { 7, 3107, kStale },
    { 8, 3108,
      QT_TRANSLATE_NOOP("FormLogin",
                        "Your internet connection is unstable. Login timeout. Please try "
                        "later.") },
    { 10, 3110,
      QT_TRANSLATE_NOOP("FormLogin",
                        "User name or password is incorrect. Please check your spelling.") },
    { 13, 3112, kStale },
    { 14, 3112, kStale },
    { 15, 3101, QT_TRANSLATE_NOOP("FormLogin", "Your device ID is limited.") },
    { 17, 3101, QT_TRANSLATE_NOOP("FormLogin", "Server is full, please try again later") },
};

const char kNetwork[]
    = QT_TRANSLATE_NOOP("FormLogin", "Login failed for network error. Please try later.");

} // namespace

quint16 FormLogin::convertLoginFailCode(short result, QString &message, unsigned blockEnd,
                                        const char *reason)
{
    // These defaults stand when nothing below matches: result 11, for example, gives 3101 with the
    // network text, while result 10 gives 3110.
    quint16 code = 3101;
    message = tr(kNetwork);
    for (const Failure &failure : kFailures) {
        if (failure.result == result) {
            code = failure.code;
            message = tr(failure.message);
        }
    }
    // blockEnd is in seconds since the epoch and is shown in local time; 0 means a permanent
    // block. Date and reason go into one arg() call, so a "%1" inside the reason is not replaced
    // in turn. A null reason leaves the quotes empty.
    if (result == 9) {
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
    }
    VN_TRACE(4, 7, 0, "%s : login failed %d, %s", "convertLoginFailCode", code,
             qPrintable(message));
    return code;
}
