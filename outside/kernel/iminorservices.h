#pragma once

#include "vnunknown.h"

#include <QByteArray>

// Login reports: journaled only.
class IDataReportLogin : public IVnUnknown
{
public:
    virtual void reportLoginSuccess(unsigned userId, qint64 elapsedMs) = 0;
    virtual void reportLoginPageLoaded(qint64 elapsedMs) = 0;
    virtual void reportLoginPageShown(qint64 elapsedMs) = 0;
};

// The user's own information: a refresh is journaled.
class IMessageUserInfo : public IVnUnknown
{
public:
    virtual void refreshSelfInfo() = 0;
};

// Avatars: the URL pattern "urls/userFace" filled with the user id and the size.
class IUserFace : public IVnUnknown
{
public:
    virtual QByteArray getUserFaceUrl(unsigned userId, int size) = 0;
};
