/*
 * Holds the own user's ids, names, tokens and club-auth pair in memory behind the IUserInfo
 * interface. The getters return byte arrays by value, so what a caller has fetched stays unchanged
 * when a setter runs later.
 */
#pragma once

#include "iuserinfo.h"

#include <QMutex>

namespace vnkernel {

// The kernel's own user.
class OwnUser : public CUnknownObject<IUserInfo>
{
public:
    unsigned getUserId() override;
    void setUserId(unsigned userId) override;
    unsigned getWebUserId() override;
    void setWebUserId(unsigned webUserId);
    QByteArray getAccount() override;
    void setAccount(const QByteArray &account);
    QByteArray getNickName() override;
    void setNickName(const QByteArray &nickName);
    void setAccountInfo(const tAccountInfo &info) override;
    QByteArray getAccessToken() override;
    void setAccessToken(const char *token) override;
    QByteArray getRefreshToken() override;
    void setRefreshToken(const char *token) override;
    QByteArray getClubAuth() override;
    void setClubAuth(const char *value) override;
    QByteArray getClubAuthName() override;
    void setClubAuthName(const char *name) override;

private:
    // The getters are not const because a QMutex member that is not mutable can be locked only
    // from non-const methods.
    QMutex m_mutex;
    // Stays 0 until a user id is set.
    unsigned m_userId = 0;
    unsigned m_webUserId = 0;
    QByteArray m_account;
    QByteArray m_nickName;
    QByteArray m_accessToken;
    QByteArray m_refreshToken;
    QByteArray m_clubAuth;
    QByteArray m_clubAuthName;
};

} // namespace vnkernel
