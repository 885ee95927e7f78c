/*
 * Holds the user's ids, names and tokens behind one mutex, so threads can read and write them.
 * Getters return copies made under the lock. Setters that journal do so before locking, so the
 * lock is never held during a journal call. Each call locks on its own: two getters in a row may
 * see values from before and after a change.
 */
#include "ownuser.h"

#include "journal.h"

namespace vnkernel {

namespace {

void journal(const char *call, const QString &argument)
{
    outside::Journal::record(QStringLiteral("kernel"), QString::fromLatin1(call), { argument });
}

// Null clears the value: the setters store an empty array for it.
QByteArray text(const char *value)
{
    return value ? QByteArray(value) : QByteArray();
}

} // namespace

unsigned OwnUser::getUserId()
{
    QMutexLocker lock(&m_mutex);
    return m_userId;
}

void OwnUser::setUserId(unsigned userId)
{
    journal("IUserInfo::setUserId", QString::number(userId));
    QMutexLocker lock(&m_mutex);
    m_userId = userId;
}

unsigned OwnUser::getWebUserId()
{
    QMutexLocker lock(&m_mutex);
    return m_webUserId;
}

void OwnUser::setWebUserId(unsigned webUserId)
{
    QMutexLocker lock(&m_mutex);
    m_webUserId = webUserId;
}

QByteArray OwnUser::getAccount()
{
    QMutexLocker lock(&m_mutex);
    return m_account;
}

void OwnUser::setAccount(const QByteArray &account)
{
    QMutexLocker lock(&m_mutex);
    m_account = account;
}

QByteArray OwnUser::getNickName()
{
    QMutexLocker lock(&m_mutex);
    return m_nickName;
}

void OwnUser::setNickName(const QByteArray &nickName)
{
    QMutexLocker lock(&m_mutex);
    m_nickName = nickName;
}

// Takes over the account, both tokens and the user id; the record's password is not kept. The
// texts are read up to their first NUL, so each field must be terminated.
void OwnUser::setAccountInfo(const tAccountInfo &info)
{
    journal("IUserInfo::setAccountInfo", QString::fromUtf8(info.account));
    // One lock covers all the fields, so no getter sees a half-copied record.
    QMutexLocker lock(&m_mutex);
    m_account = QByteArray(info.account);
    m_accessToken = QByteArray(info.accessToken);
    m_refreshToken = QByteArray(info.refreshToken);
    // An id of 0 leaves the current one: with 42 stored, a record with 0 keeps 42. The texts have
    // no such rule, and an empty token replaces the stored one.
    if (info.userId)
        m_userId = info.userId;
}

QByteArray OwnUser::getAccessToken()
{
    QMutexLocker lock(&m_mutex);
    return m_accessToken;
}

void OwnUser::setAccessToken(const char *token)
{
    // The journal notes that a token was set, not the token itself.
    journal("IUserInfo::setAccessToken", outside::Journal::secret());
    QMutexLocker lock(&m_mutex);
    m_accessToken = text(token);
}

QByteArray OwnUser::getRefreshToken()
{
    QMutexLocker lock(&m_mutex);
    return m_refreshToken;
}

void OwnUser::setRefreshToken(const char *token)
{
    journal("IUserInfo::setRefreshToken", outside::Journal::secret());
    QMutexLocker lock(&m_mutex);
    m_refreshToken = text(token);
}

QByteArray OwnUser::getClubAuth()
{
    QMutexLocker lock(&m_mutex);
    return m_clubAuth;
}

void OwnUser::setClubAuth(const char *value)
{
    journal("IUserInfo::setClubAuth", outside::Journal::secret());
    QMutexLocker lock(&m_mutex);
    m_clubAuth = text(value);
}

QByteArray OwnUser::getClubAuthName()
{
    QMutexLocker lock(&m_mutex);
    return m_clubAuthName;
}

void OwnUser::setClubAuthName(const char *name)
{
    // Unlike the club authorisation, the name is journalled in full.
    journal("IUserInfo::setClubAuthName", QString::fromUtf8(text(name)));
    QMutexLocker lock(&m_mutex);
    m_clubAuthName = text(name);
}

} // namespace vnkernel
