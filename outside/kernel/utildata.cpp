/*
 * Gives the rest of the program free functions over the running kernel's user, login and global
 * store. Each call looks the kernel up again, so the functions can be used before it exists and
 * then return null, 0 or empty.
 */
#include "utildata.h"

#include "journal.h"
#include "kernelcore.h"
#include "loginservice.h"
#include "ownuser.h"
#include "userstore.h"

namespace Util {

namespace Data {

namespace {

vnkernel::KernelCore *core()
{
    return vnkernel::KernelCore::instance();
}

void journal(const char *call, const QStringList &arguments = QStringList())
{
    outside::Journal::record(QStringLiteral("kernel"), QString::fromLatin1(call), arguments);
}

} // namespace

IUserInfo *getMySelfUser()
{
    if (!core())
        return nullptr;
    // The reference is added for the caller, who must release it; the kernel keeps its own.
    core()->user->addRef();
    return core()->user;
}

unsigned getMyselfID()
{
    // 0 covers both a missing kernel and a user who has not logged in.
    return core() ? core()->user->getUserId() : 0;
}

QString getAccount()
{
    return core() ? QString::fromUtf8(core()->user->getAccount()) : QString();
}

QByteArray getClubAuthCookie()
{
    if (!core())
        return QByteArray();
    const QByteArray name = core()->user->getClubAuthName();
    const QByteArray value = core()->user->getClubAuth();
    // Name "k" with value "v" gives "k=v"; if either is empty there is no cookie at all.
    return name.isEmpty() || value.isEmpty() ? QByteArray() : name + '=' + value;
}

QString getRemarkName(unsigned userId)
{
    journal("Util::Data::getRemarkName", { QString::number(userId) });
    return QString();
}

QString getSignature(unsigned userId)
{
    journal("Util::Data::getSignature", { QString::number(userId) });
    return QString();
}

const TgroupChannel *getTgroupChannel(unsigned groupId)
{
    journal("Util::Data::getTgroupChannel", { QString::number(groupId) });
    return nullptr;
}

const TgroupChannel *getFirstActivityTgroupChannel()
{
    journal("Util::Data::getFirstActivityTgroupChannel");
    // Unlike getTgroupChannel, this asks the login service, so it can return a channel during a
    // live class.
    return core() ? core()->login->liveChannel() : nullptr;
}

bool canDoSthWithSelf(unsigned groupId, int right)
{
    journal("Util::Data::canDoSthWithSelf", { QString::number(groupId), QString::number(right) });
    // Every right is denied, whatever the group.
    return false;
}

IGlobalStore *getFileModuleGlobal()
{
    if (!core())
        return nullptr;
    core()->globalStore->addRef();
    return core()->globalStore;
}

} // namespace Data

} // namespace Util
