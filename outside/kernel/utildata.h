#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

class IUserInfo;
class IGlobalStore;

namespace Util {

// One item of a group channel's board.
struct BoardItem
{
    unsigned type = 0;
    quint64 itemId = 0;
};

// A group channel as the kernel knows it.
struct TgroupChannel
{
    unsigned groupId = 0;
    unsigned speakerId = 0;
    QVector<BoardItem> items;
};

// The kernel's data about its user. Messaging data (remark names, signatures, channels,
// rights) is not kept by this kernel: the calls are journaled and answer empty, except for
// the live class that the login session's events report.
namespace Data {

// The own user (exists once the kernel runs; user id 0 before the first login), with a
// reference added; null before init.
IUserInfo *getMySelfUser();
unsigned getMyselfID();
QString getAccount();
// "name=value" of the club-auth cookie, empty when there is none.
QByteArray getClubAuthCookie();
QString getRemarkName(unsigned userId);
QString getSignature(unsigned userId);
// Null when the kernel has no such channel.
const TgroupChannel *getTgroupChannel(unsigned groupId);
const TgroupChannel *getFirstActivityTgroupChannel();
bool canDoSthWithSelf(unsigned groupId, int right);
// The machine-wide settings store with a reference added; null before init.
IGlobalStore *getFileModuleGlobal();

} // namespace Data

} // namespace Util
