// One client process for the registry tests: it answers one line per command read from its
// input ("register UID ACCOUNT", "register-and-read UID ACCOUNT", "deregister", "count",
// "exists ACCOUNT") and ends with it.
#include "iuserinfo.h"
#include "sharememorymgr.h"
#include "utildata.h"
#include "utilpath.h"
#include "utilvnbase.h"

#include <QApplication>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTextStream>

#include <cstring>

namespace {

const int kLockWaitMs = 10000;

// Gives the process's own user the id and account that registerSelfInfo() is then called to
// publish. qstrncpy cuts an account that is too long for the field and still ends it with a zero
// byte. The user is released once both setters are done.
void logIn(quint32 uid, const QByteArray &account)
{
    IUserInfo *user = Util::Data::getMySelfUser();
    tAccountInfo info;
    info.userId = uid;
    qstrncpy(info.account, account.constData(), sizeof(info.account));
    user->setAccountInfo(info);
    user->setUserId(uid);
    user->release();
}

} // namespace

int main(int argc, char *argv[])
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    vn::UtilVnBase::init();
    ShareMemoryMgr registry;
    QTextStream in(stdin);
    QTextStream out(stdout);
    QString line;
    while (in.readLineInto(&line)) {
        const QStringList words = line.split(' ');
        const QString command = words.value(0);
        if (command == QLatin1String("register")) {
            logIn(words.value(1).toUInt(), words.value(2).toUtf8());
            registry.registerSelfInfo();
            out << "ok";
        } else if (command == QLatin1String("register-and-read")) {
            // Read at once, as another client reads: under the lock beside the file.
            logIn(words.value(1).toUInt(), words.value(2).toUtf8());
            registry.registerSelfInfo();
            QLockFile lock(vn::UtilPath::appDataPath(true) + QStringLiteral("/shareAccount.guard"));
            const bool locked = lock.tryLock(kLockWaitMs);
            out << (locked
                    && QSettings(ShareMemoryMgr::filePath(), QSettings::IniFormat)
                           .contains(words.value(1)));
        } else if (command == QLatin1String("deregister")) {
            registry.deRegisterSelfInfo();
            out << "ok";
        } else if (command == QLatin1String("count")) {
            out << registry.getLoginCount();
        } else if (command == QLatin1String("exists")) {
            out << registry.existClientAccount(words.value(1));
        }
        out << '\n';
        out.flush();
    }
    vn::UtilVnBase::uninit();
    return 0;
}
